/*
 * Checks the rules that turn a call line, its caller profile and its conversations into what the
 * card shows, and the list model that holds the tips. Most tests come in pairs: a function ending
 * in _data fills a table of named rows, and Qt Test then runs its partner once per row, which
 * builds the input with the small helpers above the class and compares the result. Nested results
 * such as badges, model rows and row signals are first flattened to strings or string lists, so
 * that a failure prints readable text. Time comes from one fixed moment handed to the rules, so
 * outcomes do not depend on the day the tests run.
 */
#include "card/KaartRegels.h"
#include "card/TipLijst.h"
#include "theme/Symbolen.h"

#include "GesprekDataHulp.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fixed "now" for the rules that take one. It is 14:00 UTC, which is 15:00 in Amsterdam on
// this date. The rows with absolute dates further on were counted from this day, so moving it
// changes their expected texts.
const QDateTime nu(QDate(2025, 3, 12), QTime(14, 0), QTimeZone::utc());

// The barest conversation: an agent and a start one minute before now. Outcome, mood, transfer and
// duration stay unset, which is what the "no badges" row relies on, so a default added here would
// show up in many expectations.
Gesprek gesprek(const QString& id = QStringLiteral("g1"))
{
    Gesprek g;
    g.id = id;
    g.agent = QStringLiteral("Receptie");
    g.begin = nu.addSecs(-60);
    return g;
}

// "tekst/icon/toon" per badge, joined with " | ".
QString beschrijf(const QList<KaartBadge>& badges)
{
    QStringList uit;
    // The tone is written as its enum key, so a mismatch reads "groen" against "rood" instead of
    // two numbers. A badge without an icon leaves its middle part empty, as in "#vip//neutraal".
    for (const KaartBadge& b : badges)
        uit << QStringLiteral("%1/%2/%3")
                   .arg(b.tekst, b.icon, QString::fromLatin1(QMetaEnum::fromType<Toon::Waarde>().valueToKey(b.toon)));
    return uit.join(QStringLiteral(" | "));
}

// The text follows from the id, so building the same id again gives the same id and text. That
// lets two calls of tips() stand for one list that has grown.
Tip tip(const QString& id) { return Tip{.id = id, .tekst = QStringLiteral("tip ") + id}; }

// Oldest first, with ids "1" up to the count. tips(7) is therefore tips(6) with one newer tip at
// the end, while the model shows them the other way round, newest on top.
QList<Tip> tips(int aantal)
{
    QList<Tip> lijst;
    for (int i = 1; i <= aantal; ++i)
        lijst.append(tip(QString::number(i)));
    return lijst;
}

// The ids of the model's rows, top to bottom.
QStringList rijen(const TipLijst& lijst)
{
    QStringList ids;
    // Reads through rowCount() and data() with the tip role, the way a view would, so the order
    // checked is the order shown.
    for (int r = 0; r < lijst.rowCount(); ++r)
        ids << lijst.data(lijst.index(r), TipLijst::tipRol).value<Tip>().id;
    return ids;
}

// Wraps a profile in a line with a fixed number. That number comes back in the copied text in its
// spaced form, so changing it here breaks those rows.
Lijn lijnMet(const CallerProfile& profiel, bool uitgaand = false)
{
    Lijn l;
    l.id = QStringLiteral("1");
    l.nummer = QStringLiteral("+31612345678");
    l.uitgaand = uitgaand;
    l.profiel = profiel;
    return l;
}

// Lets a table row name a status by a plain string. A name not listed here falls through to "not
// linked", which is how the row "nietGekoppeld" gets its status; a misspelt name would end up
// there too.
CallerProfile::Status status(const QString& naam)
{
    if (naam == QLatin1String("zoeken"))
        return CallerProfile::Zoeken{};
    if (naam == QLatin1String("klaar"))
        return CallerProfile::Klaar{};
    if (naam == QLatin1String("fout"))
        return CallerProfile::Fout{QStringLiteral("Geen verbinding met Velmor")};
    return CallerProfile::NietGekoppeld{};
}

} // namespace

// What the card's sections show, decided from the line: badges, tips,
// quotes, times and dates, fields, notices and the footer.
class TestKaartRegels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badges_data()
    {
        QTest::addColumn<Gesprek>("g");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("badges");

        // Sets the four sources of a badge at once, to fix their order: goal, mood, transfer,
        // duration, and after those the tags in the order given.
        Gesprek alles = gesprek();
        alles.doel = QStringLiteral("ja");
        alles.sentiment = QStringLiteral("positief");
        alles.doorverbondenNaar = QStringLiteral("Sales");
        alles.duur = 59;
        QTest::newRow("all four, then the tags in order")
            << alles << QStringList{"vip", "terugbellen"}
            << "Doel bereikt/checkmark/groen | Positief/face.smiling/groen | "
               "Doorverbonden/arrow.triangle.branch/neutraal | 0:59/clock/neutraal | #vip//neutraal | "
               "#terugbellen//neutraal";

        // Starts from the bare conversation and lets the row change one field, so the single badge
        // expected can come from that field alone.
        const auto met = [](auto zet) {
            Gesprek g = gesprek();
            zet(g);
            return g;
        };
        QTest::newRow("nothing known: no badges") << gesprek() << QStringList() << "";
        QTest::newRow("partly helped") << met([](Gesprek& g) { g.doel = QStringLiteral("deels"); }) << QStringList()
                                       << "Deels geholpen/circle.lefthalf.filled/geel";
        QTest::newRow("not helped") << met([](Gesprek& g) { g.doel = QStringLiteral("nee"); }) << QStringList()
                                    << "Niet geholpen/xmark/rood";
        // The goal is matched exactly, capitals included. A value that is set but not recognised
        // still gives a grey badge, unlike an unset one, which gives none.
        QTest::newRow("\"Ja\" is not \"ja\"") << met([](Gesprek& g) { g.doel = QStringLiteral("Ja"); }) << QStringList()
                                              << "Doel onbekend/circle.lefthalf.filled/grijs";
        QTest::newRow("very positive") << met([](Gesprek& g) { g.sentiment = QStringLiteral("zeer positief"); })
                                       << QStringList() << "Zeer positief/face.smiling/groen";
        QTest::newRow("slightly negative") << met([](Gesprek& g) { g.sentiment = QStringLiteral("licht negatief"); })
                                           << QStringList() << "Licht negatief/cloud.rain/rood";
        QTest::newRow("neutral") << met([](Gesprek& g) { g.sentiment = QStringLiteral("neutraal"); }) << QStringList()
                                 << "Neutraal/minus.circle/grijs";
        // The mood is matched without regard to capitals, yet shown as it came: only the first
        // letter is raised, and the rest is not lowered.
        QTest::newRow("capitals stay, the test ignores them")
            << met([](Gesprek& g) { g.sentiment = QStringLiteral("NEGATIEF"); }) << QStringList()
            << "NEGATIEF/cloud.rain/rood";
        // The mood is searched for words rather than compared whole, so one text can match both
        // ways. The positive word wins, even when the negative one stands first.
        QTest::newRow("positive and negative counts as positive")
            << met([](Gesprek& g) { g.sentiment = QStringLiteral("negatief, later positief"); }) << QStringList()
            << "Negatief, later positief/face.smiling/groen";
        // No transfer target is set here: the end reason alone is enough for the badge.
        QTest::newRow("transferred by its end reason")
            << met([](Gesprek& g) { g.afsluitreden = QStringLiteral("Transferred"); }) << QStringList()
            << "Doorverbonden/arrow.triangle.branch/neutraal";
        // 3725 seconds is 1 hour, 2 minutes and 5 seconds. From an hour on, the minutes get two
        // digits as well, where the shorter 59 seconds gives "0:59".
        QTest::newRow("an hour and more")
            << met([](Gesprek& g) { g.duur = 3725; }) << QStringList() << "1:02:05/clock/neutraal";
    }
    void badges()
    {
        // QFETCH finds a column by the variable's name and requires the same type as in addColumn.
        // Renaming one side compiles but fails when the test runs.
        QFETCH(Gesprek, g);
        QFETCH(QStringList, tags);
        QFETCH(QString, badges);
        const QList<KaartBadge> uit = KaartRegels::badges(g, tags);
        QCOMPARE(beschrijf(uit), badges);
        // Tag badges have no icon and are skipped. An icon that is named must have a glyph in the
        // symbol table, and the failure message tells which one has not.
        for (const KaartBadge& b : uit)
            QVERIFY2(b.icon.isEmpty() || Symbolen::glyph(b.icon), qPrintable(b.icon));
    }

    // The kinds of tips, with symbols the icon font has.
    void tipSoorten()
    {
        const QList<std::tuple<Tip::Soort, QString, Toon::Waarde>> soorten = {
            {Tip::Soort::antwoord, QStringLiteral("Antwoord"), Toon::groen},
            {Tip::Soort::info, QStringLiteral("Info"), Toon::oranje},
            {Tip::Soort::letOp, QStringLiteral("Let op"), Toon::geel},
        };
        // Label, tone and icon are asked for separately by the card's rules, so each kind is
        // checked on all three. The tone comes back as an int, hence the cast on the expected
        // side.
        for (const auto& [soort, label, toon] : soorten) {
            QCOMPARE(KaartRegels::tipLabel(soort), label);
            QCOMPARE(KaartRegels::tipToon(soort), int(toon));
            QVERIFY(Symbolen::glyph(KaartRegels::tipIcon(soort)));
        }
    }

    void tipsLijst_data()
    {
        QTest::addColumn<int>("aantal");
        QTest::addColumn<bool>("alle");
        QTest::addColumn<QStringList>("getoond");
        QTest::addColumn<QString>("link");

        // Five is the most that fits folded, so the link starts at six. It counts all tips, not
        // the hidden ones: six tips give "Alle 6 tips" though one is out of sight. Unfolded, the
        // same link offers the way back.
        QTest::newRow("five: all, no link") << 5 << false << QStringList{"5", "4", "3", "2", "1"} << "";
        QTest::newRow("six: the newest five") << 6 << false << QStringList{"6", "5", "4", "3", "2"} << "Alle 6 tips";
        QTest::newRow("seven") << 7 << false << QStringList{"7", "6", "5", "4", "3"} << "Alle 7 tips";
        QTest::newRow("six unfolded") << 6 << true << QStringList{"6", "5", "4", "3", "2", "1"} << "Minder tonen";
    }
    void tipsLijst()
    {
        QFETCH(int, aantal);
        QFETCH(bool, alle);
        QFETCH(QStringList, getoond);
        QFETCH(QString, link);
        TipLijst lijst(KaartRegels::tipsKort);
        lijst.zet(tips(aantal), alle);
        QCOMPARE(rijen(lijst), getoond);
        // The link is worked out apart from the model, from the count and the limit. Both must get
        // the same limit, or the link would announce tips that already show, or stay away while
        // some are hidden.
        QCOMPARE(KaartRegels::meerLink(aantal, KaartRegels::tipsKort, alle, QStringLiteral("tips")), link);
    }

    // Tips arrive one by one, and the list folds out and in: rows come and
    // go where they belong, never by a reset, so new ones slide in at the top.
    void tipsKomenBinnenZonderReset()
    {
        TipLijst lijst(KaartRegels::tipsKort);
        // The spies are attached before the first tips go in, so the filling of the empty list is
        // watched too. The reset spy is not cleared along the way: it counts over all the steps up
        // to the last one.
        QSignalSpy reset(&lijst, &QAbstractItemModel::modelReset);
        QSignalSpy erbij(&lijst, &QAbstractItemModel::rowsInserted);
        QSignalSpy eraf(&lijst, &QAbstractItemModel::rowsRemoved);
        // Writes each signal as "first-last". Argument 0 of the row signals is the parent index, 1
        // and 2 are the first and last row, both included, so a single row at the top reads "0-0".
        const auto plek = [](const QSignalSpy& spy) {
            QStringList uit;
            for (const auto& a : spy)
                uit << QStringLiteral("%1-%2").arg(a.at(1).toInt()).arg(a.at(2).toInt());
            return uit.join(QLatin1Char(' '));
        };

        // Each round hands over the whole list again with one tip more. Five separate inserts at
        // row 0 show that the model works out the difference itself, and that the first tip into
        // an empty list is an insert as well.
        for (int n = 1; n <= 5; ++n)
            lijst.zet(tips(n), false);
        QCOMPARE(plek(erbij), QStringLiteral("0-0 0-0 0-0 0-0 0-0"));

        // The sixth comes in at the top; the oldest of the five leaves.
        erbij.clear();
        lijst.zet(tips(6), false);
        // Row 4 is the place of tip 1 in the list 5, 4, 3, 2, 1, before tip 6 is in. The removal
        // thus goes first; after the insert the same tip would have been at row 5.
        QCOMPARE(plek(eraf), QStringLiteral("4-4"));
        QCOMPARE(plek(erbij), QStringLiteral("0-0"));
        QCOMPARE(rijen(lijst), (QStringList{"6", "5", "4", "3", "2"}));

        // Unfolded, the oldest comes back at the bottom; folded, it goes again.
        erbij.clear();
        eraf.clear();
        lijst.zet(tips(6), true);
        // Same tips, other fold state: the five rows on show stay, and tip 1 is added as row 5,
        // below them.
        QCOMPARE(plek(erbij), QStringLiteral("5-5"));
        lijst.zet(tips(6), false);
        QCOMPARE(plek(eraf), QStringLiteral("5-5"));

        // Unfolded, a new one simply comes on top.
        lijst.zet(tips(6), true);
        // Cleared after unfolding, because that step inserts a row of its own which would
        // otherwise be counted with the new tip.
        erbij.clear();
        eraf.clear();
        lijst.zet(tips(7), true);
        QCOMPARE(plek(erbij), QStringLiteral("0-0"));
        QCOMPARE(eraf.count(), 0);
        QCOMPARE(rijen(lijst), (QStringList{"7", "6", "5", "4", "3", "2", "1"}));

        // Two new ones at once, folded: both on top, two old ones off.
        lijst.zet(tips(7), false);
        erbij.clear();
        eraf.clear();
        lijst.zet(tips(9), false);
        // The list was 7, 6, 5, 4, 3. Tips 4 and 3 leave as one range, rows 3 to 4, and then 9 and
        // 8 come in as one range, rows 0 to 1. Up to here the reset spy must have stayed at zero.
        QCOMPARE(plek(eraf), QStringLiteral("3-4"));
        QCOMPARE(plek(erbij), QStringLiteral("0-1"));
        QCOMPARE(rijen(lijst), (QStringList{"9", "8", "7", "6", "5"}));
        QCOMPARE(reset.count(), 0);

        // Another line's tips altogether.
        lijst.zet(tips(2), false);
        // The rows on show were 9 to 5, and none of them is among the new tips 1 and 2. With
        // nothing to keep, a single reset is expected instead of inserts and removals.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rijen(lijst), (QStringList{"2", "1"}));
    }

    // One answer may hold a tip id twice: both are rows of their own.
    void tweeTipsMetEenId()
    {
        TipLijst lijst(KaartRegels::tipsKort);
        // The two tips share their id and differ only in text, so the text is what tells which of
        // them became which row.
        QList<Tip> dubbel = {tip(QStringLiteral("a")), tip(QStringLiteral("a"))};
        dubbel[1].tekst = QStringLiteral("de tweede");
        lijst.zet(dubbel, false);
        QCOMPARE(lijst.rowCount(), 2);
        QCOMPARE(lijst.data(lijst.index(0), TipLijst::tipRol).value<Tip>().tekst, QStringLiteral("de tweede"));
        // The sequence number counts from the oldest tip, so the top row has 1 and the bottom row
        // 0. It tells apart two rows whose ids are the same.
        QCOMPARE(lijst.data(lijst.index(0), TipLijst::volgnummerRol).toInt(), 1);
        QCOMPARE(lijst.data(lijst.index(1), TipLijst::volgnummerRol).toInt(), 0);
        // A third tip with the same id. The model must still see two known rows and one new one,
        // and grow without a reset, although the id alone does not say which is which.
        dubbel.append(tip(QStringLiteral("a")));
        QSignalSpy reset(&lijst, &QAbstractItemModel::modelReset);
        lijst.zet(dubbel, false);
        QCOMPARE(lijst.rowCount(), 3);
        QCOMPARE(reset.count(), 0);
    }

    void aiKop_data()
    {
        QTest::addColumn<qint64>("geleden");
        QTest::addColumn<QString>("kop");
        // The border is half an hour: 1799 seconds still counts as just spoken, 1800 no longer
        // does. The casts are needed because a row's value must have exactly the column's type,
        // and a plain 1799 would be an int.
        QTest::newRow("1799 s") << qint64(1799) << "Net gesproken met Receptie";
        QTest::newRow("1800 s") << qint64(1800) << "Laatste gesprek met Receptie";
        QTest::newRow("in the future") << qint64(-600) << "Net gesproken met Receptie";
    }
    void aiKop()
    {
        QFETCH(qint64, geleden);
        QFETCH(QString, kop);
        Gesprek g = gesprek();
        // A negative number of seconds puts the start after now, as when two clocks differ. Such a
        // conversation counts as recent.
        g.begin = nu.addSecs(-geleden);
        QCOMPARE(KaartRegels::aiKop(g, nu), kop);
    }

    void relatieveTijd_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("tekst");
        // Seconds before now; a negative number gives a moment in the future, which reads "nu"
        // just like the present second.
        const auto s = [](qint64 seconden) { return nu.addSecs(-seconden); };
        QTest::newRow("in the future") << s(-3600) << "nu";
        QTest::newRow("this very second") << s(0) << "nu";
        QTest::newRow("one second") << s(1) << "1 seconde geleden";
        QTest::newRow("45 seconds") << s(45) << "45 seconden geleden";
        QTest::newRow("one minute") << s(60) << "1 minuut geleden";
        // 5 minutes and 20 seconds: what is left over is dropped, not rounded up.
        QTest::newRow("five minutes") << s(5 * 60 + 20) << "5 minuten geleden";
        QTest::newRow("an hour") << s(3600) << "1 uur geleden";
        // 23 hours before now is 16:00 the day before in Amsterdam, and still it is told in hours.
        // "Gisteren" has to wait until the hours are used up, as in the next row with 25.
        QTest::newRow("23 hours") << s(23 * 3600) << "23 uur geleden";
        QTest::newRow("25 hours") << s(25 * 3600) << "gisteren";
        QTest::newRow("two days") << s(2 * 86400) << "eergisteren";
        QTest::newRow("three days") << s(3 * 86400) << "3 dagen geleden";
        QTest::newRow("eight days") << s(8 * 86400) << "vorige week";
        // From days on, the larger unit is rounded down too: 15 days is two full weeks, where 8
        // days has its own wording for a single one. Months and years follow the same pattern, one
        // with a word of its own and more with a number.
        QTest::newRow("15 days") << s(15 * 86400) << "2 weken geleden";
        QTest::newRow("a month and a bit") << s(33 * 86400) << "vorige maand";
        QTest::newRow("three months") << QDateTime(QDate(2024, 12, 1), QTime(9, 0), QTimeZone::utc())
                                      << "3 maanden geleden";
        QTest::newRow("a year") << QDateTime(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc()) << "vorig jaar";
        QTest::newRow("years") << QDateTime(QDate(2021, 1, 1), QTime(9, 0), QTimeZone::utc()) << "4 jaar geleden";
        // An invalid date, as for a conversation without a start, must give the text for now and
        // not a huge age.
        QTest::newRow("no time at all") << QDateTime() << "nu";
    }
    void relatieveTijd()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, tekst);
        QCOMPARE(KaartRegels::relatieveTijd(moment, nu, QTimeZone("Europe/Amsterdam")), tekst);
    }

    // Dutch months whatever the system's language, on the user's own day.
    void korteDatum()
    {
        // A QLocale made without arguments is a copy of the current default. It is kept so that
        // the default can be set to American English for this test, where month names taken from
        // the default would come out English.
        const QLocale voor;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QTimeZone amsterdam("Europe/Amsterdam");
        QCOMPARE(KaartRegels::korteDatum(QDateTime(QDate(2025, 3, 12), QTime(9, 0), amsterdam), amsterdam),
                 QStringLiteral("12 mrt."));
        QCOMPARE(KaartRegels::korteDatum(QDateTime(QDate(2025, 5, 3), QTime(9, 0), amsterdam), amsterdam),
                 QStringLiteral("3 mei"));
        // 23:30 UTC is already the next day in Amsterdam.
        QCOMPARE(KaartRegels::korteDatum(QDateTime(QDate(2025, 10, 31), QTime(23, 30), QTimeZone::utc()), amsterdam),
                 QStringLiteral("1 nov."));
        // The default locale belongs to the whole process, so it is put back for the tests that
        // run after this one.
        QLocale::setDefault(voor);
    }

    void bellerCitaten_data()
    {
        QTest::addColumn<QStringList>("rollen");
        QTest::addColumn<QStringList>("citaten");
        // The caller speaks in turns 1, 3 and 4. The last two are kept, oldest first, so the
        // result is 3 and 4, not 4 and 3.
        QTest::newRow("the last two of the caller's, in order")
            << QStringList{"agent", "beller", "agent", "beller", "beller"} << QStringList{"3", "4"};
        QTest::newRow("one") << QStringList{"agent", "beller"} << QStringList{"1"};
        QTest::newRow("\"Beller\" is not the caller") << QStringList{"Beller", "agent"} << QStringList();
        QTest::newRow("no turns") << QStringList() << QStringList();
    }
    void bellerCitaten()
    {
        QFETCH(QStringList, rollen);
        QFETCH(QStringList, citaten);
        CallerProfile p;
        // Checked while the profile has no details at all, which is not the same as details with
        // an empty transcript; both give no quotes.
        QCOMPARE(KaartRegels::bellerCitaten(p), QStringList());
        p.details = GesprekDetails{};
        // Each turn's text is its own position, so the expected list names exactly which turns
        // were picked.
        for (int i = 0; i < rollen.size(); ++i)
            p.details->transcript.append(Beurt{i, rollen.at(i), QString::number(i)});
        QCOMPARE(KaartRegels::bellerCitaten(p), citaten);
    }

    void veldLabel_data()
    {
        QTest::addColumn<QString>("sleutel");
        QTest::addColumn<QString>("label");
        QTest::newRow("underscores") << "klant_nummer"
                                     << "Klant nummer";
        // The outer underscores become blanks first and are then trimmed, so the capital lands on
        // the x and not on a blank.
        QTest::newRow("trimmed") << "_x_"
                                 << "X";
        QTest::newRow("the rest as it was") << "volledige_naam_KvK"
                                            << "Volledige naam KvK";
        // The capital must work beyond plain ASCII: é becomes É, and the second é stays small.
        QTest::newRow("an accent first") << "éénmalig"
                                         << "Éénmalig";
        QTest::newRow("nothing") << ""
                                 << "";
    }
    void veldLabel()
    {
        QFETCH(QString, sleutel);
        QFETCH(QString, label);
        QCOMPARE(KaartRegels::veldLabel(sleutel), label);
    }

    // The tiles leave out the name, the organisation and the CRM link
    // itself, and say where the fields come from.
    void velden()
    {
        const QString link = QStringLiteral("https://app.hubspot.com/contacts/1/record/0-1/2");
        CallerProfile p;
        p.crm = {
            Veld{QStringLiteral("naam"), QStringLiteral("Jan de Boer"), Veld::crm},
            Veld{QStringLiteral("bedrijf"), QStringLiteral("Boer B.V."), Veld::crm},
            Veld{QStringLiteral("crm_link"), link, Veld::crm},
            Veld{QStringLiteral("klant_nummer"), QStringLiteral("12345"), Veld::crm},
        };
        p.details = GesprekDetails{};
        // The first field repeats the caller's name under another key and drops out. The second
        // holds the same address as the CRM link but under its own key, and stays.
        p.details->velden = {
            Veld{QStringLiteral("contactpersoon"), QStringLiteral("Jan de Boer"), Veld::velmor},
            Veld{QStringLiteral("website"), link, Veld::velmor},
        };
        QStringList over;
        for (const Veld& v : KaartRegels::velden(p))
            over << v.sleutel;
        QCOMPARE(over, (QStringList{"klant_nummer", "website"}));
        QCOMPARE(KaartRegels::veldenRechts(p), QStringLiteral("CRM en gesprek"));
        // With the CRM fields gone only the conversation is left as a source, so the caption
        // changes with what the profile holds.
        p.crm.clear();
        QCOMPARE(KaartRegels::veldenRechts(p), QStringLiteral("Uit het gesprek"));

        // The softphone's name counts when the fields have none.
        CallerProfile q;
        q.elevateNaam = QStringLiteral("Piet");
        q.crm = {Veld{QStringLiteral("contact"), QStringLiteral("Piet"), Veld::crm}};
        QVERIFY(KaartRegels::velden(q).isEmpty());

        // Four fields fit folded, so the link begins at the fifth. The noun is passed in, which
        // lets tips and fields share one function.
        QCOMPARE(KaartRegels::meerLink(4, KaartRegels::veldenKort, false, QStringLiteral("velden")), QString());
        QCOMPARE(KaartRegels::meerLink(5, KaartRegels::veldenKort, false, QStringLiteral("velden")),
                 QStringLiteral("Alle 5 velden"));
    }

    void eerderRechts()
    {
        CallerProfile p = {};
        p.gesprekken = {gesprek("1"), gesprek("2"), gesprek("3"), gesprek("4")};
        QCOMPARE(KaartRegels::eerderRechts(p), QStringLiteral("4× in 30 dagen"));
    }

    void melding_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("crm");
        QTest::addColumn<bool>("uitgaand");
        // The kind of notice is stored as an int, which a table column takes without further
        // registration and which the test compares with a cast.
        QTest::addColumn<int>("melding");
        QTest::addColumn<QString>("tekst");
        using M = KaartRegels::Melding;
        QTest::newRow("searching") << "zoeken" << false << false << int(M::geen) << "";
        QTest::newRow("nothing found")
            << "klaar" << false << false << int(M::nietsGevonden)
            << "Geen gesprekken met Velmor van dit nummer in de laatste 14 dagen. Waarschijnlijk een nieuwe beller "
               "of een direct gesprek.";
        QTest::newRow("nothing found, outgoing") << "klaar" << false << true << int(M::nietsGevonden)
                                                 << "Dit nummer heeft de laatste 14 dagen niet met Velmor gesproken.";
        // After a finished search, CRM fields are enough to keep the "nothing found" notice away.
        // A failed search is different: the last row has the same fields and still shows its
        // error.
        QTest::newRow("CRM fields, no conversations") << "klaar" << true << false << int(M::geen) << "";
        QTest::newRow("not linked") << "nietGekoppeld" << false << false << int(M::koppel) << "";
        QTest::newRow("failed, fields and all")
            << "fout" << true << false << int(M::fout) << "Geen verbinding met Velmor";
    }
    void melding()
    {
        QFETCH(QString, status);
        QFETCH(bool, crm);
        QFETCH(bool, uitgaand);
        QFETCH(int, melding);
        QFETCH(QString, tekst);
        CallerProfile p;
        // The leading colons are needed: the fetched string has the same name as the helper and
        // hides it in this function.
        p.status = ::status(status);
        // These days end up in the "nothing found" texts, so the 14 there comes from the profile.
        p.gescandDagen = 14;
        if (crm)
            p.crm = {Veld{QStringLiteral("klant"), QStringLiteral("K-1"), Veld::crm}};
        const Lijn lijn = lijnMet(p, uitgaand);
        QCOMPARE(int(KaartRegels::melding(lijn)), melding);
        QCOMPARE(KaartRegels::meldingTekst(lijn), tekst);
    }

    // In the first column an empty id means no conversation at all, and "-" means a conversation
    // whose id is empty. Both must lead to the dashboard, but by different routes.
    void voet_data()
    {
        QTest::addColumn<QString>("gesprekId");
        QTest::addColumn<QString>("crmLink");
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("crmHulp");
        QTest::newRow("a conversation: its page; the CRM's host") << "g 1"
                                                                  << "https://app.hubspot.com/contacts/1/record/0-1/2"
                                                                  << "https://app.velmor.nl/usage?session=g%201"
                                                                  << "app.hubspot.com";
        QTest::newRow("no conversation: the dashboard") << ""
                                                        << ""
                                                        << "https://app.velmor.nl/usage"
                                                        << "";
        QTest::newRow("a conversation without a page: the dashboard") << "-"
                                                                      << ""
                                                                      << "https://app.velmor.nl/usage"
                                                                      << "";
        // Without a scheme the host cannot be told from the path, so the rule gives no address and
        // the button has no text. The link to the conversation itself is not affected.
        QTest::newRow("a link without a scheme: no CRM button") << "g1"
                                                                << "app.hubspot.com/contacts/1/record/0-1/2"
                                                                << "https://app.velmor.nl/usage?session=g1"
                                                                << "";
    }
    void voet()
    {
        QFETCH(QString, gesprekId);
        QFETCH(QString, crmLink);
        QFETCH(QString, adres);
        QFETCH(QString, crmHulp);
        CallerProfile p;
        p.status = CallerProfile::Klaar{};
        if (!gesprekId.isEmpty())
            p.gesprekken = {gesprek(gesprekId == QLatin1String("-") ? QString() : gesprekId)};
        if (!crmLink.isEmpty())
            p.crm = {Veld{QStringLiteral("crm_link"), crmLink, Veld::crm}};
        // Fully encoded, because the default form of toString would show the blank in "g 1" again
        // instead of %20.
        QCOMPARE(KaartRegels::gesprekAdres(p.laatste()).toString(QUrl::FullyEncoded), adres);
        const auto crm = KaartRegels::crmAdres(p);
        QCOMPARE(crm ? KaartRegels::crmHulp(*crm) : QString(), crmHulp);
    }

    void kopieerTekst_data()
    {
        QTest::addColumn<QString>("naam");
        QTest::addColumn<QString>("intentie");
        QTest::addColumn<QString>("samenvatting");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("four lines") << "Jan"
                                    << "Adreswijziging"
                                    << "Jan is verhuisd."
                                    << "Jan\n+31 6 12 34 56 78\nAdreswijziging\nJan is verhuisd.";
        // Parts that are missing leave no blank line behind. The number is always there, as the
        // helper sets it, and is written in groups.
        QTest::newRow("two lines") << ""
                                   << ""
                                   << "Jan is verhuisd."
                                   << "+31 6 12 34 56 78\nJan is verhuisd.";
        // The summary decides: without one there is nothing to copy, even though name, number and
        // intent are known. "(niets)" stands for the empty optional, which sets it apart from an
        // empty text.
        QTest::newRow("no summary: nothing to copy") << "Jan"
                                                     << "Adreswijziging"
                                                     << ""
                                                     << "(niets)";
    }
    void kopieerTekst()
    {
        QFETCH(QString, naam);
        QFETCH(QString, intentie);
        QFETCH(QString, samenvatting);
        QFETCH(QString, tekst);
        CallerProfile p;
        Gesprek g = gesprek();
        if (!intentie.isEmpty())
            g.intentie = intentie;
        if (!samenvatting.isEmpty())
            g.samenvatting = samenvatting;
        p.gesprekken = {g};
        if (!naam.isEmpty())
            p.crm = {Veld{QStringLiteral("naam"), naam, Veld::crm}};
        QCOMPARE(KaartRegels::kopieerTekst(lijnMet(p)).value_or(QStringLiteral("(niets)")), tekst);
    }

    void historieRij_data()
    {
        QTest::addColumn<QString>("intentie");
        QTest::addColumn<QString>("uitkomst");
        QTest::addColumn<QString>("reden");
        QTest::addColumn<QString>("doel");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<int>("toon");
        // The title takes the first that is set of intent, outcome, end reason and the word
        // "Gesprek". The line below it is the agent with the outcome, if there is one; the end
        // reason does not appear there.
        QTest::newRow("intent first") << "Factuur"
                                      << "Teruggebeld"
                                      << "user_hangup"
                                      << "ja"
                                      << "Factuur"
                                      << "Receptie · Teruggebeld" << int(Toon::groen);
        QTest::newRow("the outcome as the title too") << ""
                                                      << "Teruggebeld"
                                                      << ""
                                                      << "nee"
                                                      << "Teruggebeld"
                                                      << "Receptie · Teruggebeld" << int(Toon::rood);
        QTest::newRow("the end reason") << ""
                                        << ""
                                        << "user_hangup"
                                        << "deels"
                                        << "user_hangup"
                                        << "Receptie" << int(Toon::geel);
        // The goal is matched exactly here too, but an unknown value gives the neutral tone, where
        // the badge for the same value uses grey.
        QTest::newRow("nothing: \"Gesprek\"; \"Ja\" is grey") << ""
                                                              << ""
                                                              << ""
                                                              << "Ja"
                                                              << "Gesprek"
                                                              << "Receptie" << int(Toon::neutraal);
    }
    void historieRij()
    {
        QFETCH(QString, intentie);
        QFETCH(QString, uitkomst);
        QFETCH(QString, reden);
        QFETCH(QString, doel);
        QFETCH(QString, titel);
        QFETCH(QString, sub);
        QFETCH(int, toon);
        Gesprek g = gesprek();
        // Leaves the optional unset for an empty text. An optional holding an empty string would
        // be another case, and not the one these rows describe.
        const auto zet = [](std::optional<QString>& veld, const QString& tekst) {
            if (!tekst.isEmpty())
                veld = tekst;
        };
        zet(g.intentie, intentie);
        zet(g.uitkomst, uitkomst);
        zet(g.afsluitreden, reden);
        zet(g.doel, doel);
        QCOMPARE(KaartRegels::historieTitel(g), titel);
        QCOMPARE(KaartRegels::historieSub(g), sub);
        QCOMPARE(KaartRegels::historieToon(g), toon);
    }

    void spreker_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("beller");
        QTest::newRow("the caller") << "beller"
                                    << "Beller" << true;
        // The label puts a capital on the word, so both spellings read the same on the card.
        // Whether it is the caller is decided on the raw role, where capitals do count.
        QTest::newRow("\"Beller\" is another speaker") << "Beller"
                                                       << "Beller" << false;
        QTest::newRow("the agent") << "agent"
                                   << "Agent" << false;
        QTest::newRow("every word") << "AI AGENT twee"
                                    << "Ai Agent Twee" << false;
    }
    void spreker()
    {
        QFETCH(QString, rol);
        QFETCH(QString, label);
        QFETCH(bool, beller);
        const Beurt b{0, rol, QStringLiteral("…")};
        QCOMPARE(KaartRegels::spreker(b), label);
        QCOMPARE(KaartRegels::isBeller(b), beller);
    }

    void ingekort_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("verwacht");
        QTest::newRow("fits") << u"Klant"_s << u"Klant"_s;
        QTest::newRow("just fits") << u"abcdefghij"_s << u"abcdefghij"_s;
        // The limit of 10 includes the dots: of 11 letters, 9 stay and the ellipsis is the tenth.
        QTest::newRow("one too many") << u"abcdefghijk"_s << u"abcdefghi\u2026"_s;
        QTest::newRow("no blank before the dots") << u"abcdefgh jk"_s << u"abcdefgh\u2026"_s;
        // A letter of two code units, and one with its accent, stay whole.
        QTest::newRow("surrogate pair") << u"abcdefgh\U0001D49Cx"_s << u"abcdefgh\u2026"_s;
        // Cutting after 9 code units would keep the e and lose its accent, so the cut moves back
        // before the e: 8 letters and the dots. The surrogate pair above ends at the same length,
        // because its first half alone is no letter.
        QTest::newRow("combining accent") << u"abcdefgse\u0301x"_s << u"abcdefgs\u2026"_s;
    }
    void ingekort()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, verwacht);
        QCOMPARE(KaartRegels::ingekort(tekst, 10), verwacht);
    }

    void deelRuimte_data()
    {
        QTest::addColumn<QList<qreal>>("gewenst");
        QTest::addColumn<qreal>("ruimte");
        QTest::addColumn<int>("vast");
        QTest::addColumn<QList<qreal>>("verwacht");
        QTest::newRow("all fit") << QList<qreal>{70, 0, 120, 90} << 300.0 << 0 << QList<qreal>{70, 0, 120, 90};
        // 70 is below an equal share and stays whole, and the 0 asks for nothing. The 230 left is
        // split over the two wide ones, 115 each, so 120 gives up 5 and 200 gives up 85.
        QTest::newRow("the widest gives way")
            << QList<qreal>{70, 0, 120, 200} << 300.0 << 0 << QList<qreal>{70, 0, 115, 115};
        QTest::newRow("the short ones stay whole")
            << QList<qreal>{70, 84, 300, 0} << 250.0 << 0 << QList<qreal>{70, 84, 96, 0};
        // 200 over three is no whole number. The first gets 66, and the 134 left makes 67 twice,
        // so the sum is still exactly 200.
        QTest::newRow("equal shares in whole points")
            << QList<qreal>{100, 100, 100, 0} << 200.0 << 0 << QList<qreal>{66, 67, 67, 0};
        // The minimum goes before the room: an equal share would be 25, yet each gets 44, and
        // together they take 176 of the 100 there is.
        QTest::newRow("never below the minimum")
            << QList<qreal>{70, 84, 300, 200} << 100.0 << 0 << QList<qreal>{44, 44, 44, 44};
        // The minimum does not widen anything: the one that wants 30 gets 30, and the other stops
        // at 44 though only 10 is left.
        QTest::newRow("a narrow one keeps its width") << QList<qreal>{30, 200} << 40.0 << 0 << QList<qreal>{30, 44};
        // The first two stand for "Opname" and "Uitgaand".
        QTest::newRow("fixed ones first") << QList<qreal>{70, 0, 120, 200} << 190.0 << 2 << QList<qreal>{70, 0, 60, 60};
        // The fixed two want 154, which leaves 46 for two others that need at least 44 each. That
        // does not fit, so the fixed ones lose their privilege and all four get an equal 50.
        QTest::newRow("fixed ones give way too")
            << QList<qreal>{70, 84, 120, 200} << 200.0 << 2 << QList<qreal>{50, 50, 50, 50};
    }
    // The header's badges share the room beside the pill and the buttons.
    void deelRuimte()
    {
        QFETCH(QList<qreal>, gewenst);
        QFETCH(qreal, ruimte);
        QFETCH(int, vast);
        QFETCH(QList<qreal>, verwacht);
        // 44 is the least a shortened badge may get, and the last argument tells how many at the
        // front go first.
        QCOMPARE(KaartRegels::deelRuimte(gewenst, ruimte, 44, vast), verwacht);
    }

    // A summary of megabytes is cut to what a card shows, its start kept.
    void langeTekst()
    {
        // Long enough that a cut made late, after work on the whole text, would be felt. The
        // letters after the first word hold no blank or accent, so no cut there needs to move
        // back, and the single line comes out at exactly its maximum.
        const QString lang = u"Begin. "_s + QString(5'000'000, u'x');
        const QString alinea = KaartRegels::alinea(lang);
        QVERIFY(alinea.size() <= KaartRegels::alineaMax);
        QVERIFY(alinea.startsWith(u"Begin. xxx"_s));
        QVERIFY(alinea.endsWith(QChar(0x2026)));
        QCOMPARE(KaartRegels::regel(lang).size(), KaartRegels::regelMax);
    }
};

// Starts a QCoreApplication instead of a GUI one, so the tests need no display, and the rules they
// call must do without one too. The include below it is needed because a class with Q_OBJECT
// stands in a source file here, and moc's output for it has to be compiled along.
QTEST_GUILESS_MAIN(TestKaartRegels)
#include "tst_kaartregels.moc"
