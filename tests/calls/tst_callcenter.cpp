#include "LogVanger.h"
#include "NepCentrum.h"
#include "base/Instellingen.h"
#include "calls/CallCenter.h"
#include "calls/DemoData.h"
#include "service/Tekstgrens.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;
using E = ElevateEvent;

namespace {

// One coordinator with fakes around it and a virtual clock.
struct Opstelling : NepCentrum {
    NepPanel panel;

    Opstelling() { maak(&panel); }

    // The shared script, and: "hover on|off" (the pointer over the card),
    // "demo" (a demo call in a call).
    void speel(const QString& script)
    {
        NepCentrum::speel(script, [this](const QStringList& w) {
            if (w[0] == QLatin1String("hover"))
                panel.muis = w.value(1) == QLatin1String("on");
            else if (w[0] == QLatin1String("demo"))
                cc->demo(Lijn::Staat::inGesprek);
            else
                return false;
            return true;
        });
    }

    QString lijnIds() const { return cc->lijnen().keys().join(QLatin1Char(',')); }
};

Tip tip(const QString& id)
{
    Tip t;
    t.id = id;
    t.tekst = QStringLiteral("tekst ") + id;
    return t;
}

// Where one text of a record sits, for tables that try each text in turn.
template <typename T>
struct Tekstplek {
    std::function<QString&(T&)> tekst;
};

Gesprek gesprek(const QString& id, const QDateTime& begin)
{
    Gesprek g;
    g.id = id;
    g.begin = begin;
    return g;
}

} // namespace

Q_DECLARE_METATYPE(Tekstplek<CallerProfile>)
Q_DECLARE_METATYPE(Tekstplek<Tip>)

class TestCallCenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tonenEnVerbergen_data()
    {
        QTest::addColumn<QString>("instellingen"); // "inkomend,uitgaand,bijOvergaan,geluid,sluitNa"
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("getoond");
        QTest::addColumn<bool>("zichtbaar");
        QTest::addColumn<QString>("lijnen");
        QTest::addColumn<int>("tinks");

        const QString std = QStringLiteral("1,1,1,1,15");
        QTest::newRow("ringing incoming shows at once") << std << "ring a"
                                                        << "a" << true << "a" << 0;
        QTest::newRow("not while ringing when bijOvergaan is off") << "1,1,0,1,15"
                                                                   << "ring a"
                                                                   << "" << false << "a" << 0;
        QTest::newRow("answered shows it with Tink when bijOvergaan is off") << "1,1,0,1,15"
                                                                             << "ring a; answer a"
                                                                             << "a" << true << "a" << 1;
        QTest::newRow("no Tink without geluid") << "1,1,1,0,15"
                                                << "ring a; answer a"
                                                << "a" << true << "a" << 0;
        QTest::newRow("incoming off: never shown") << "0,1,1,1,15"
                                                   << "ring a; answer a"
                                                   << "" << false << "a" << 0;
        QTest::newRow("second ringing during an answered call is kept off the panel")
            << std << "ring a; answer a; ring b"
            << "a" << true << "a,b" << 1;
        QTest::newRow("its answer replaces the first on the panel") << std << "ring a; answer a; ring b; answer b"
                                                                    << "b" << true << "a,b" << 2;
        QTest::newRow("outgoing answered beside a real call stays off the panel")
            << std << "ring a; answer a; dial b 0612345678; answer b"
            << "a" << true << "a,b" << 1;
        QTest::newRow("outgoing is shown when nothing real is on the panel") << std << "dial b 0612345678"
                                                                             << "b" << true << "b" << 0;
        QTest::newRow("outgoing off") << "1,0,1,1,15"
                                      << "dial b 0612345678; answer b"
                                      << "" << false << "b" << 0;
        QTest::newRow("unanswered end while shown hides and drops the line") << std << "ring a; end a"
                                                                             << "a" << false << "" << 0;
        QTest::newRow("unanswered end of a line not shown keeps the panel") << std << "ring a; answer a; ring b; end b"
                                                                            << "a" << true << "a" << 1;
        QTest::newRow("answered end stays until the delay") << std << "ring a; answer a; end a; wait 14999"
                                                            << "a" << true << "a" << 1;
        QTest::newRow("answered end hides after the delay") << std << "ring a; answer a; end a; wait 15000"
                                                            << "a" << false << "a" << 1;
        QTest::newRow("pointer over the card keeps it") << std << "ring a; answer a; end a; hover on; wait 60000"
                                                        << "a" << true << "a" << 1;
        QTest::newRow("leaving the card: hidden after the next full wait")
            << std << "ring a; answer a; end a; hover on; wait 20000; hover off; wait 10000"
            << "a" << false << "a" << 1;
        QTest::newRow("sluitNaSeconden 0 never hides") << "1,1,1,1,0"
                                                       << "ring a; answer a; end a; wait 600000"
                                                       << "a" << true << "a" << 1;
        QTest::newRow("answered end of a line not shown plans nothing")
            << std << "ring a; answer a; ring b; answer b; end a; wait 60000"
            << "b" << true << "a,b" << 2;
        QTest::newRow("outgoing unanswered end under the pointer stays as ended")
            << std << "dial b 0612345678; hover on; end b"
            << "b" << true << "b" << 0;
        QTest::newRow("... and hides once the pointer left")
            << std << "dial b 0612345678; hover on; end b; hover off; wait 15000"
            << "b" << false << "b" << 0;
        QTest::newRow("a real toon drops the demo lines") << std << "demo; ring a"
                                                          << "a" << true << "a" << 0;
        QTest::newRow("showing a line cancels the pending hide")
            << std << "ring a; answer a; end a; wait 10000; ring b; wait 10000"
            << "b" << true << "a,b" << 1;
        QTest::newRow("answered again after the end") << std << "ring a; answer a; end a; answer a; wait 60000"
                                                      << "a" << true << "a" << 2;
        QTest::newRow("too short numbers place no line") << std << "dial x 112; dial y +31 6 123"
                                                         << "" << false << "" << 0;
        QTest::newRow("seven digits do") << std << "dial z +31 6 1234"
                                         << "z" << true << "z" << 0;
        QTest::newRow("repeated ringing changes nothing") << std << "ring a; answer a; ring a"
                                                          << "a" << true << "a" << 1;
    }
    void tonenEnVerbergen()
    {
        QFETCH(QString, instellingen);
        QFETCH(QString, script);
        QFETCH(QString, getoond);
        QFETCH(bool, zichtbaar);
        QFETCH(QString, lijnen);
        QFETCH(int, tinks);

        LogVanger log;
        Opstelling o;
        const QStringList s = instellingen.split(QLatin1Char(','));
        o.instellingen.setToonInkomend(s[0] == QLatin1String("1"));
        o.instellingen.setToonUitgaand(s[1] == QLatin1String("1"));
        o.instellingen.setToonBijOvergaan(s[2] == QLatin1String("1"));
        o.instellingen.setGeluid(s[3] == QLatin1String("1"));
        o.instellingen.setSluitNaSeconden(s[4].toInt());
        o.speel(script);

        QCOMPARE(o.cc->getoond().value_or(QString()), getoond);
        QCOMPARE(o.panel.zichtbaar, zichtbaar);
        QCOMPARE(o.lijnIds(), lijnen);
        QCOMPARE(o.geluid.gespeeld.count(QStringLiteral("Tink")), tinks);
    }

    // The card of a ringing call waits for the lookup's first request to
    // leave, at most briefly, and then decides by what the line is now.
    void kaartWachtOpEersteVerzoek_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("verzonden");
        QTest::addColumn<int>("wachtMs");
        QTest::addColumn<QString>("getoond");

        QTest::newRow("shown once the request has left") << "ring a" << true << 0 << "a";
        QTest::newRow("shown when the wait runs out") << "ring a" << false << 100 << "a";
        QTest::newRow("not still waiting") << "ring a" << false << 99 << "";
        QTest::newRow("ended before, no card") << "ring a; end a" << true << 0 << "";
        QTest::newRow("answered before: shown once") << "ring a; answer a" << true << 0 << "a";
        QTest::newRow("a second ring takes its place") << "ring a; ring b" << true << 0 << "b";
    }
    void kaartWachtOpEersteVerzoek()
    {
        QFETCH(QString, script);
        QFETCH(bool, verzonden);
        QFETCH(int, wachtMs);
        QFETCH(QString, getoond);

        Opstelling o;
        o.lookup.klok = &o.klok;
        o.lookup.onderweg = nieuwToken();
        LogVanger log;
        o.speel(script);
        if (verzonden)
            o.lookup.onderweg->annuleer();
        o.klok.vooruit(std::chrono::milliseconds(wachtMs));
        QTRY_COMPARE(o.cc->getoond().value_or(QString()), getoond);
        QCOMPARE(log.regels("[panel] toon").size(), getoond.isEmpty() ? 0 : 1);
        QCOMPARE(o.lookup.runs.size(), script.count(QLatin1String("ring")));
    }

    // Calls read together (a backlog in one write) sound once, after the
    // read; a call already over by then makes no sound.
    void eenLeesbeurtKlinktHooguitEenKeer_data()
    {
        QTest::addColumn<int>("gesprekken");
        QTest::addColumn<bool>("beeindigd");
        QTest::addColumn<int>("tinks");

        QTest::newRow("1,000 answered") << 1000 << false << 1;
        QTest::newRow("1,000 answered and ended") << 1000 << true << 0;
        QTest::newRow("one call over before it was read") << 1 << true << 0;
    }
    void eenLeesbeurtKlinktHooguitEenKeer()
    {
        QFETCH(int, gesprekken);
        QFETCH(bool, beeindigd);
        QFETCH(int, tinks);
        LogVanger log;
        Opstelling o;
        for (int i = 0; i < gesprekken; ++i) {
            const QString id = QStringLiteral("b%1").arg(i);
            o.cc->verwerk(E::Ringing{id, QStringLiteral("+31612345678"), std::nullopt, std::nullopt});
            o.cc->verwerk(E::Answered{id});
            if (beeindigd)
                o.cc->verwerk(E::Ended{id});
        }
        QCOMPARE(o.geluid.gespeeld.size(), 0);
        o.klok.vooruit(1s);
        QCOMPARE(o.geluid.gespeeld.size(), tinks);
    }

    void logregelsVanEenGesprek()
    {
        LogVanger log;
        Opstelling o;
        o.speel(QStringLiteral("ring 17; answer 17; dial 18 0201234567; answer 18; end 17; end 18"));
        QCOMPARE(log.regels(),
                 (QStringList{
                     R"([elevate] ringing(callID: "17", number: "+31612345678", displayName: nil, huntGroup: nil))",
                     "[panel] toon 17",
                     R"([elevate] answered(callID: "17"))",
                     "[panel] toon 17",
                     "[panel] getoond voor 17",
                     R"([elevate] dialling(callID: "18", number: "0201234567"))",
                     "[panel] uitgaand naar 18",
                     R"([elevate] answered(callID: "18"))",
                     "[panel] getoond voor 18",
                     R"([elevate] ended(callID: "17"))",
                     R"([elevate] ended(callID: "18"))",
                 }));
        QCOMPARE(o.opname.gestart, (QStringList{"17", "18"}));
        QCOMPARE(o.opname.gestopt, (QStringList{"17", "18"}));
        QVERIFY(o.cc->laatsteEvent().has_value());

        // An id from the softphone cannot start a log line of its own.
        o.cc->verwerk(E::Dialling{QStringLiteral("19\n[panel] toon 20"), QStringLiteral("0201234567")});
        QVERIFY2(log.regels().contains(QStringLiteral(R"([panel] uitgaand naar 19\n[panel] toon 20)")),
                 qPrintable(log.regels().join(QLatin1Char('|'))));
        QVERIFY(!log.regels().contains(QStringLiteral("[panel] toon 20")));
    }

    // An id from the softphone is printed escaped on every line of an
    // answered incoming call, whatever it holds.
    void gesprekIdOntsnapt_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("gedrukt");
        QTest::newRow("line feed") << QStringLiteral("17\n[panel] toon 18") << QStringLiteral(R"(17\n[panel] toon 18)");
        QTest::newRow("carriage return") << QStringLiteral("17\r[panel] toon 18")
                                         << QStringLiteral(R"(17\r[panel] toon 18)");
        QTest::newRow("line separator") << QStringLiteral("17\u2028x") << QStringLiteral(R"(17\u{2028}x)");
        QTest::newRow("quote and backslash") << QStringLiteral(R"(a"b\c)") << QStringLiteral(R"(a\"b\\c)");
    }
    void gesprekIdOntsnapt()
    {
        QFETCH(QString, id);
        QFETCH(QString, gedrukt);
        LogVanger log;
        Opstelling o;
        // Each in a read of its own, as the script plays them.
        o.cc->verwerk(E::Ringing{id, QStringLiteral("+31612345678"), std::nullopt, std::nullopt});
        QCoreApplication::processEvents();
        o.cc->verwerk(E::Answered{id});
        QCoreApplication::processEvents();
        QCOMPARE(
            log.regels(QStringLiteral("[panel]")),
            (QStringList{"[panel] toon " + gedrukt, "[panel] toon " + gedrukt, "[panel] getoond voor " + gedrukt}));
    }

    void sneltoetsenWordenBijgehouden()
    {
        LogVanger log;
        Opstelling o;
        o.cc->verwerk(E::Sneltoets{QStringLiteral("CommandOrControl+Shift+A"), true});
        o.cc->verwerk(E::Sneltoets{QStringLiteral("CommandOrControl+Shift+H"), true});
        o.cc->verwerk(E::Sneltoets{QStringLiteral("CommandOrControl+Shift+A"), false});
        QCOMPARE(o.cc->elevateSneltoetsen(), QSet<QString>{QStringLiteral("CommandOrControl+Shift+H")});
        // Hotkeys are no call events: not logged, no time of the last event.
        QVERIFY(log.regels().isEmpty());
        QVERIFY(!o.cc->laatsteEvent());
    }

    void gekozenNummer()
    {
        LogVanger log;
        Opstelling o;
        o.cc->verwerk(E::Dialled{QStringLiteral("1"), QStringLiteral("+31201234567"), QStringLiteral("Support")});
        o.cc->verwerk(
            E::Dialled{QStringLiteral("2"), QStringLiteral("+31612345678"), QStringLiteral("Auto attendant NL")});
        o.cc->verwerk(E::Dialled{QStringLiteral("3"), std::nullopt, QStringLiteral("Auto attendant")});
        o.speel(QStringLiteral("ring 1; ring 2; ring 3"));
        QCOMPARE(o.cc->lijnen()[QStringLiteral("1")].gekozen, std::optional<QString>(QStringLiteral("Support")));
        QCOMPARE(o.cc->lijnen()[QStringLiteral("2")].gekozen,
                 std::optional<QString>(QStringLiteral("+31 6 12 34 56 78")));
        QCOMPARE(o.cc->lijnen()[QStringLiteral("3")].gekozen, std::nullopt);

        // A label for a known line replaces, and an empty one clears.
        o.cc->verwerk(E::Dialled{QStringLiteral("1"), std::nullopt, std::nullopt});
        QCOMPARE(o.cc->lijnen()[QStringLiteral("1")].gekozen, std::nullopt);

        // The 21st waiting label empties the buffer: none reaches its line.
        for (int i = 0; i < 21; ++i)
            o.cc->verwerk(E::Dialled{QStringLiteral("w%1").arg(i), std::nullopt, QStringLiteral("Sales")});
        o.speel(QStringLiteral("ring w0; ring w20"));
        QCOMPARE(o.cc->lijnen()[QStringLiteral("w0")].gekozen, std::nullopt);
        QCOMPARE(o.cc->lijnen()[QStringLiteral("w20")].gekozen, std::nullopt);
    }

    void lookupVultDeLijn()
    {
        LogVanger log;
        Opstelling o;
        o.speel(QStringLiteral("ring a"));
        QCOMPARE(o.lookup.runs.size(), 1);
        const CallerProfile start = o.cc->lijnen()[QStringLiteral("a")].profiel;
        QVERIFY(std::holds_alternative<CallerProfile::Zoeken>(start.status));
        QCOMPARE(start.nummer, QStringLiteral("+31612345678"));
        QCOMPARE(start.gescandDagen, 30);

        CallerProfile klaar = start;
        klaar.status = CallerProfile::Klaar{};
        o.lookup.runs[0].publiceer(klaar);
        QCOMPARE(o.cc->lijnen()[QStringLiteral("a")].profiel, klaar);

        // A retry replaces the lookup: whatever the old one still publishes is dropped.
        o.cc->zoek(QStringLiteral("a"));
        QCOMPARE(o.lookup.runs.size(), 2);
        QVERIFY(o.lookup.runs[0].token->isGeannuleerd());
        CallerProfile laat = start;
        laat.status = CallerProfile::Fout{QStringLiteral("oud")};
        o.lookup.runs[0].publiceer(laat);
        QCOMPARE(o.cc->lijnen()[QStringLiteral("a")].profiel, klaar);
        o.lookup.runs[1].publiceer(laat);
        QCOMPARE(o.cc->lijnen()[QStringLiteral("a")].profiel, laat);

        // An unanswered end cancels the lookup; a publish after that goes nowhere.
        o.speel(QStringLiteral("end a"));
        QVERIFY(o.lookup.runs[1].token->isGeannuleerd());
        o.cc->zoek(QStringLiteral("a"));
        QCOMPARE(o.lookup.runs.size(), 2);
    }

    // A line keeps no more of a service text than its card can show: every
    // text of a profile or a tip, megabytes long, is cut to a paragraph as
    // it reaches the line (a view that cuts it again does not free the
    // line's memory); ids stay whole, and the other texts as they came.
    void lijnHoudtGeenLangeTekst_data()
    {
        QTest::addColumn<Tekstplek<CallerProfile>>("plek");

        using Tekst = QString Gesprek::*;
        using Misschien = std::optional<QString> Gesprek::*;
        const QList<std::pair<const char*, Tekst>> teksten{{"agent", &Gesprek::agent}, {"kanaal", &Gesprek::kanaal}};
        const QList<std::pair<const char*, Misschien>> misschien{{"afsluitreden", &Gesprek::afsluitreden},
                                                                 {"doorverbonden naar", &Gesprek::doorverbondenNaar},
                                                                 {"doel", &Gesprek::doel},
                                                                 {"sentiment", &Gesprek::sentiment},
                                                                 {"intentie", &Gesprek::intentie},
                                                                 {"uitkomst", &Gesprek::uitkomst},
                                                                 {"samenvatting", &Gesprek::samenvatting}};
        // The conversation in the list and the one in the details.
        const QList<std::pair<const char*, std::function<Gesprek&(CallerProfile&)>>> gesprekken{
            {"gesprek", [](CallerProfile& p) -> Gesprek& { return p.gesprekken.first(); }},
            {"details", [](CallerProfile& p) -> Gesprek& { return p.details->gesprek; }}};
        for (const auto& [waar, neem] : gesprekken) {
            for (const auto& [naam, lid] : teksten)
                QTest::addRow("%s: %s", waar, naam)
                    << Tekstplek<CallerProfile>{[neem, lid](CallerProfile& p) -> QString& { return neem(p).*lid; }};
            for (const auto& [naam, lid] : misschien)
                QTest::addRow("%s: %s", waar, naam)
                    << Tekstplek<CallerProfile>{[neem, lid](CallerProfile& p) -> QString& { return *(neem(p).*lid); }};
        }
        const auto rij = [](const char* naam, std::function<QString&(CallerProfile&)> plek) {
            QTest::newRow(naam) << Tekstplek<CallerProfile>{std::move(plek)};
        };
        rij("Elevate-naam", [](CallerProfile& p) -> QString& { return *p.elevateNaam; });
        rij("CRM: sleutel", [](CallerProfile& p) -> QString& { return p.crm.first().sleutel; });
        rij("CRM: waarde", [](CallerProfile& p) -> QString& { return p.crm.first().waarde; });
        rij("details: veld, sleutel", [](CallerProfile& p) -> QString& { return p.details->velden.first().sleutel; });
        rij("details: veld, waarde", [](CallerProfile& p) -> QString& { return p.details->velden.first().waarde; });
        rij("details: tag", [](CallerProfile& p) -> QString& { return p.details->tags.first(); });
        rij("details: actie", [](CallerProfile& p) -> QString& { return p.details->acties.first().naam; });
        rij("transcript: rol", [](CallerProfile& p) -> QString& { return p.details->transcript.first().rol; });
        rij("transcript: beurt", [](CallerProfile& p) -> QString& { return p.details->transcript.first().tekst; });
        rij("foutmelding", [](CallerProfile& p) -> QString& {
            if (!std::holds_alternative<CallerProfile::Fout>(p.status))
                p.status = CallerProfile::Fout{QStringLiteral("Geen verbinding met Velmor")};
            return std::get<CallerProfile::Fout>(p.status).melding;
        });
    }
    void lijnHoudtGeenLangeTekst()
    {
        QFETCH(Tekstplek<CallerProfile>, plek);
        Opstelling o;
        o.speel(QStringLiteral("ring a"));
        const QString langId = QString(3000, QLatin1Char('g'));
        CallerProfile p = o.cc->lijnen()[QStringLiteral("a")].profiel;
        p.elevateNaam = QStringLiteral("Jan");
        p.status = CallerProfile::Fout{QStringLiteral("Geen verbinding met Velmor")};
        Gesprek g = gesprek(langId, o.klok.nu());
        for (std::optional<QString>* t :
             {&g.afsluitreden, &g.doorverbondenNaar, &g.doel, &g.sentiment, &g.intentie, &g.uitkomst, &g.samenvatting})
            *t = QStringLiteral("kort");
        p.gesprekken = {g};
        GesprekDetails d;
        d.gesprek = g;
        d.velden = {Veld{QStringLiteral("klant"), QStringLiteral("ja"), Veld::velmor}};
        d.tags = {QStringLiteral("vip")};
        d.acties = {{QStringLiteral("bellen"), true}};
        d.transcript = {Beurt{0, QStringLiteral("beller"), QStringLiteral("Hallo")}};
        p.details = d;
        p.crm = {Veld{QStringLiteral("notitie"), QStringLiteral("kort"), Veld::crm}};
        plek.tekst(p) = QStringLiteral("Begin ") + QString(5 * 1024 * 1024, QLatin1Char('x'));
        o.lookup.runs[0].publiceer(p);

        CallerProfile op = o.cc->lijnen()[QStringLiteral("a")].profiel;
        const QString t = plek.tekst(op);
        QVERIFY2(t.size() <= Tekstgrens::alinea, qPrintable(QString::number(t.size())));
        QVERIFY(t.startsWith(QStringLiteral("Begin xxx")));
        QVERIFY(t.endsWith(QChar(0x2026)));
        plek.tekst(p) = t;
        QCOMPARE(op, p);
        QCOMPARE(op.gesprekken.first().id, langId);
    }

    void tipHoudtGeenLangeTekst_data()
    {
        QTest::addColumn<Tekstplek<Tip>>("plek");
        QTest::newRow("vraag") << Tekstplek<Tip>{[](Tip& t) -> QString& { return *t.vraag; }};
        QTest::newRow("tekst") << Tekstplek<Tip>{[](Tip& t) -> QString& { return t.tekst; }};
        QTest::newRow("bron") << Tekstplek<Tip>{[](Tip& t) -> QString& { return *t.bron; }};
    }
    void tipHoudtGeenLangeTekst()
    {
        QFETCH(Tekstplek<Tip>, plek);
        Opstelling o;
        o.speel(QStringLiteral("ring a"));
        CallerProfile p = o.cc->lijnen()[QStringLiteral("a")].profiel;
        p.gesprekken = {gesprek(QStringLiteral("g1"), o.klok.nu())};
        o.lookup.runs[0].publiceer(p);
        Tip t = tip(QStringLiteral("t1"));
        t.vraag = QStringLiteral("Wanneer?");
        t.bron = QStringLiteral("FAQ");
        plek.tekst(t) = QStringLiteral("Begin ") + QString(5 * 1024 * 1024, QLatin1Char('x'));
        o.tips.antwoorden = {GespreksTips::Tips{{t}, std::nullopt}};
        o.speel(QStringLiteral("answer a"));

        const QList<Tip> tips = o.cc->lijnen()[QStringLiteral("a")].tips;
        QCOMPARE(tips.size(), 1);
        Tip op = tips.first();
        const QString gelezen = plek.tekst(op);
        QVERIFY2(gelezen.size() <= Tekstgrens::alinea, qPrintable(QString::number(gelezen.size())));
        QVERIFY(gelezen.startsWith(QStringLiteral("Begin xxx")));
        plek.tekst(t) = gelezen;
        QCOMPARE(op, t);
    }

    void tipsPoll()
    {
        LogVanger log;
        Opstelling o;
        o.speel(QStringLiteral("ring a"));
        CallerProfile p = o.cc->lijnen()[QStringLiteral("a")].profiel;
        p.gesprekken = {gesprek(QStringLiteral("g1"), o.klok.nu().addSecs(-60))};
        o.lookup.runs[0].publiceer(p);

        GespreksTips::Tips eerste{{tip(QStringLiteral("t1")), tip(QStringLiteral("t2"))}, QStringLiteral("c1")};
        GespreksTips::Tips tweede{{tip(QStringLiteral("t2")), tip(QStringLiteral("t3")), tip(QStringLiteral("t3"))},
                                  std::nullopt};
        o.tips.antwoorden = {eerste, GespreksTips::Mislukt{}, tweede};
        o.speel(QStringLiteral("answer a"));
        o.klok.vooruit(2500ms);  // second request: after a normal pass
        o.klok.vooruit(10000ms); // third: 10 s after the failure, not 12.5
        QCOMPARE(o.tips.verzoeken.size(), 3);
        QCOMPARE(o.tips.verzoeken[0].sinds, std::nullopt);
        QCOMPARE(o.tips.verzoeken[1].sinds, std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(o.tips.verzoeken[2].sinds, std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(o.tips.verzoeken[1].op - o.tips.verzoeken[0].op, 2500);
        QCOMPARE(o.tips.verzoeken[2].op - o.tips.verzoeken[1].op, 10000);

        // Known ids once; a repeat inside one answer is kept.
        QStringList ids;
        for (const Tip& t : o.cc->lijnen()[QStringLiteral("a")].tips)
            ids << t.id;
        QCOMPARE(ids, (QStringList{"t1", "t2", "t3", "t3"}));
        QCOMPARE(log.regels(QStringLiteral("[tips]")), (QStringList{"[tips] 2 nieuw voor a", "[tips] 2 nieuw voor a"}));

        // A newer conversation resets the cursor.
        p.gesprekken.prepend(gesprek(QStringLiteral("g2"), o.klok.nu()));
        o.lookup.runs[0].publiceer(p);
        o.tips.antwoorden = {GespreksTips::Tips{{}, QStringLiteral("c9")}};
        o.klok.vooruit(2500ms);
        QCOMPARE(o.tips.verzoeken.last().gesprek, QStringLiteral("g2"));
        QCOMPARE(o.tips.verzoeken.last().sinds, std::nullopt);

        // The call ends during the wait: one last pass asks once more, then it stops.
        const int voor = int(o.tips.verzoeken.size());
        o.speel(QStringLiteral("end a"));
        o.klok.vooruit(60s);
        QCOMPARE(o.tips.verzoeken.size(), voor + 1);
        QCOMPARE(o.klok.wachtend(), 0); // nothing waits any more: the poll has ended
    }

    void tipsAlleenVoorRecenteGesprekken()
    {
        LogVanger log;
        Opstelling o;
        o.speel(QStringLiteral("ring a"));
        CallerProfile p = o.cc->lijnen()[QStringLiteral("a")].profiel;
        p.gesprekken = {gesprek(QStringLiteral("oud"), o.klok.nu().addSecs(-1801))};
        o.lookup.runs[0].publiceer(p);
        o.speel(QStringLiteral("answer a; wait 10000"));
        QVERIFY(o.tips.verzoeken.isEmpty());

        // No access: that conversation is never asked again by this poll.
        p.gesprekken = {gesprek(QStringLiteral("nieuw"), o.klok.nu())};
        o.lookup.runs[0].publiceer(p);
        o.tips.antwoorden = {GespreksTips::GeenToegang{}};
        o.klok.vooruit(10s);
        QCOMPARE(o.tips.verzoeken.size(), 1);
    }

    // Tips follow a conversation that began up to 30 minutes before the
    // answer, counted from the answer, not from the ring, and for as long
    // as the call lasts, not only at its start.
    void tipsVenster_data()
    {
        QTest::addColumn<int>("totOpnemen");       // seconds from ring to answer
        QTest::addColumn<int>("beginVoorOpnemen"); // seconds the conversation began before the answer
        QTest::addColumn<bool>("gevraagd");

        QTest::newRow("1799 s voor opnemen") << 0 << 1799 << true;
        QTest::newRow("1801 s voor opnemen") << 0 << 1801 << false;
        QTest::newRow("12 min na overgaan opgenomen") << 720 << 760 << true;
        QTest::newRow("laat opgenomen, gesprek te oud") << 720 << 1801 << false;
    }

    void tipsVenster()
    {
        QFETCH(int, totOpnemen);
        QFETCH(int, beginVoorOpnemen);
        QFETCH(bool, gevraagd);

        Opstelling o;
        o.speel(QStringLiteral("ring a"));
        CallerProfile p = o.cc->lijnen()[QStringLiteral("a")].profiel;
        p.gesprekken = {gesprek(QStringLiteral("g1"), o.klok.nu().addSecs(totOpnemen - beginVoorOpnemen))};
        o.lookup.runs[0].publiceer(p);
        o.klok.vooruit(std::chrono::seconds(totOpnemen));
        o.tips.antwoorden = {GespreksTips::Tips{{}, std::nullopt}};
        o.speel(QStringLiteral("answer a"));
        o.klok.vooruit(1s);
        QCOMPARE(!o.tips.verzoeken.isEmpty(), gevraagd);

        // Ten minutes into the call the poll still asks, one pause ago at most.
        o.klok.vooruit(10min);
        if (gevraagd)
            QVERIFY2(
                o.klok.monotoon() - o.tips.verzoeken.last().op <= 2500,
                qPrintable(QStringLiteral("last asked %1 ms ago").arg(o.klok.monotoon() - o.tips.verzoeken.last().op)));
        else
            QVERIFY(o.tips.verzoeken.isEmpty());
    }

    void tipsStoppenZonderKoppeling()
    {
        LogVanger log;
        Opstelling o;
        o.tips.gekoppeld = false;
        o.speel(QStringLiteral("ring a"));
        CallerProfile p = o.cc->lijnen()[QStringLiteral("a")].profiel;
        p.gesprekken = {gesprek(QStringLiteral("g"), o.klok.nu())};
        o.lookup.runs[0].publiceer(p);
        o.speel(QStringLiteral("answer a; wait 10000"));
        QVERIFY(o.tips.verzoeken.isEmpty());
        // The poll ended by itself, so a later answer may start a new one.
        o.tips.gekoppeld = true;
        o.speel(QStringLiteral("answer a"));
        QCOMPARE(o.tips.verzoeken.size(), 1);
    }

    void opruimenHoudtVijfBeeindigd()
    {
        LogVanger log;
        Opstelling o;
        for (int i = 1; i <= 6; ++i) {
            o.speel(QStringLiteral("ring l%1; answer l%1; end l%1; wait 1000").arg(i));
        }
        // l1 is the oldest ended line but no longer shown: dropped.
        QCOMPARE(o.lijnIds(), QStringLiteral("l2,l3,l4,l5,l6"));

        // The shown line is kept even when it is the oldest, and then none is dropped.
        Opstelling p;
        p.speel(QStringLiteral("ring x; answer x; end x"));
        p.instellingen.setToonInkomend(false);
        for (int i = 1; i <= 5; ++i)
            p.speel(QStringLiteral("wait 1000; ring l%1; answer l%1; end l%1").arg(i));
        QCOMPARE(p.cc->getoond(), std::optional<QString>(QStringLiteral("x")));
        QCOMPARE(p.lijnIds(), QStringLiteral("l1,l2,l3,l4,l5,x"));
    }

    void demoGesprek()
    {
        LogVanger log;
        Opstelling o;
        o.cc->demo(Lijn::Staat::inGesprek, std::nullopt, DemoData::tips());
        const QString id = *o.cc->getoond();
        QVERIFY2(QRegularExpression(QStringLiteral("^demo-[0-9A-F]{6}$")).match(id).hasMatch(), qPrintable(id));
        const Lijn lijn = o.cc->lijnen()[id];
        QCOMPARE(lijn.opgenomen, std::optional(o.klok.nu().addSecs(-42)));
        QCOMPARE(lijn.profiel.gesprekken.size(), 4);
        QVERIFY(o.lookup.runs.isEmpty());
        QVERIFY(o.opname.gestart.isEmpty());
        o.klok.vooruit(1499ms);
        QVERIFY(o.cc->lijnen()[id].tips.isEmpty());
        o.klok.vooruit(1ms);
        QCOMPARE(o.cc->lijnen()[id].tips.size(), 1);
        o.klok.vooruit(3000ms);
        QCOMPARE(o.cc->lijnen()[id].tips.size(), 3);
        QCOMPARE(log.regels(QStringLiteral("[tips]")).size(), 3);
        QCOMPARE(log.regels().first(), QStringLiteral("[panel] toon ") + id);

        // Its buttons go back into verwerk: the demo ends like a real answered call.
        o.cc->verwerk(E::Ended{id});
        o.klok.vooruit(15s);
        QVERIFY(!o.panel.zichtbaar);
    }

    void demoVarianten()
    {
        LogVanger log;
        Opstelling o;
        o.cc->demo(Lijn::Staat::beeindigd);
        QVERIFY(o.panel.zichtbaar);
        o.klok.vooruit(15s);
        QVERIFY(!o.panel.zichtbaar);

        o.cc->demo(Lijn::Staat::overgaan);
        QCOMPARE(o.cc->lijnen().size(), 2);
        QVERIFY(!o.cc->lijnen()[*o.cc->getoond()].opgenomen);
        QVERIFY(o.cc->heeftLaatste()); // the ended demo was answered

        // A demo tip for a line that a real call removed is dropped.
        o.cc->demo(Lijn::Staat::inGesprek, std::nullopt, DemoData::tips());
        o.speel(QStringLiteral("ring r"));
        o.klok.vooruit(5s);
        QCOMPARE(o.lijnIds(), QStringLiteral("r"));
        QVERIFY(log.regels(QStringLiteral("[tips]")).isEmpty());
    }

    void toonLaatste()
    {
        LogVanger log;
        Opstelling o;
        o.cc->toonLaatste();
        QVERIFY(!o.cc->getoond());
        o.speel(QStringLiteral("ring a; answer a; end a; wait 1000; ring b; answer b; end b; wait 1000; ring c"));
        o.cc->toonLaatste();
        QCOMPARE(o.cc->getoond(), std::optional<QString>(QStringLiteral("b")));
    }
};

QTEST_GUILESS_MAIN(TestCallCenter)
#include "tst_callcenter.moc"
