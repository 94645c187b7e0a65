#include "BrowserKaart.h"
#include "ChromiumProgramma.h"
#include "LogVanger.h"
#include "NepCentrum.h"
#include "NepWorkspace.h"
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

// The desktop's accessibility as it is, but for a browser that cannot
// search its own tree: every search for the call area walks the page. It
// counts the elements read and the looks at the apps on the bus.
class ZonderZoekenDoorApp final : public Accessibility {
public:
    explicit ZonderZoekenDoorApp(Accessibility& ax) : m_ax(ax) {}
    std::atomic<int> gelezen{0};
    std::atomic<int> appLijsten{0};

    void opDraad(std::function<void()> werk) override { m_ax.opDraad(std::move(werk)); }
    void voorrang(std::function<void()> werk) override { m_ax.voorrang(std::move(werk)); }
    bool vertrouwd() override { return m_ax.vertrouwd(); }
    QList<AXElement> apps(const QString& bundleID) override
    {
        ++appLijsten;
        return m_ax.apps(bundleID);
    }
    Waarde waarde(const AXElement& element, const QString& attribuut) override
    {
        ++gelezen;
        return m_ax.waarde(element, attribuut);
    }
    bool druk(const AXElement& element) override { return m_ax.druk(element); }
    bool reageertNiet(const AXElement& element) override { return m_ax.reageertNiet(element); }
    void zetBoomAan(const AXElement& app) override { m_ax.zetBoomAan(app); }
    QList<AXElement> zoekRol(const AXElement& wortel, const QString& rol, int maxAantal, int maxBezocht) override
    {
        return m_ax.zoekRol(wortel, rol, maxAantal, maxBezocht);
    }
    std::optional<QList<AXElement>> zoekRolDoorApp(const AXElement&, const QString&, int) override
    {
        return std::nullopt;
    }
    bool laatstVertrouwd() override { return m_ax.laatstVertrouwd(); }
    QList<App> alleApps() override { return m_ax.alleApps(); }

private:
    Accessibility& m_ax;
};

const QString programma = QStringLiteral("chromium-kaart3cx");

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
    std::unique_ptr<ZonderZoekenDoorApp> m_zonderZoeken;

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
        // The next test starts from the blank page only once the page says
        // it has shown it: polling, it could skip it for the next state.
        zet(QStringLiteral("Gesprekken"), {}, {}, {});
        QTRY_COMPARE_WITH_TIMEOUT(m_toegepast.load(), m_gezet, 30000);
        wachtOpDraad();
        m_zonderZoeken.reset();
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

        // Another tab in front: the title lacks "3CX".
        zet(QStringLiteral("Gesprekken"), QStringLiteral("06-12345678"), QStringLiteral("0:02"),
            {QStringLiteral("Hang up")});
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 3, 20000);
        QCOMPARE(o.events.at(2), QStringLiteral("ended(callID: \"%1\")").arg(id));
        QCOMPARE(o.venster->status(), VensterBron::Status::geenApp);
    }

    // A press made while a long read runs (a walk through a page of about
    // 8,000 elements, for a call area that is gone) reaches the page before
    // that read ends, with the buttons of the read before.
    void drukTijdensLangeLezing()
    {
        m_zonderZoeken = std::make_unique<ZonderZoekenDoorApp>(*m_ax);
        ZonderZoekenDoorApp& ax = *m_zonderZoeken;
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
