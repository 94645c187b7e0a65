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
#include "sources/TeamsVenster.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>

namespace {

const QString programma = QStringLiteral("chromium-kaartteams");

const QRegularExpression ringing(QString::fromLatin1(
    R"re(^ringing\(callID: "(teams-[0-9A-F]{8})", number: "(\+\d+)", displayName: nil, huntGroup: nil\)$)re"));

// A page of another site, for a tab of its own.
const QByteArray anderePagina =
    "<!doctype html><html><head><title>CRM</title></head><body><h1>Klanten</h1></body></html>";
// The lists of apps one look asks for: Teams' client and every browser.
const int lijstenPerLook = 1 + int(VensterBron::browsers().size());

} // namespace

// Teams as a tab in Debian's chromium on the test desktop, its page holding
// a call history of numbers and call lengths, through the real
// accessibility backend and watcher, into the coordinator and back out of
// the card's buttons as clicks on the page.
class TestKaartTeams : public QObject {
    Q_OBJECT

    struct Opstelling : BrowserKaart<TeamsVenster> {
        explicit Opstelling(Accessibility& a) : BrowserKaart(a, &KaartDiensten::Bronnen::teams) {}
    };

    VelmorDienst m_server;
    QJsonObject m_toestand;
    QStringList m_gedrukt; // button labels, as the page reported the clicks
    std::unique_ptr<ChromiumProgramma> m_chromium;
    std::unique_ptr<AtspiAccessibility> m_ax;

    void zet(const QString& titel, const QString& melding, const QString& gesprek = {}, const QString& timer = {})
    {
        m_toestand = {{"titel", titel}, {"historie", 30}, {"melding", melding}, {"gesprek", gesprek}, {"timer", timer}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        VEREIS_DIENST(Beeldscherm);
        VEREIS_DIENST(ToegankelijkheidsBus);
        QFile pagina(QStringLiteral(VELMOR_FIXTURES "/teams-web.html"));
        QVERIFY(pagina.open(QIODevice::ReadOnly));
        const QByteArray html = pagina.readAll();
        zet(QStringLiteral("Chat | Microsoft Teams"), {});
        m_server.zetRegel([this, html](const VelmorDienst::Verzoek& v) -> std::optional<VelmorDienst::Antwoord> {
            if (v.pad == QLatin1String("/pagina"))
                return VelmorDienst::Antwoord::ruw(200, "text/html; charset=utf-8", html);
            if (v.pad == QLatin1String("/crm"))
                return VelmorDienst::Antwoord::ruw(200, "text/html; charset=utf-8", anderePagina);
            if (v.pad == QLatin1String("/toestand"))
                return VelmorDienst::Antwoord::json(200, m_toestand);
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
    // Every test begins with the Teams tab alone in its window.
    void init()
    {
        // Opened before the others close: the browser ends with its last window.
        if (m_chromium->tabbladen(QStringLiteral("/pagina")).isEmpty())
            QVERIFY(m_chromium->openTabblad(QUrl(m_server.adres() + QStringLiteral("/pagina"))));
        for (const QString& id : m_chromium->tabbladen(QStringLiteral("/crm")))
            QVERIFY(m_chromium->sluitTabblad(id));
    }
    void cleanupTestCase()
    {
        QSemaphore klaar;
        m_ax->opDraad([&klaar] { klaar.release(); });
        klaar.acquire();
        m_ax.reset();
        m_chromium.reset();
    }

    // A call from notification to answer to call view to hang-up is one
    // call; the history around it (numbers, and call lengths that look like
    // a call timer) is none, before, between and after; a retitled tab
    // drops its call.
    void gesprekInEenTabblad()
    {
        Opstelling o(*m_ax);
        LogVanger log;
        zet(QStringLiteral("Chat | Microsoft Teams"), QStringLiteral("06-12345678"));
        o.venster->start();
        // Chromium starting and showing its page on the bus takes a while.
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 1, 90000);
        auto m = ringing.match(o.events.first());
        QVERIFY2(m.hasMatch() && m.captured(2) == QLatin1String("+31612345678"), qPrintable(o.events.first()));
        const QString id = m.captured(1);
        QTRY_COMPARE_WITH_TIMEOUT(o.venster->beschikbaar(),
                                  (QSet<ElevateActie>{ElevateActie::opnemen, ElevateActie::weigeren}), 20000);

        // The card's answer; the page replaces the notification by its call view.
        o.drukOp(id, QStringLiteral("opnemen"));
        QTRY_COMPARE_WITH_TIMEOUT(m_gedrukt, QStringList{"Accepteren met geluid"}, 20000);
        zet(QStringLiteral("Chat | Microsoft Teams"), {}, QStringLiteral("+31 6 12345678"), QStringLiteral("0:01"));
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 2, 20000);
        QCOMPARE(o.events.at(1), QStringLiteral("answered(callID: \"%1\")").arg(id));
        QTRY_COMPARE_WITH_TIMEOUT(o.venster->beschikbaar(), QSet<ElevateActie>{ElevateActie::ophangen}, 20000);

        // The card's hang-up presses what the last look found.
        QElapsedTimer tijd;
        tijd.start();
        o.drukOp(id, QStringLiteral("ophangen"));
        QTRY_COMPARE_WITH_TIMEOUT(m_gedrukt.size(), 2, 20000);
        qInfo("hang-up from the card to the page's press: %lld ms", tijd.elapsed());
        QCOMPARE(m_gedrukt.last(), QStringLiteral("Ophangen"));
        zet(QStringLiteral("Chat | Microsoft Teams"), {});
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 3, 20000);
        QCOMPARE(o.events.at(2), QStringLiteral("ended(callID: \"%1\")").arg(id));

        // Only the history is left; the next notification is the next call.
        zet(QStringLiteral("Chat | Microsoft Teams"), QStringLiteral("020 1234567"));
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 4, 20000);
        m = ringing.match(o.events.at(3));
        QVERIFY2(m.hasMatch() && m.captured(2) == QLatin1String("+31201234567"), qPrintable(o.events.at(3)));
        const QString tweede = m.captured(1);
        QVERIFY(tweede != id);

        zet(QStringLiteral("Nieuws"), QStringLiteral("020 1234567"));
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 5, 20000);
        QCOMPARE(o.events.at(4), QStringLiteral("ended(callID: \"%1\")").arg(tweede));
        QCOMPARE(log.regels(QStringLiteral("[teams] gesprek in beeld")).size(), 2);
    }

    // The user looks something up in another tab during a call: the call
    // stays the same call (no new id, no second lookup or recording) while
    // its tab is behind, and back in front its call view decides; a tab
    // closed behind the other ends it.
    void gesprekAchterAnderTabblad_data()
    {
        QTest::addColumn<bool>("dicht");
        QTest::newRow("back in front") << false;
        QTest::newRow("closed behind another") << true;
    }
    void gesprekAchterAnderTabblad()
    {
        QFETCH(bool, dicht);
        TellendeAccessibility ax(*m_ax);
        Opstelling o(ax);
        zet(QStringLiteral("Chat | Microsoft Teams"), {}, QStringLiteral("+31 6 12345678"), QStringLiteral("0:01"));
        o.venster->start();
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 2, 90000);
        const auto m = ringing.match(o.events.first());
        QVERIFY2(m.hasMatch(), qPrintable(o.events.first()));
        const QString id = m.captured(1);
        QCOMPARE(o.events.at(1), QStringLiteral("answered(callID: \"%1\")").arg(id));
        QTRY_COMPARE_WITH_TIMEOUT(o.venster->beschikbaar(), QSet<ElevateActie>{ElevateActie::ophangen}, 20000);
        const QStringList teams = m_chromium->tabbladen(QStringLiteral("/pagina"));
        QCOMPARE(teams.size(), 1);

        QVERIFY(m_chromium->openTabblad(QUrl(m_server.adres() + QStringLiteral("/crm"))));
        // Its button cannot be pressed behind the other tab.
        QTRY_COMPARE_WITH_TIMEOUT(o.venster->beschikbaar(), QSet<ElevateActie>{}, 20000);
        // Ten looks (about 7 s) see it behind.
        const int lijsten = ax.appLijsten;
        QTRY_VERIFY_WITH_TIMEOUT(ax.appLijsten >= lijsten + 10 * lijstenPerLook, 60000);
        QCOMPARE(o.events.size(), 2);
        QCOMPARE(o.venster->status(), VensterBron::Status::luistert);

        if (dicht) {
            QVERIFY(m_chromium->sluitTabblad(teams.first()));
        } else {
            QVERIFY(m_chromium->naarVoren(teams.first()));
            QTRY_COMPARE_WITH_TIMEOUT(o.venster->beschikbaar(), QSet<ElevateActie>{ElevateActie::ophangen}, 20000);
            QCOMPARE(o.events.size(), 2);
            // Hung up in the page.
            zet(QStringLiteral("Chat | Microsoft Teams"), {});
        }
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 3, 20000);
        QCOMPARE(o.events.at(2), QStringLiteral("ended(callID: \"%1\")").arg(id));
    }
};

QTEST_MAIN(TestKaartTeams)
#include "tst_kaartteams.moc"
