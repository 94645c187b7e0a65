#include "BrowserKaart.h"
#include "ChromiumProgramma.h"
#include "LogVanger.h"
#include "NepCentrum.h"
#include "NepWorkspace.h"
#include "TellendeAccessibility.h"
#include "TestOmgeving.h"
#include "VelmorDienst.h"
#include "card/KaartBediening.h"
#include "card/KaartDiensten.h"
#include "platform/linux/AtspiAccessibility.h"
#include "sources/DriecxVenster.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>

#include <atomic>

namespace {

const QString programma = QStringLiteral("chromium-kaart3cx");

// A page of another site, for a tab of its own.
const QByteArray anderePagina =
    "<!doctype html><html><head><title>CRM</title></head><body><h1>Klanten</h1></body></html>";

const QRegularExpression ringing(QString::fromLatin1(
    R"re(^ringing\(callID: "(3cx-[0-9A-F]{8})", number: "\+31612345678", displayName: nil, huntGroup: nil\)$)re"));
const QRegularExpression dialling(
    QString::fromLatin1(R"re(^dialling\(callID: "(3cx-[0-9A-F]{8})", number: "\+31612345678"\)$)re"));

} // namespace

// The 3CX web client as a page in Debian's chromium on the test desktop,
// through the real accessibility backend and watcher, into the coordinator
// and back out of the card's buttons as clicks on the page.
class TestKaart3cx : public QObject {
    Q_OBJECT

    struct Opstelling : BrowserKaart<DriecxVenster> {
        explicit Opstelling(Accessibility& a) : BrowserKaart(a, &KaartDiensten::Bronnen::driecx) {}
    };

    VelmorDienst m_server;
    QJsonObject m_toestand;
    int m_gezet = 0;                  // states given to the page
    std::atomic<int> m_toegepast{-1}; // the last state the page applied
    QStringList m_gedrukt;            // button labels, as the page reported the clicks
    std::unique_ptr<ChromiumProgramma> m_chromium;
    std::unique_ptr<AtspiAccessibility> m_ax;
    // Outlives the reads that a test's watcher left on the accessibility thread.
    std::unique_ptr<TellendeAccessibility> m_tellend;

    // Waits until the work handed to the accessibility thread is done.
    void wachtOpDraad()
    {
        QSemaphore klaar;
        m_ax->opDraad([&klaar] { klaar.release(); });
        klaar.acquire();
    }

    void zet(const QString& titel, const QString& nummer, const QString& timer, const QStringList& knoppen,
             int vulling = 0)
    {
        m_toestand = {{"titel", titel},     {"nummer", nummer},
                      {"timer", timer},     {"knoppen", QJsonArray::fromStringList(knoppen)},
                      {"vulling", vulling}, {"n", ++m_gezet}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        VEREIS_DIENST(Beeldscherm);
        VEREIS_DIENST(ToegankelijkheidsBus);
        QFile pagina(QStringLiteral(VELMOR_FIXTURES "/3cx-webclient.html"));
        QVERIFY(pagina.open(QIODevice::ReadOnly));
        const QByteArray html = pagina.readAll();
        zet(QStringLiteral("Gesprekken"), {}, {}, {});
        m_server.zetRegel([this, html](const VelmorDienst::Verzoek& v) -> std::optional<VelmorDienst::Antwoord> {
            if (v.pad == QLatin1String("/pagina"))
                return VelmorDienst::Antwoord::ruw(200, "text/html; charset=utf-8", html);
            if (v.pad == QLatin1String("/crm"))
                return VelmorDienst::Antwoord::ruw(200, "text/html; charset=utf-8", anderePagina);
            if (v.pad == QLatin1String("/toestand"))
                return VelmorDienst::Antwoord::json(200, m_toestand);
            if (v.pad == QLatin1String("/toegepast")) {
                m_toegepast = v.queryWaarde(QStringLiteral("n")).toInt();
                return VelmorDienst::Antwoord::ruw(204, {}, {});
            }
            if (v.pad == QLatin1String("/gedrukt")) {
                m_gedrukt << v.queryWaarde(QStringLiteral("knop"));
                return VelmorDienst::Antwoord::ruw(204, {}, {});
            }
            return std::nullopt;
        });
        QVERIFY(m_server.start());
        m_chromium = std::make_unique<ChromiumProgramma>(QUrl(m_server.adres() + QStringLiteral("/pagina")), programma);
        QVERIFY2(m_chromium->start(), qPrintable(m_chromium->fout()));
        AtspiAccessibility::Opties opties;
        opties.identiteiten = {{QStringLiteral("org.chromium.Chromium"), {}, {programma}}};
        m_ax = std::make_unique<AtspiAccessibility>(opties);
    }
    void init() { m_gedrukt.clear(); }
    void cleanup()
    {
        // The web client's tab alone in its window.
        // Opened before the others close: the browser ends with its last window.
        if (m_chromium->tabbladen(QStringLiteral("/pagina")).isEmpty())
            QVERIFY(m_chromium->openTabblad(QUrl(m_server.adres() + QStringLiteral("/pagina"))));
        for (const QString& id : m_chromium->tabbladen(QStringLiteral("/crm")))
            QVERIFY(m_chromium->sluitTabblad(id));
        // The next test starts from the blank page only once the page says
        // it has shown it: polling, it could skip it for the next state.
        zet(QStringLiteral("Gesprekken"), {}, {}, {});
        QTRY_COMPARE_WITH_TIMEOUT(m_toegepast.load(), m_gezet, 30000);
        wachtOpDraad();
        m_tellend.reset();
    }
    void cleanupTestCase()
    {
        m_ax.reset();
        m_chromium.reset();
    }

    void gesprekHeenEnTerug()
    {
        Opstelling o(*m_ax);
        LogVanger log;
        zet(QStringLiteral("3CX Webclient"), QStringLiteral("06-12345678"), {},
            {QStringLiteral("Answer"), QStringLiteral("Decline")});
        o.venster->start();
        // Chromium starting and showing its page on the bus takes a while.
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 1, 90000);
        const auto m = ringing.match(o.events.first());
        QVERIFY2(m.hasMatch(), qPrintable(o.events.first()));
        const QString id = m.captured(1);
        QCOMPARE(log.regels(QStringLiteral("[3cx]")), QStringList{"[3cx] gesprek in beeld"});
        QCOMPARE(o.venster->status(), VensterBron::Status::luistert);
        QCOMPARE(o.venster->beschikbaar(), (QSet<ElevateActie>{ElevateActie::opnemen, ElevateActie::weigeren}));

        zet(QStringLiteral("3CX Webclient"), QStringLiteral("06-12345678"), QStringLiteral("0:01"),
            {QStringLiteral("Hang up")});
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 2, 20000);
        QCOMPARE(o.events.at(1), QStringLiteral("answered(callID: \"%1\")").arg(id));
        QTRY_COMPARE_WITH_TIMEOUT(o.venster->beschikbaar(), QSet<ElevateActie>{ElevateActie::ophangen}, 20000);

        // The card's hang-up clicks the page's button.
        o.drukOp(id, QStringLiteral("ophangen"));
        QTRY_COMPARE_WITH_TIMEOUT(m_gedrukt, QStringList{"Hang up"}, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(log.regels(QStringLiteral("[3cx] ophangen")),
                                  QStringList{"[3cx] ophangen in 3CX: ingedrukt"}, 20000);

        // The page retitled: no longer the web client's.
        zet(QStringLiteral("Gesprekken"), QStringLiteral("06-12345678"), QStringLiteral("0:02"),
            {QStringLiteral("Hang up")});
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 3, 20000);
        QCOMPARE(o.events.at(2), QStringLiteral("ended(callID: \"%1\")").arg(id));
        QCOMPARE(o.venster->status(), VensterBron::Status::geenApp);
    }

    // The user looks something up in another tab during a call: the call
    // stays the same call while its tab is behind, and back in front its
    // call area decides; a tab closed behind the other ends it.
    void gesprekAchterAnderTabblad_data()
    {
        QTest::addColumn<bool>("dicht");
        QTest::newRow("back in front") << false;
        QTest::newRow("closed behind another") << true;
    }
    void gesprekAchterAnderTabblad()
    {
        QFETCH(bool, dicht);
        m_tellend = std::make_unique<TellendeAccessibility>(*m_ax);
        TellendeAccessibility& ax = *m_tellend;
        Opstelling o(ax);
        zet(QStringLiteral("3CX Webclient"), QStringLiteral("06-12345678"), QStringLiteral("0:01"),
            {QStringLiteral("Hang up")});
        o.venster->start();
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 2, 90000);
        const auto m = dialling.match(o.events.first());
        QVERIFY2(m.hasMatch(), qPrintable(o.events.first()));
        const QString id = m.captured(1);
        QCOMPARE(o.events.at(1), QStringLiteral("answered(callID: \"%1\")").arg(id));
        QTRY_COMPARE_WITH_TIMEOUT(o.venster->beschikbaar(), QSet<ElevateActie>{ElevateActie::ophangen}, 20000);
        const QStringList driecx = m_chromium->tabbladen(QStringLiteral("/pagina"));
        QCOMPARE(driecx.size(), 1);

        QVERIFY(m_chromium->openTabblad(QUrl(m_server.adres() + QStringLiteral("/crm"))));
        // Its button cannot be pressed behind the other tab.
        QTRY_COMPARE_WITH_TIMEOUT(o.venster->beschikbaar(), QSet<ElevateActie>{}, 20000);
        // Ten looks (about 7 s) see it behind.
        const int lijsten = ax.appLijsten;
        QTRY_VERIFY_WITH_TIMEOUT(ax.appLijsten >= lijsten + 10 * int(VensterBron::browsers().size()), 60000);
        QCOMPARE(o.events.size(), 2);
        QCOMPARE(o.venster->status(), VensterBron::Status::luistert);

        if (dicht) {
            QVERIFY(m_chromium->sluitTabblad(driecx.first()));
        } else {
            QVERIFY(m_chromium->naarVoren(driecx.first()));
            QTRY_COMPARE_WITH_TIMEOUT(o.venster->beschikbaar(), QSet<ElevateActie>{ElevateActie::ophangen}, 20000);
            QCOMPARE(o.events.size(), 2);
            // Hung up in the page.
            zet(QStringLiteral("3CX Webclient"), {}, {}, {});
        }
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 3, 20000);
        QCOMPARE(o.events.at(2), QStringLiteral("ended(callID: \"%1\")").arg(id));
    }

    // A press made while a long read runs (a walk through a page of about
    // 8,000 elements, for a call area that is gone) reaches the page before
    // that read ends, with the buttons of the read before.
    void drukTijdensLangeLezing()
    {
        m_tellend = std::make_unique<TellendeAccessibility>(*m_ax, false);
        TellendeAccessibility& ax = *m_tellend;
        Opstelling o(ax);
        zet(QStringLiteral("3CX Webclient"), QStringLiteral("0612345678"), {}, {QStringLiteral("Hang up")}, 4000);
        o.venster->start();
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 1, 90000);
        const auto m = dialling.match(o.events.first());
        QVERIFY2(m.hasMatch(), qPrintable(o.events.first()));
        const QString id = m.captured(1);
        // The area was searched for in a look before; three looks on (each
        // asks for every browser), a new search is no longer held back.
        const int looks = ax.appLijsten;
        QTRY_VERIFY_WITH_TIMEOUT(ax.appLijsten >= looks + 3 * int(VensterBron::browsers().size()), 20000);

        // Relabelled in place: the area holds no call button any more, and
        // the next read searches the page anew, element by element.
        zet(QStringLiteral("3CX Webclient"), QStringLiteral("0612345678"), {}, {QStringLiteral("Opgehangen")}, 4000);
        const int voor = ax.gelezen;
        QTRY_VERIFY_WITH_TIMEOUT(ax.gelezen > voor + 1000, 30000);
        QCOMPARE(o.events.size(), 1);

        o.drukOp(id, QStringLiteral("ophangen"));
        QTRY_COMPARE_WITH_TIMEOUT(m_gedrukt, QStringList{"Opgehangen"}, 20000);
        const int bijDruk = ax.gelezen;
        QVERIFY2(o.events.size() == 1, "the read had ended before the press reached the page");

        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 2, 90000);
        QCOMPARE(o.events.at(1), QStringLiteral("ended(callID: \"%1\")").arg(id));
        QVERIFY2(ax.gelezen > bijDruk + 500,
                 qPrintable(QStringLiteral("%1 elements read after the press").arg(ax.gelezen - bijDruk)));
    }
};

QTEST_MAIN(TestKaart3cx)
#include "tst_kaart3cx.moc"
