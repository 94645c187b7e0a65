#include "ClientOpstelling.h"
#include "LogVanger.h"
#include "service/GespreksTips.h"

#include <QJsonArray>
#include <QTest>

using Antwoord = VelmorDienst::Antwoord;

namespace {

const QString uitRegel = QStringLiteral("[tips] gesprek_tips bestaat niet op deze Velmor: uit tot herstart");

// A signed-in client, against a stand-in that knows conversation g-1.
struct Opstelling : ClientOpstelling {
    // The base class is built first, so the service and client exist by the time the sign-in and
    // the conversation list need them.
    Opstelling()
    {
        meldAan();
        dienst.zetGesprekken(QJsonArray{QJsonObject{{"id", "g-1"}}});
    }
};

// The outcome as one text: "tips [ids] cursor", or the case's name.
QString alsTekst(const GespreksTips::Antwoord& antwoord)
{
    // get_if gives null when another case is held, so this both tests and unpacks.
    if (const auto* tips = std::get_if<GespreksTips::Tips>(&antwoord)) {
        QStringList ids;
        for (const Tip& t : tips->tips)
            ids << t.id;
        // A missing cursor shows as "-", which keeps it visible in the row.
        return QStringLiteral("tips [%1] %2").arg(ids.join(QLatin1Char(',')), tips->tot.value_or("-"));
    }
    if (std::holds_alternative<GespreksTips::GeenToegang>(antwoord))
        return QStringLiteral("geenToegang");
    if (std::holds_alternative<GespreksTips::BestaatNiet>(antwoord))
        return QStringLiteral("bestaatNiet");
    // What is left after the three checks is reported as a failure.
    return QStringLiteral("mislukt");
}

// What the app itself logged, the transport's timing lines left out.
QStringList eigenRegels(const LogVanger& log)
{
    QStringList uit;
    // Lines without a leading bracket, such as Qt's own messages, drop out too; "[tips] fout: ..."
    // stays.
    for (const QString& r : log.regels())
        if (r.startsWith(QLatin1Char('[')) && !r.startsWith(QLatin1String("[velmor]")))
            uit << r;
    return uit;
}

} // namespace

// Lets the test table store these types in its columns and QFETCH read them back.
Q_DECLARE_METATYPE(VelmorDienst::Antwoord)
Q_DECLARE_METATYPE(std::optional<QString>)

// The switch is one per process and is never reset: the rows that throw it
// come last, after every test that needs it off.
class TestGespreksTips : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without a cursor the key sinds must be absent altogether, not sent as null or as an empty
    // text.
    void argumenten_data()
    {
        QTest::addColumn<std::optional<QString>>("sinds");
        QTest::addColumn<QJsonObject>("verwacht");
        QTest::newRow("zonder sinds") << std::optional<QString>() << QJsonObject{{"gesprek_id", "g-1"}};
        QTest::newRow("met sinds") << std::optional<QString>("t-17")
                                   << QJsonObject{{"gesprek_id", "g-1"}, {"sinds", "t-17"}};
    }
    void argumenten()
    {
        QFETCH(std::optional<QString>, sinds);
        QFETCH(QJsonObject, verwacht);
        Opstelling o;
        QCoro::waitFor(GespreksTips::haal(o.client, "g-1", sinds));
        // Exactly one request, so first() below is certain to be the call under test.
        QCOMPARE(o.dienst.verzoeken().size(), 1);
        QCOMPARE(o.dienst.verzoeken().first().tool(), QStringLiteral("gesprek_tips"));
        QCOMPARE(o.dienst.verzoeken().first().argumenten(), verwacht);
    }

    // A cancelled call ends as a failure for the caller, but it leaves no log line and does not
    // throw the switch.
    void geannuleerdLogtNiets()
    {
        Opstelling o;
        o.dienst.volgende("gesprek_tips", Antwoord::stil());
        LogVanger log;
        Token token = nieuwToken();
        // Declared before the task because the task is given its address; locals are destroyed in
        // reverse order, so it outlives the task.
        std::optional<GespreksTips::Antwoord> uit;
        auto t = bewaar(GespreksTips::haal(o.client, "g-1", std::nullopt, token), &uit);
        // Waits for the request to arrive, so the cancel hits a call that is under way.
        QTRY_COMPARE(o.dienst.verzoeken().size(), 1);
        token->annuleer();
        QTRY_VERIFY(uit);
        QCOMPARE(alsTekst(*uit), QStringLiteral("mislukt"));
        QVERIFY(log.regels("[tips]").isEmpty());
        QVERIFY(!GespreksTips::uit());
    }

    // Malformed content counts as success without tips, lack of access is a quiet outcome of its
    // own, and other failures are logged. Line breaks and quotes in a logged message are escaped,
    // so one error stays one line.
    void uitkomsten_data()
    {
        QTest::addColumn<Antwoord>("antwoord");
        QTest::addColumn<QString>("verwacht");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("uit");

        // The numeric id 1 becomes text, the tip without an id is skipped, and tot supplies the
        // cursor.
        QTest::newRow("tips en cursor") << Antwoord::toolResultaat(
            QJsonObject{{"tips",
                         QJsonArray{QJsonObject{{"id", 1}, {"tekst", "Klant heeft een open factuur"}},
                                    QJsonObject{{"tekst", "zonder id"}}}},
                        {"tot", "t-18"}})
                                        << "tips [1] t-18" << QStringList() << false;
        // A numeric tot is not accepted as a cursor, hence the "-".
        QTest::newRow("tips is een tekst") << Antwoord::toolResultaat(QJsonObject{{"tips", "x"}, {"tot", 18}})
                                           << "tips [] -" << QStringList() << false;
        // One element that is not an object discards the valid tip beside it as well.
        QTest::newRow("tips met een niet-object")
            << Antwoord::toolResultaat(QJsonObject{{"tips", QJsonArray{QJsonObject{{"id", "a"}, {"tekst", "b"}}, 3}}})
            << "tips [] -" << QStringList() << false;
        QTest::newRow("lijst als antwoord")
            << Antwoord::toolResultaat(QJsonArray{1}) << "tips [] -" << QStringList() << false;
        // The message begins with the tool's name, yet it must be recognised as an access problem
        // and not as a missing tool.
        QTest::newRow("geen toegang, ook als de tool genoemd wordt")
            << Antwoord::toolTekst("gesprek_tips: Gesprek niet gevonden of geen toegang", true) << "geenToegang"
            << QStringList() << false;
        QTest::newRow("geen verbinding") << Antwoord::zonderAntwoord() << "mislukt"
                                         << QStringList{"[tips] fout: Geen verbinding met Velmor"} << false;
        QTest::newRow("andere fout die de tool noemt")
            << Antwoord::toolTekst("gesprek_tips is even overbelast", true) << "mislukt"
            << QStringList{"[tips] fout: gesprek_tips is even overbelast"} << false;
        // Only an unknown tool switches tips off, not any error about one.
        QTest::newRow("fout van de tool")
            << Antwoord::toolTekst("Tool gesprek_tips is even overbelast", true) << "mislukt"
            << QStringList{"[tips] fout: Tool gesprek_tips is even overbelast"} << false;
        // A protocol error that speaks of a tool is still an ordinary failure and leaves the
        // switch off.
        QTest::newRow("Tool execution failed")
            << Antwoord::rpcFout(QJsonObject{{"code", -32603}, {"message", "Tool execution failed"}}) << "mislukt"
            << QStringList{"[tips] fout: Tool execution failed"} << false;
        // The service cannot write log lines of its own.
        QTest::newRow("regelbreuk in de fout")
            << Antwoord::toolTekst("Boos\n2026-01-01T00:00:00.000Z [app] nep\u2028\"x\"", true) << "mislukt"
            << QStringList{R"([tips] fout: Boos\n2026-01-01T00:00:00.000Z [app] nep\u{2028}\"x\")"} << false;
        // Of 5000 characters the log keeps 300, followed by an ellipsis.
        QTest::newRow("lange fout") << Antwoord::toolTekst(QString(5000, QLatin1Char('x')), true) << "mislukt"
                                    << QStringList{"[tips] fout: " + QString(300, QLatin1Char('x')) + "\u2026"}
                                    << false;
        // The missing tool can be reported as a protocol error, as here, or as the text of a
        // failed tool result, as in the next row.
        QTest::newRow("Unknown tool") << Antwoord::rpcFout(
            QJsonObject{{"code", -32602}, {"message", "Unknown tool: gesprek_tips"}})
                                      << "bestaatNiet" << QStringList{uitRegel} << true;
        // The row before has already thrown the switch, yet the same outcome and log line are
        // expected again.
        QTest::newRow("onbekende tool") << Antwoord::toolTekst("Onbekende tool", true) << "bestaatNiet"
                                        << QStringList{uitRegel} << true;
    }
    void uitkomsten()
    {
        QFETCH(Antwoord, antwoord);
        QFETCH(QString, verwacht);
        QFETCH(QStringList, log);
        QFETCH(bool, uit);
        Opstelling o;
        // Every request, as Qt may retry a dropped connection by itself.
        o.dienst.zetRegel([antwoord](const VelmorDienst::Verzoek&) { return antwoord; });
        // Created after the setup, so what the sign-in logs stays out of the comparison.
        LogVanger vanger;
        QCOMPARE(alsTekst(QCoro::waitFor(GespreksTips::haal(o.client, "g-1", std::nullopt))), verwacht);
        QCOMPARE(eigenRegels(vanger), log);
        // Checked in every row, so an error that wrongly throws the switch fails at its own row.
        QCOMPARE(GespreksTips::uit(), uit);
    }
};

// The fetch needs an event loop but no window, so the variant without a GUI is enough.
QTEST_GUILESS_MAIN(TestGespreksTips)
#include "tst_gesprekstips.moc"
