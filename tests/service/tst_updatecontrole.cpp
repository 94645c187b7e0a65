/*
 * Checks how a new version is found and offered, from plain functions up to the running service.
 * Version comparison, manifest reading and address choice are called directly with tables of input
 * and outcome. Single fetches go over real HTTP to a loopback service, and the daily check runs on
 * a virtual clock. Outcomes are flattened to one text, so a table row can state its expectation as
 * a string. The service is started once and shared: its request log is wiped before each test, and
 * a test that fetches sets the answering rule before it asks.
 */
#include "LogVanger.h"
#include "NepWorkspace.h"
#include "VelmorDienst.h"
#include "service/UpdateControle.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace std::chrono_literals;

// Lets a test table hold an optional text in a column. adresUit needs it, because there an absent
// value and an empty text have different outcomes.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The base that lees() resolves downloads against. Status and body are handed in by the table, so
// nothing has to listen on this port.
const QUrl manifest(QStringLiteral("http://127.0.0.1:8080/call/versie.json"));

// Flattens the three outcomes to one comparable text. The download is written fully encoded, so a
// difference in escaping shows up as well.
QString alsTekst(const UpdateControle::Uitslag& uitslag)
{
    if (const auto* n = std::get_if<UpdateControle::Nieuw>(&uitslag))
        return QStringLiteral("nieuw %1 %2").arg(n->versie, n->download.toString(QUrl::FullyEncoded));
    if (const auto* m = std::get_if<UpdateControle::Mislukt>(&uitslag))
        return QStringLiteral("mislukt: ") + m->reden;
    // Reached when the outcome is neither Nieuw nor Mislukt: the manifest was read, but holds
    // nothing newer.
    return QStringLiteral("geen");
}

// Wraps an entry under the "linux" key, the one these tests expect to be read; see the row with
// just a "mac" entry.
QByteArray linux(const QJsonObject& entry) { return QJsonDocument(QJsonObject{{"linux", entry}}).toJson(); }

// Keeps what a task gives (a free function: its arguments live in the frame).
template <typename T>
QCoro::Task<> bewaar(QCoro::Task<T> taak, std::optional<T>* uit)
{
    *uit = co_await taak;
}

// Runs a task to its end on the event loop.
template <typename T>
T wacht(QCoro::Task<T> taak)
{
    // Filled by bewaar through a pointer, so this frame must outlive the task. That is why a
    // time-out ends the process instead of returning: a task finishing later would write into a
    // dead local.
    std::optional<T> uit;
    // The returned task may be dropped: a QCoro coroutine starts at once and keeps its own frame
    // until it is done. If the work is finished already, the wait below ends immediately.
    bewaar(std::move(taak), &uit);
    if (!QTest::qWaitFor([&] { return uit.has_value(); }, 60'000))
        qFatal("task did not finish");
    return *uit;
}

} // namespace

class TestUpdateControle : public QObject {
    Q_OBJECT

    // A manifest on the loopback stand-in, at /call/versie.json.
    VelmorDienst m_dienst;
    // Known only after the service has started. QTest runs initTestCase before the _data
    // functions, so manifestMetGrens_data may use it too.
    QUrl m_adres;

    // Sets the manifest for the requests that follow. Status and body are captured by value,
    // because the rule runs later, from the event loop, when the caller's temporaries are gone.
    void zetManifest(int status, const QByteArray& body)
    {
        // The return type is spelled out because the two returns differ in type, nullopt and
        // Antwoord, and could not be deduced.
        m_dienst.zetRegel([status, body](const VelmorDienst::Verzoek& v) -> std::optional<VelmorDienst::Antwoord> {
            if (v.pad != QLatin1String("/call/versie.json"))
                return std::nullopt;
            return VelmorDienst::Antwoord::ruw(status, "application/json", body);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes QTest skip the test functions, so none of them runs against an
        // empty address.
        QVERIFY(m_dienst.start());
        m_adres = QUrl(m_dienst.adres() + QStringLiteral("/call/versie.json"));
    }
    // Tests compare the number of requests with exact counts, so requests left from the previous
    // test must not be in the log.
    void init() { m_dienst.wisLog(); }

    void isNieuwer_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // True when a is newer than b. Equal versions give false in both directions, which the two
        // rows with 1.2 and 1.2.0 check.
        QTest::addColumn<bool>("nieuwer");
        // Pieces compare as numbers: 10 is more than 9, while as text "1.10" would sort before
        // "1.9".
        QTest::newRow("10 after 9") << "1.10"
                                    << "1.9" << true;
        QTest::newRow("9 before 10") << "1.9"
                                     << "1.10" << false;
        QTest::newRow("a missing piece is 0") << "1.2"
                                              << "1.2.0" << false;
        QTest::newRow("the other way round") << "1.2.0"
                                             << "1.2" << false;
        QTest::newRow("one more piece") << "1.2.1"
                                        << "1.2" << true;
        // The pieces are "2" and "0-beta", read as 2 and 0. The first piece already decides: 2 is
        // more than 1.
        QTest::newRow("a suffix counts as 0") << "2.0-beta"
                                              << "1.9" << true;
        // "1-beta" is no number and becomes 0, so 1.0 stands against 1.0 and nothing is newer.
        QTest::newRow("a suffixed piece is 0") << "1.1-beta"
                                               << "1.0" << false;
        // "1..2" is read as 1, 2 and beats 1, 1. Were the empty piece kept as 0, it would be 1, 0,
        // 2 and lose.
        QTest::newRow("empty pieces are dropped") << "1..2"
                                                  << "1.1" << true;
        QTest::newRow("empty text is 0") << ""
                                         << "0" << false;
        QTest::newRow("anything positive beats no version") << "0.0.1"
                                                            << "0" << true;
        QTest::newRow("signs") << "+2"
                               << "1" << true;
        QTest::newRow("negative") << "-1"
                                  << "0" << false;
        // With its blank the piece is not read as 2 but as 0, which is less than 1.
        QTest::newRow("blanks make no number") << " 2"
                                               << "1" << false;
        // Twenty nines do not fit in 64 bits. The piece falls back to 0 instead of wrapping to
        // some other number, so it does not beat 1.
        QTest::newRow("too large for a number") << "99999999999999999999"
                                                << "1" << false;
    }
    void isNieuwer()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, nieuwer);
        QCOMPARE(UpdateControle::isNieuwer(a, b), nieuwer);
    }

    // What an answer says, and where a download may send the browser: only
    // to https, or to plain http on a loopback host; anything else counts as
    // no download, which is the manifest's folder.
    void lees_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("verwacht");
        // The manifest's address without its file name: the expected download in the rows where
        // the given one does not count.
        const QString map = QStringLiteral("http://127.0.0.1:8080/call/");
        const auto met = [](const QJsonValue& download) {
            return linux({{"versie", "1.4.2"}, {"download", download}});
        };

        QTest::newRow("a file name") << 200 << met("Velmor-Call.tar.gz")
                                     << "nieuw 1.4.2 http://127.0.0.1:8080/call/Velmor-Call.tar.gz";
        // Resolved as a browser would do it: from the folder /call/ one step up to the root, then
        // into /pub/.
        QTest::newRow("a path up") << 200 << met("../pub/Velmor-Call.tar.gz")
                                   << "nieuw 1.4.2 http://127.0.0.1:8080/pub/Velmor-Call.tar.gz";
        QTest::newRow("https elsewhere") << 200 << met("https://dl.example.nl/v.tgz")
                                         << "nieuw 1.4.2 https://dl.example.nl/v.tgz";
        QTest::newRow("no download") << 200 << linux({{"versie", "1.4.2"}}) << "nieuw 1.4.2 " + map;
        QTest::newRow("download not a text") << 200 << met(7) << "nieuw 1.4.2 " + map;
        // An empty reference would resolve to the manifest itself, so it has to be caught earlier
        // to end up at the folder.
        QTest::newRow("empty download") << 200 << met("") << "nieuw 1.4.2 " + map;
        QTest::newRow("a local file") << 200 << met("file:///etc/passwd") << "nieuw 1.4.2 " + map;
        QTest::newRow("plain http elsewhere") << 200 << met("http://dl.example.nl/v.tgz") << "nieuw 1.4.2 " + map;
        QTest::newRow("a script") << 200 << met("javascript:alert(1)") << "nieuw 1.4.2 " + map;
        // The blank makes the text count as no address, rather than as a file name with the blank
        // encoded.
        QTest::newRow("not an address") << 200 << met("a b") << "nieuw 1.4.2 " + map;

        // lees() below takes 1.0.0 as the running version, so 1.0.0 and 0.9 are no news while
        // 1.4.2 is.
        QTest::newRow("same version") << 200 << linux({{"versie", "1.0.0"}}) << "geen";
        QTest::newRow("older version") << 200 << linux({{"versie", "0.9"}}) << "geen";
        QTest::newRow("only the mac entry")
            << 200 << QByteArray(R"({"mac":{"versie":"9.9.9"}})") << "mislukt: geen versie voor linux";
        // 1.5 is a JSON number here. It is not turned into text, so the entry counts as having no
        // version.
        QTest::newRow("version not a text") << 200 << linux({{"versie", 1.5}}) << "mislukt: geen versie voor linux";
        QTest::newRow("entry not an object")
            << 200 << QByteArray(R"({"linux":"1.4.2"})") << "mislukt: geen versie voor linux";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "mislukt: geen JSON";
        // Valid JSON, but not an object at the top, which gives the same reason as text that does
        // not parse.
        QTest::newRow("a JSON list") << 200 << QByteArray("[1]") << "mislukt: geen JSON";
        QTest::newRow("not modified") << 304 << QByteArray() << "mislukt: HTTP 304";
        // The body holds a perfectly good newer version. The status comes first, so it is not
        // used.
        QTest::newRow("server error") << 500 << linux({{"versie", "1.4.2"}}) << "mislukt: HTTP 500";
    }
    void lees()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, verwacht);
        QCOMPARE(alsTekst(UpdateControle::lees(manifest, QStringLiteral("1.0.0"), status, body)), verwacht);
    }

    void haalVraagtAlsDeApp()
    {
        zetManifest(200, linux({{"versie", "1.4.2"}, {"download", "Velmor-Call.tar.gz"}}));
        // The version with a line break also serves as the running version. Its last piece reads
        // as 0, and 1.4.2 wins at the second piece, 4 against 0.
        QCOMPARE(alsTekst(wacht(UpdateControle::haal(m_adres, QStringLiteral("1.0.0\r\nX: y")))),
                 "nieuw 1.4.2 " + m_dienst.adres() + "/call/Velmor-Call.tar.gz");
        const auto verzoeken = m_dienst.verzoeken(QStringLiteral("/call/versie.json"));
        QCOMPARE(verzoeken.size(), 1);
        QCOMPARE(verzoeken.front().methode, QByteArray("GET"));
        // A line break in the version stays out of the headers.
        QCOMPARE(verzoeken.front().header("User-Agent"), QByteArray("Velmor Call/1.0.0X: y (Linux)"));
        // Had the break gone through, the text after it would have arrived as a separate header
        // named X.
        QVERIFY(!verzoeken.front().heeftHeader("X"));
    }

    void haalMislukt_data()
    {
        QTest::addColumn<QString>("adres"); // "": the stand-in's manifest
        QTest::addColumn<QString>("reden");
        QTest::newRow("plain http elsewhere") << "http://example.com/call/versie.json"
                                              << "geen https-adres";
        QTest::newRow("a local file") << "file:///tmp/versie.json"
                                      << "geen https-adres";
        QTest::newRow("nobody listening") << "http://127.0.0.1:1/call/versie.json"
                                          << "geen verbinding";
        // The empty address makes haalMislukt use the loopback service, whose rule answers with
        // the redirect.
        QTest::newRow("a redirect is not followed") << ""
                                                    << "HTTP 302";
    }
    void haalMislukt()
    {
        QFETCH(QString, adres);
        QFETCH(QString, reden);
        // Answers whatever path is asked for, the redirect's target included, so a followed
        // redirect would show as a second request in the log.
        m_dienst.zetRegel([this](const VelmorDienst::Verzoek&) {
            return std::optional(VelmorDienst::Antwoord::doorsturen(302, m_dienst.adres() + "/elders.json"));
        });
        const QUrl url = adres.isEmpty() ? m_adres : QUrl(adres);
        QCOMPARE(alsTekst(wacht(UpdateControle::haal(url, QStringLiteral("1.0.0")))), "mislukt: " + reden);
        // One request for the redirect row. The other rows name addresses elsewhere, and nothing
        // of them may reach this service.
        QCOMPARE(m_dienst.verzoeken().size(), adres.isEmpty() ? 1 : 0);
    }

    // A manifest is a few hundred bytes: past 64 KB it is refused as it
    // comes in, whether or not it announces its length.
    void manifestMetGrens_data()
    {
        QTest::addColumn<int>("grootte");
        QTest::addColumn<bool>("metLengte");
        QTest::addColumn<QString>("verwacht");
        const QString nieuw = QStringLiteral("nieuw 1.4.2 ") + m_adres.resolved(QUrl("Velmor-Call.tar.gz")).toString();
        const QString teGroot = QStringLiteral("mislukt: manifest groter dan 64 KB");
        // The limit itself is still accepted: 64 * 1024 = 65,536 bytes pass.
        QTest::newRow("64 KB exactly") << 64 * 1024 << true << nieuw;
        QTest::newRow("100 KB") << 100 * 1024 << true << teGroot;
        QTest::newRow("100 KB without a length") << 100 * 1024 << false << teGroot;
        QTest::newRow("20 MB without a length") << 20 * 1024 * 1024 << false << teGroot;
    }
    void manifestMetGrens()
    {
        QFETCH(int, grootte);
        QFETCH(bool, metLengte);
        QFETCH(QString, verwacht);
        QByteArray body =
            QJsonDocument(QJsonObject{{"linux", QJsonObject{{"versie", "1.4.2"}, {"download", "Velmor-Call.tar.gz"}}},
                                      {"opvulling", ""}})
                .toJson(QJsonDocument::Compact);
        // The last quote closes the empty "opvulling" value, as QJsonObject sorts its keys and
        // "linux" comes first. The compact text is 75 bytes, so for 64 KB 65,461 times x goes in
        // and the JSON stays valid.
        body.insert(body.lastIndexOf('"'), QByteArray(grootte - body.size(), 'x'));
        QCOMPARE(body.size(), grootte);
        // A stream's answer carries no length: it ends when the connection closes.
        const QByteArray type = metLengte ? "application/json" : "text/event-stream";
        m_dienst.zetRegel([type, body](const VelmorDienst::Verzoek&) {
            return std::optional(VelmorDienst::Antwoord::ruw(200, type, body));
        });
        QCOMPARE(alsTekst(wacht(UpdateControle::haal(m_adres, QStringLiteral("1.0.0")))), verwacht);
    }

    void haalWachtTienSeconden()
    {
        m_dienst.zetRegel([](const VelmorDienst::Verzoek&) { return std::optional(VelmorDienst::Antwoord::stil()); });
        VirtueleKlok klok;
        std::optional<UpdateControle::Uitslag> uitslag;
        bewaar(UpdateControle::haal(m_adres, QStringLiteral("1.0.0"), klok), &uitslag);
        // The clock may move only once the request is out; until then there is no waiting fetch to
        // time.
        QVERIFY(QTest::qWaitFor([&] { return m_dienst.verzoeken().size() == 1; }, 60'000));
        // 9.9 s must not end the fetch, and the 0.1 s after it makes exactly 10 s.
        klok.vooruit(9900ms);
        QVERIFY(!uitslag);
        klok.vooruit(100ms);
        QVERIFY(QTest::qWaitFor([&] { return uitslag.has_value(); }, 60'000));
        QCOMPARE(alsTekst(*uitslag), QStringLiteral("mislukt: geen antwoord binnen 10 seconden"));
    }

    // A check at start and one every day; a version is published and logged
    // once, a later failure keeps it, and only a different one replaces it.
    void dagelijkseControle()
    {
        // Clock and workspace are declared before the UpdateControle that is handed them, so they
        // are destroyed after it.
        VirtueleKlok klok;
        NepWorkspace workspace;
        LogVanger log;
        UpdateControle controle(m_adres, QStringLiteral("1.0.0"), workspace, klok);
        // Listens before start(), so the signal of the first check is counted too.
        QSignalSpy gewijzigd(&controle, &UpdateControle::nieuwGewijzigd);
        const auto checks = [&] { return m_dienst.verzoeken(QStringLiteral("/call/versie.json")).size(); };

        zetManifest(200, linux({{"versie", "1.4.2"}, {"download", "Velmor-Call.tar.gz"}}));
        controle.start();
        // A second start() must not add a check or a second daily timer; the counts below would
        // come out higher.
        controle.start();
        QVERIFY(QTest::qWaitFor([&] { return gewijzigd.size() == 1; }, 60'000));
        QCOMPARE(controle.nieuweVersie(), QStringLiteral("1.4.2"));
        controle.openDownload();
        QCOMPARE(workspace.geopend, QList<QUrl>{QUrl(m_dienst.adres() + "/call/Velmor-Call.tar.gz")});

        // One second short of a day: still the single check from the start. The next second brings
        // the second one.
        klok.vooruit(24h - 1s);
        QCOMPARE(checks(), 1);
        klok.vooruit(1s);
        // This check finds 1.4.2 again, which must give no new signal and no new log line.
        QVERIFY(QTest::qWaitFor([&] { return checks() == 2; }, 60'000));

        zetManifest(500, {});
        klok.vooruit(24h);
        QVERIFY(QTest::qWaitFor([&] { return checks() == 3; }, 60'000));

        zetManifest(200, linux({{"versie", "1.5"}}));
        klok.vooruit(24h);
        // Two signals over four checks: 1.4.2, the same again, a failure, then 1.5.
        QVERIFY(QTest::qWaitFor([&] { return gewijzigd.size() == 2; }, 60'000));
        QCOMPARE(checks(), 4);
        // The 1.5 manifest names no download, so the earlier file must not linger: the folder
        // takes its place.
        QCOMPARE(controle.nieuw()->download, QUrl(m_dienst.adres() + "/call/"));
        QCOMPARE(log.regels(QStringLiteral("[update]")),
                 (QStringList{"[update] nieuwe versie 1.4.2 beschikbaar", "[update] nieuwe versie 1.5 beschikbaar"}));
    }

    void adresUit_data()
    {
        QTest::addColumn<std::optional<QString>>("omgeving");
        QTest::addColumn<std::optional<QString>>("adres");
        const auto tekst = [](const char* s) { return std::optional<QString>(QString::fromUtf8(s)); };
        QTest::newRow("unset") << std::optional<QString>() << tekst("https://app.velmor.nl/call/versie.json");
        QTest::newRow("https") << tekst("https://dl.example.nl/v.json") << tekst("https://dl.example.nl/v.json");
        QTest::newRow("loopback http") << tekst("http://127.0.0.1:9/v.json") << tekst("http://127.0.0.1:9/v.json");
        QTest::newRow("plain http elsewhere") << tekst("http://dl.example.nl/v.json") << std::optional<QString>();
        QTest::newRow("a file") << tekst("file:///tmp/v.json") << std::optional<QString>();
        // Set but empty is not the same as unset: it gives no address instead of the built-in one.
        QTest::newRow("empty") << tekst("") << std::optional<QString>();
    }
    void adresUit()
    {
        QFETCH(std::optional<QString>, omgeving);
        QFETCH(std::optional<QString>, adres);
        LogVanger log;
        const auto uit = UpdateControle::adresUit(omgeving);
        QCOMPARE(uit ? std::optional(uit->toString()) : std::nullopt, adres);
        // A refused value leaves one line in the log, so it does not go unnoticed; an accepted or
        // unset one leaves none.
        QCOMPARE(log.regels(QStringLiteral("[update]")).size(), adres ? 0 : 1);
    }

    void uitgezetKijktNooit()
    {
        VirtueleKlok klok;
        NepWorkspace workspace;
        UpdateControle controle(std::nullopt, QStringLiteral("1.0.0"), workspace, klok);
        controle.start();
        // Two days, in which a working check would have asked at the start and after each day.
        klok.vooruit(48h);
        // Lets pending events run, so a request that was started anyway gets a chance to go out
        // before the count.
        QTest::qWait(0);
        QCOMPARE(m_dienst.verzoeken().size(), 0);
        // Without a found version there is nothing to open, and the call must simply do nothing.
        controle.openDownload();
        QVERIFY(workspace.geopend.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUpdateControle)
#include "tst_updatecontrole.moc"
