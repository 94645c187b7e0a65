#include "ClientOpstelling.h"
#include "Geheimvormen.h"
#include "LogVanger.h"
#include "TestOmgeving.h"
#include "VelmorDienst.h"
#include "diagnostics/DienstProeven.h"
#include "platform/SecretStore.h"
#include "service/Kluis.h"
#include "service/Tekstgrens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// (No raw strings here: moc cannot read those that hold quotes.)

// The service probes of the real program, linked by an MCP key in the test
// desktop's keyring, against the stand-in of the service.
class TestDienstProeven : public QObject {
    Q_OBJECT

    struct Uitvoer {
        int status = -1;
        QStringList regels; // without their time stamps
        // Kept next to `regels` because the search for leaked tokens must cover standard error
        // too, while the line comparisons use standard output alone.
        QByteArray alles;   // standard output and error
    };

    // Shared by the tests that start the program. What a test sets here outlives it, so each test
    // sets the answers it depends on itself, and a rule is taken away again after use.
    VelmorDienst m_dienst;
    QTemporaryDir m_thuis;
    Kluis m_kluis{SecretStore::systeem()};
    // An empty optional means that the keyring held no such entry before the tests;
    // cleanupTestCase writes that state back as it is.
    std::optional<QString> m_vorigeSleutel, m_vorigeBronnen;
    // Kept as a member because onbekendNummer gives the same conversations to its own service.
    QJsonArray m_gesprekken;

    static inline const QString sleutelNaam = QStringLiteral("velmor-mcp");
    static inline const QString bronnenNaam = QStringLiteral("lookup-tokens");
    static inline const QString nummer = QStringLiteral("+31612345678");

    // Runs the program once with `args` and waits for its end before reading, so both outputs are
    // complete. It finds the settings that initTestCase wrote because its environment is built on
    // the same m_thuis directory.
    Uitvoer start(const QStringList& args)
    {
        QProcess app;
        app.setProcessEnvironment(TestOmgeving::appOmgeving(m_thuis.path()));
        app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), args);
        Uitvoer uit;
        uit.status = TestOmgeving::wachtOpEinde(app);
        const QByteArray uitvoer = app.readAllStandardOutput();
        uit.alles = uitvoer + app.readAllStandardError();
        // Cuts each line at its first space only, which takes off the time stamp and keeps further
        // spaces: a stamp, a space and "  Info: x" gives "  Info: x", and tips() relies on that
        // indent. The empty piece after the last newline is skipped.
        for (const QByteArray& r : uitvoer.split('\n'))
            if (!r.isEmpty())
                uit.regels << QString::fromUtf8(r).section(QLatin1Char(' '), 1);
        return uit;
    }

    // Stores the JSON text of the lookup sources in the keyring entry; std::nullopt leaves nothing
    // stored.
    void zetBronnen(const std::optional<QString>& json)
    {
        QVERIFY(QCoro::waitFor(m_kluis.setAsync(json, bronnenNaam)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        VEREIS_DIENST(Sleutelbos);
        QVERIFY(m_dienst.start());
        // The one conversation known to the service, begun ten minutes before the run. The keys of
        // its "analyse" are out of order and differ in case, so the sorted lists that the lookup
        // rows expect are not simply the order of entry.
        m_gesprekken = QJsonArray{QJsonObject{
            {"id", "g-1"},
            {"agent", QJsonObject{{"naam", "Anna"}}},
            {"kanaal", "telefoon"},
            {"nummer", nummer},
            {"begin", QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODate)},
            {"duur_seconden", 60},
            {"samenvatting", "Vraag over de factuur."},
            {"analyse", QJsonObject{{"voorkeur", "ochtend"}, {"Budget", "laag"}, {"klantnummer", 48213}}},
        }};
        m_dienst.zetGesprekken(m_gesprekken);
        m_dienst.zetAgents(QJsonArray{QJsonObject{{"id", "a-1"}, {"naam", "Receptie"}, {"kanaal", "voice"}}});

        // The key in the keyring for these tests only: what was there comes back.
        m_vorigeSleutel = QCoro::waitFor(m_kluis.getAsync(sleutelNaam));
        m_vorigeBronnen = QCoro::waitFor(m_kluis.getAsync(bronnenNaam));
        QVERIFY(QCoro::waitFor(m_kluis.setAsync(VelmorDienst::testSleutel, sleutelNaam)));
        TestOmgeving::appOmgeving(m_thuis.path());
        // The settings object writes its values out at the latest when it is destroyed at the end
        // of this function, thus before a test starts the program.
        QSettings instellingen(m_thuis.filePath(QStringLiteral("config/Velmor/Velmor Call.conf")),
                               QSettings::IniFormat);
        instellingen.setValue(QStringLiteral("velmorBase"), m_dienst.adres());
        instellingen.setValue(QStringLiteral("velmorHeeftMcpSleutel"), true);
    }

    void cleanupTestCase()
    {
        QCoro::waitFor(m_kluis.setAsync(m_vorigeSleutel, sleutelNaam));
        QCoro::waitFor(m_kluis.setAsync(m_vorigeBronnen, bronnenNaam));
    }

    void lookupLink_data()
    {
        QTest::addColumn<QString>("bronnen"); // stored; null: none
        QTest::addColumn<QJsonObject>("link");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QStringList>("regels");
        const QString token = QStringLiteral("vlm_lk_0123456789abc");
        // The line gives the length of the token and not its text: "vlm_lk_0123456789abc" has 20
        // characters.
        QTest::newRow("answered, nothing stored")
            << QString() << QJsonObject{{"token", token}, {"naam", "Receptie"}} << "a-1"
            << QStringList{"[lookup-link] opgeslagen: []", "[lookup-link] klaar: Receptie (token aanwezig, 20 tekens)"};
        QTest::newRow("a warning, two stored")
            << "[{\"token\":\"t-1\",\"naam\":\"Verkoop \\\"Noord\\\"\"},{\"token\":\"t-2\"}]"
            << QJsonObject{{"token", token}, {"waarschuwing", "Velden ontbreken"}} << "a-1"
            << QStringList{"[lookup-link] opgeslagen: [\"Verkoop \\\"Noord\\\"\", \"token zonder naam\"]",
                           "[lookup-link] niet bruikbaar: Velden ontbreken"};
        QTest::newRow("an unknown agent")
            << QString() << QJsonObject{} << "a-9"
            << QStringList{"[lookup-link] opgeslagen: []", "[lookup-link] fout: Agent niet gevonden"};
        // A name or warning that echoes the token it came with, as it is and
        // escaped; and a name stored so by an earlier version.
        const QString eigen = QStringLiteral("crm-tok-NEW-5555");
        // The token in `eigen` with each character percent-encoded: "c" is %63, "-" is %2D, "5" is
        // %35. The rows below expect either form to come out as "…".
        const QString geescaped = QStringLiteral("%63%72%6D%2D%74%6F%6B%2D%4E%45%57%2D%35%35%35%35");
        QTest::newRow("a name echoing its token")
            << QString() << QJsonObject{{"token", eigen}, {"naam", "Bron " + eigen + " / " + geescaped}} << "a-1"
            << QStringList{"[lookup-link] opgeslagen: []",
                           "[lookup-link] klaar: Bron … / … (token aanwezig, 16 tekens)"};
        QTest::newRow("a warning echoing its token")
            << QString() << QJsonObject{{"token", eigen}, {"waarschuwing", "Token " + geescaped + " zonder velden"}}
            << "a-1"
            << QStringList{"[lookup-link] opgeslagen: []", "[lookup-link] niet bruikbaar: Token … zonder velden"};
        // Here only the hyphens are encoded, so "crm%2Dtok%2DOUD%2D7777" must be recognised as the
        // stored token "crm-tok-OUD-7777" although the two texts differ.
        QTest::newRow("a stored name echoing its token")
            << "[{\"token\":\"crm-tok-OUD-7777\",\"naam\":\"Bron crm%2Dtok%2DOUD%2D7777\"}]" << QJsonObject{} << "a-9"
            << QStringList{"[lookup-link] opgeslagen: [\"Bron …\"]", "[lookup-link] fout: Agent niet gevonden"};
    }
    void lookupLink()
    {
        QFETCH(QString, bronnen);
        QFETCH(QJsonObject, link);
        QFETCH(QString, agent);
        QFETCH(QStringList, regels);
        // Null and empty differ here: a row with QString() has a null string and removes the
        // entry.
        zetBronnen(bronnen.isNull() ? std::nullopt : std::optional(bronnen));
        // The link belongs to a-1 in each row, so the rows that ask for a-9 get the answer for an
        // agent the service does not know.
        m_dienst.zetLookupLink(QStringLiteral("a-1"), link);

        const auto uit = start({QStringLiteral("--lookup-link"), agent});
        // The exit status is 0 for the warning and error rows as well; those outcomes show in the
        // lines alone.
        QCOMPARE(uit.status, 0);
        QCOMPARE(uit.regels.filter(QRegularExpression(QStringLiteral("^\\[lookup-link\\] "))), regels);
        QStringList tokens;
        if (link.contains(QLatin1String("token")))
            tokens << link.value(QLatin1String("token")).toString();
        // Stored tokens are searched for from 8 characters on. One as short as "t-1" could turn up
        // in output by chance, while "crm-tok-OUD-7777" with 16 could not. With nothing stored the
        // parsed array is empty and the loop does nothing.
        for (const QJsonValue& bron : QJsonDocument::fromJson(bronnen.toUtf8()).array())
            if (const QString t = bron.toObject().value(QLatin1String("token")).toString(); t.size() >= 8)
                tokens << t;
        const QStringList gevonden = gevondenGeheimen(uit.alles, tokens);
        QVERIFY2(gevonden.isEmpty(), qPrintable(gevonden.join(QLatin1Char('\n'))));
    }

    void tips_data()
    {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<bool>("zonderTool");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("regels"); // after the conversation's line

        // A tip without a question prints "-" in its place, and one without a source prints "[]",
        // as the second and third tips show.
        QTest::newRow("three tips") << nummer << false << 0
                                    << QStringList{"[tips] 3 tips, tot=t-3",
                                                   "  Antwoord: Kan het dinsdag? — Dinsdag 9:00 is vrij. [Planning]",
                                                   "  Info: - — Klant sinds 2019. []",
                                                   "  Let op: - — Factuur staat open. [crm]"};
        QTest::newRow("no tips tool") << nummer << true << 0
                                      << QStringList{"[tips] tool bestaat niet: functie uit (uit=true)"};
    }
    void tips()
    {
        // Hides the class's member of the same name; the row's number is what goes to the program.
        QFETCH(QString, nummer);
        QFETCH(bool, zonderTool);
        QFETCH(int, status);
        QFETCH(QStringList, regels);
        m_dienst.zetTips(
            QStringLiteral("g-1"),
            QJsonArray{
                QJsonObject{{"id", 1},
                            {"soort", "antwoord"},
                            {"vraag", "Kan het dinsdag?"},
                            {"tekst", "Dinsdag 9:00 is vrij."},
                            {"bron", "Planning"}},
                QJsonObject{{"id", 2}, {"soort", "info"}, {"tekst", "Klant sinds 2019."}},
                QJsonObject{{"id", 3}, {"soort", "let_op"}, {"tekst", "Factuur staat open."}, {"bron", "crm"}},
            });
        // Answers the tool call with an RPC error for an unknown tool. The row expects the program
        // to report the function as off and still to end with status 0, although tips were set
        // above.
        if (zonderTool)
            m_dienst.volgende(QStringLiteral("gesprek_tips"),
                              VelmorDienst::Antwoord::rpcFout(
                                  QJsonObject{{"code", -32602}, {"message", "Unknown tool: gesprek_tips"}}));

        const auto uit = start({QStringLiteral("--tips"), nummer});
        QCOMPARE(uit.status, status);
        // The tips themselves carry no "[tips]" mark, only an indent of two spaces, so both kinds
        // of line are kept.
        QStringList eigen = uit.regels.filter(QRegularExpression(QStringLiteral("^(\\[tips\\] |  )")));
        // The service link's own line on switching tips off stays.
        eigen.removeAll(QStringLiteral("[tips] gesprek_tips bestaat niet op deze Velmor: uit tot herstart"));
        // The text between the brackets is left open and must merely not be empty. value(0) gives
        // an empty string on an empty list, so missing output fails the check instead of reading
        // past the end.
        if (status == 0) {
            QVERIFY2(QRegularExpression(QStringLiteral("^\\[tips\\] gesprek g-1 \\(.+\\)$"))
                         .match(eigen.value(0))
                         .hasMatch(),
                     qPrintable(eigen.join(QLatin1Char('\n'))));
            eigen.removeFirst();
        }
        QCOMPARE(eigen, regels);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QStringList>("einde"); // after "klaar na"
        QTest::newRow("a known caller")
            << nummer
            << QStringList{"[lookup] caller-lookup tokens: 2", "[lookup] agent: Anna",
                           "[lookup] analyse-sleutels: [\"Budget\", \"klantnummer\", \"voorkeur\"]"};
    }
    void lookup()
    {
        QFETCH(QString, nummer);
        QFETCH(QStringList, einde);
        // Two sources, one without a name, and the expected count is 2: a nameless source counts
        // too.
        zetBronnen(QStringLiteral("[{\"token\":\"t-1\",\"naam\":\"Verkoop\"},{\"token\":\"t-2\"}]"));

        const auto uit = start({QStringLiteral("--lookup"), nummer});
        QCOMPARE(uit.status, 0);
        controleerLookup(uit.regels, true, einde);
    }

    // The service's sentence is printed as it was sent, also where it holds
    // what a format would fill in ("%5F", "%1"); one of megabytes as far as
    // the card shows it.
    void lookupMetFoutVanDeDienst_data()
    {
        QTest::addColumn<QString>("melding");
        QTest::addColumn<QString>("getoond");
        const QString opmaak = QStringLiteral("Storing %5F%4B bij %1: 100% kapot");
        QTest::newRow("format marks") << opmaak << opmaak;
        const QString groot = QStringLiteral("Storing: ") + QString(7 * 1024 * 1024, QLatin1Char('x'));
        // The cut text has exactly Tekstgrens::alinea characters: one fewer from the sentence,
        // then the ellipsis.
        QTest::newRow("7 MB") << groot << groot.left(Tekstgrens::alinea - 1) + QChar(0x2026);
    }
    void lookupMetFoutVanDeDienst()
    {
        QFETCH(QString, melding);
        QFETCH(QString, getoond);
        zetBronnen(QStringLiteral("[{\"token\":\"t-1\"}]"));
        // Fails the requests that call a tool with status 500 and the row's sentence; for others
        // the rule gives no answer of its own.
        m_dienst.zetRegel([melding](const VelmorDienst::Verzoek& v) -> std::optional<VelmorDienst::Antwoord> {
            if (v.tool().isEmpty())
                return std::nullopt;
            return VelmorDienst::Antwoord::json(500, QJsonObject{{"error", melding}});
        });
        // A failing QVERIFY2 below returns early, so a guard takes the rule away; left in place,
        // it would fail the tool calls of later tests on the shared service.
        const auto zonderRegel = qScopeGuard([this] { m_dienst.zetRegel({}); });

        const auto uit = start({QStringLiteral("--lookup"), nummer});
        QCOMPARE(uit.status, 0);
        const QStringList fout = uit.regels.filter(QStringLiteral(" status=fout("));
        QVERIFY2(!fout.isEmpty(), qPrintable(uit.regels.join(QLatin1Char('\n'))));
        // The sentence is escaped before it goes into the pattern, so that its punctuation is
        // matched literally. The anchors make sure that nothing was added, lost or filled in
        // around it.
        for (const QString& regel : fout)
            QVERIFY2(QRegularExpression(QStringLiteral("^\\[lookup\\] \\d+\\.\\d\\ds status=fout\\(")
                                        + QRegularExpression::escape(u'"' + getoond + u'"')
                                        + QStringLiteral("\\) gesprekken=0 details=nee wacht=nee$"))
                         .match(regel)
                         .hasMatch(),
                     qPrintable(regel.left(300)));
        // Shows 300 characters and the full length, so that the 7 MB row does not flood the test
        // log.
        qInfo().noquote() << fout.last().left(300) << "…" << fout.last().size() << "tekens";
    }

    // A number without conversations: the lookup refreshes a few times
    // before it gives up. Run in this process on a virtual clock, so those
    // pauses pass at once; the program's own wiring is checked above.
    void onbekendNummer_data()
    {
        QTest::addColumn<bool>("tips"); // else the lookup
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("einde");
        QTest::newRow("lookup") << false << 0 << QStringList{"[lookup] caller-lookup tokens: 2"};
        QTest::newRow("tips") << true << 1 << QStringList{"[tips] geen gesprek gevonden"};
    }
    void onbekendNummer()
    {
        QFETCH(bool, tips);
        QFETCH(int, status);
        QFETCH(QStringList, einde);
        ClientOpstelling o;
        o.meldAan();
        o.dienst.zetGesprekken(m_gesprekken);
        QVERIFY(QCoro::waitFor(o.client.setLookupBronnen(
            {VelmorClient::LookupBron{QStringLiteral("t-1"), QStringLiteral("Verkoop"), std::nullopt},
             VelmorClient::LookupBron{QStringLiteral("t-2"), std::nullopt, std::nullopt}})));

        // Must exist before the probe starts, since the probe's lines are read from the log here
        // and not from a process's output.
        LogVanger log;
        const QString onbekend = QStringLiteral("+31699999999");
        // The probe's pauses on a clock of their own: the client's request
        // time-outs stay on the other and never run out.
        VirtueleKlok lookupKlok;
        std::optional<int> uitkomst;
        // Declared after the clock, the log and `uitkomst`, so it is destroyed before them, also
        // when a check below returns early.
        auto taak = bewaar(tips ? Debug::tipsProef(o.client, lookupKlok, onbekend)
                                : Debug::lookupProef(o.client, lookupKlok, onbekend, lookupKlok.monotoon()),
                           &uitkomst);
        // Moves the clock only once the probe is waiting on it, so no step is spent while a
        // request is still under way. Each round allows 10 real seconds and moves 4 virtual ones,
        // thus at most 400 virtual seconds in 100 rounds. A probe that has not ended by then
        // leaves `uitkomst` empty, and the comparison below fails.
        for (int pauzes = 0; pauzes < 100; ++pauzes) {
            QVERIFY(QTest::qWaitFor([&] { return uitkomst || lookupKlok.wachtend() == 1; }, 10000));
            if (uitkomst)
                break;
            lookupKlok.vooruit(std::chrono::seconds(4));
        }
        QCOMPARE(uitkomst, std::optional<int>(status));
        if (tips)
            QCOMPARE(log.regels(QStringLiteral("[tips] ")), einde);
        else
            controleerLookup(log.regels(), false, einde);
    }

private:
    // The lookup probe's lines: progress and fields up to "klaar na", then `einde`.
    static void controleerLookup(const QStringList& regels, bool bekend, const QStringList& einde)
    {
        const QStringList eigen = regels.filter(QRegularExpression(QStringLiteral("^\\[lookup\\] ")));
        // Matches, for example, "[lookup] 0.35s status=zoeken gesprekken=0 details=nee wacht=ja",
        // and captures the four values after the time. Times vary from run to run, so only their
        // form with two decimals is checked.
        const QRegularExpression voortgang(QStringLiteral(
            "^\\[lookup\\] \\d+\\.\\d\\ds status=(\\w+) gesprekken=(\\d+) details=(ja|nee) wacht=(ja|nee)$"));
        const QRegularExpression velden(QStringLiteral("^\\[lookup\\] velden: \\[.*\\]$"));
        const auto klaarNa = std::find_if(eigen.cbegin(), eigen.cend(), [](const QString& r) {
            return QRegularExpression(QStringLiteral("^\\[lookup\\] klaar na \\d+\\.\\d\\ds$")).match(r).hasMatch();
        });
        // Checked before the iterator is used for positions: without a "klaar na" line there is no
        // boundary between progress and ending.
        QVERIFY2(klaarNa != eigen.cend(), qPrintable(eigen.join(QLatin1Char('\n'))));
        const QStringList voor = eigen.mid(0, klaarNa - eigen.cbegin());
        QVERIFY(!voor.isEmpty());
        for (const QString& regel : voor)
            QVERIFY2(voortgang.match(regel).hasMatch() || velden.match(regel).hasMatch(), qPrintable(regel));
        QCOMPARE(voortgang.match(voor.first()).captured(1), QStringLiteral("zoeken"));
        if (bekend) {
            // mid(1) drops the full match and leaves the four captures. The last line before
            // "klaar na" must therefore be a progress line; a "velden" line there gives no
            // captures and fails.
            QCOMPARE(voortgang.match(voor.last()).capturedTexts().mid(1), (QStringList{"klaar", "1", "ja", "nee"}));
            QVERIFY(voor.contains(
                QStringLiteral("[lookup] velden: [\"velmor:Budget\", \"velmor:klantnummer\", \"velmor:voorkeur\"]")));
        }
        // Compares all that follows "klaar na", so an extra, missing or reordered line fails.
        QCOMPARE(eigen.mid(klaarNa - eigen.cbegin() + 1), einde);
    }
};

// Runs the tests with an event loop but without a GUI. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDienstProeven)
#include "tst_dienstproeven.moc"
