/*
 * Table-driven tests for turning JSON from the service into text, dates, conversations,
 * conversation details and tips. A method ending in _data lists rows of raw JSON with the expected
 * result; the method of the same name parses one row with jsonWaarde, reads it and compares. An
 * empty optional stands for input that is refused, while an object that survives with default
 * fields shows which mistakes are forgiven. The details tests splice their JSON fragment into a
 * minimal conversation with id g1, so only the part under test varies.
 */
#include "GesprekDataHulp.h"
#include "base/Geheimen.h"
#include "service/GesprekData.h"
#include "service/Tekstgrens.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The explicit Qt::UTC keeps the expected instants the same on every machine; in local time they
// would shift with the time zone of whoever runs the tests.
QDateTime utc(int jaar, int maand, int dag, int uur, int minuut, int seconde = 0, int ms = 0)
{
    return QDateTime(QDate(jaar, maand, dag), QTime(uur, minuut, seconde, ms), Qt::UTC);
}

// What every test conversation starts from: only the required id.
Gesprek kaal(const QString& id = u"g1"_s) { return Gesprek{.id = id}; }

} // namespace

// Several slots carry the name of the free function they test, and inside the class the slot hides
// that function. Calls to it therefore need the leading ::, or the name would resolve to the slot.
class TestGespreksData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rules pinned here: text is trimmed, blanks and placeholders give nothing, list items are
    // joined with a comma, and object entries become "key: value" joined with a middle dot, with
    // sorted keys.
    void waardeTekst_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QString>>("verwacht");
        // A typed empty value, because a row must stream exactly the column's type; a bare
        // std::nullopt has a type of its own.
        const std::optional<QString> niets;

        // The keys come out sorted, not in input order. In "extra" the null and the empty string
        // drop out and leave "a", true becomes Ja, and " Utrecht " loses its blanks.
        QTest::newRow("voorbeeld")
            << R"({"score": 8.5, "klant": true, "plaats": " Utrecht ", "extra": ["a", null, ""]})"_ba
            << std::optional(u"extra: a \u00B7 klant: Ja \u00B7 plaats: Utrecht \u00B7 score: 8.5"_s);
        QTest::newRow("null") << "null"_ba << niets;
        // The literal is raw, so \n and \t reach the parser as JSON escapes and become a real
        // newline and tab, which trimming has to remove as well as spaces.
        QTest::newRow("tekst wordt getrimd") << R"(" \n Jan\t")"_ba << std::optional(u"Jan"_s);
        QTest::newRow("alleen blanks") << R"("   ")"_ba << niets;
        // Placeholders are matched after trimming, and in either case: this row has N/A and the
        // list row further down has n/a.
        QTest::newRow("N/A met blanks") << R"(" N/A ")"_ba << niets;
        QTest::newRow("Onbekend") << R"("Onbekend")"_ba << niets;
        QTest::newRow("NULL als tekst") << R"("NULL")"_ba << niets;
        QTest::newRow("streepje") << R"("-")"_ba << niets;
        // Only the plain hyphen counts as a placeholder. A longer dash is kept as real text.
        QTest::newRow("gedachtestreep blijft") << "\"\u2014\""_ba << std::optional(u"\u2014"_s);
        QTest::newRow("hoofdletters blijven") << R"("Ja Graag")"_ba << std::optional(u"Ja Graag"_s);
        QTest::newRow("true") << "true"_ba << std::optional(u"Ja"_s);
        QTest::newRow("false") << "false"_ba << std::optional(u"Nee"_s);
        // The JSON type decides, not the value: a number 1 must stay "1" and not turn into Ja.
        QTest::newRow("1 is geen Boolean") << "1"_ba << std::optional(u"1"_s);
        QTest::newRow("geheel getal") << "42"_ba << std::optional(u"42"_s);
        QTest::newRow("breuk") << "8.5"_ba << std::optional(u"8.5"_s);
        QTest::newRow("negatief") << "-3"_ba << std::optional(u"-3"_s);
        // This is 2^53 + 1, the first whole number a double cannot hold. Read through a double it
        // would come out as 9007199254740992, so integers need a path of their own.
        QTest::newRow("groot geheel getal exact") << "9007199254740993"_ba << std::optional(u"9007199254740993"_s);
        QTest::newRow("lege lijst") << "[]"_ba << niets;
        // List items pass the same filter as single values. When none is left the result is
        // nothing, not an empty text.
        QTest::newRow("lijst zonder tekst") << R"([null, " ", "n/a"])"_ba << niets;
        QTest::newRow("lijst") << R"([" a ", 2])"_ba << std::optional(u"a, 2"_s);
        QTest::newRow("leeg object") << "{}"_ba << niets;
        QTest::newRow("object met alleen null") << R"({"x": null})"_ba << niets;
        // Nesting leaves no brackets in the text. Key a moves ahead of b, the list in b becomes
        // "1, y: Nee", and the inner object adds its own "key: value" inside that list.
        QTest::newRow("genest") << R"({"b": [1, {"y": false}], "a": {"x": "z"}})"_ba
                                << std::optional(u"a: x: z \u00B7 b: 1, y: Nee"_s);
        // UTF-16 order would put the emoji (a surrogate pair) first.
        QTest::newRow("sleutels op codepunt") << "{\"\xF0\x9F\x98\x80\": 1, \"\xEF\xBC\xA1\": 2}"_ba
                                              << std::optional(u"\uFF21: 2 \u00B7 \U0001F600: 1"_s);
    }
    void waardeTekst()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QString>, verwacht);
        // The optionals are compared as a whole, so a row fails both on a wrong text and on a text
        // where none was expected.
        QCOMPARE(::waardeTekst(jsonWaarde(json)), verwacht);
    }

    // Undefined is what QJsonObject returns for a key that is absent. It cannot be written as
    // JSON, so it cannot be a row in the table above.
    void ontbrekendeWaardeGeeftNiets() { QCOMPARE(::waardeTekst(QJsonValue(QJsonValue::Undefined)), std::nullopt); }

    // Accepted is a full date, a T in either case, a time with seconds, an optional fraction and a
    // zone, either Z or an offset with a colon. Anything that departs from this gives nothing
    // instead of a guess.
    void leesDatum_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QDateTime>>("verwacht");
        const std::optional<QDateTime> niets;

        QTest::newRow("met breuk") << R"("2025-03-01T09:15:00.250Z")"_ba
                                   << std::optional(utc(2025, 3, 1, 9, 15, 0, 250));
        QTest::newRow("zonder breuk") << R"("2025-03-01T09:15:00Z")"_ba << std::optional(utc(2025, 3, 1, 9, 15));
        // The offset is subtracted to reach UTC: 09:15 at +01:00 is 08:15.
        QTest::newRow("met verschuiving")
            << R"("2025-03-01T09:15:00+01:00")"_ba << std::optional(utc(2025, 3, 1, 8, 15));
        // Two traps in one row: .5 means 500 ms and not 5, and a negative offset is added, so
        // 09:15 plus 2:30 gives 11:45.
        QTest::newRow("negatieve verschuiving")
            << R"("2025-03-01T09:15:00.5-02:30")"_ba << std::optional(utc(2025, 3, 1, 11, 45, 0, 500));
        // Digits past the third are accepted but dropped, which leaves 123 ms.
        QTest::newRow("lange breuk wordt afgekapt")
            << R"("2025-03-01T09:15:00.123456789Z")"_ba << std::optional(utc(2025, 3, 1, 9, 15, 0, 123));
        QTest::newRow("kleine letters") << R"("2025-03-01t09:15:00z")"_ba << std::optional(utc(2025, 3, 1, 9, 15));
        QTest::newRow("blank in plaats van T") << R"("2025-03-01 09:15")"_ba << niets;
        QTest::newRow("alleen een datum") << R"("2025-03-01")"_ba << niets;
        QTest::newRow("zonder zone") << R"("2025-03-01T09:15:00")"_ba << niets;
        QTest::newRow("zonder seconden") << R"("2025-03-01T09:15Z")"_ba << niets;
        QTest::newRow("lege breuk") << R"("2025-03-01T09:15:00.Z")"_ba << niets;
        // The shape is right but the day does not exist, so matching the pattern is not enough;
        // the calendar has to be checked too.
        QTest::newRow("dag bestaat niet") << R"("2025-02-30T09:15:00Z")"_ba << niets;
        // Some parsers read hour 24 as midnight of the next day. Here it is refused.
        QTest::newRow("uur 24") << R"("2025-03-01T24:00:00Z")"_ba << niets;
        QTest::newRow("verschuiving te groot") << R"("2025-03-01T09:15:00+24:00")"_ba << niets;
        // Each differs from a valid date in one thing only.
        QTest::newRow("alleen een blank in plaats van T") << R"("2025-03-01 09:15:00Z")"_ba << niets;
        QTest::newRow("verschuiving met 60 minuten") << R"("2025-03-01T09:15:00+01:60")"_ba << niets;
        QTest::newRow("verschuiving zonder dubbele punt") << R"("2025-03-01T09:15:00+0100")"_ba << niets;
        QTest::newRow("maand met een cijfer") << R"("2025-3-01T09:15:00Z")"_ba << niets;
        // The last offset within range; +24:00 above is refused. Going back 23:59 from 09:15 on 1
        // March lands on 09:16 the day before, which in 2025 is 28 February.
        QTest::newRow("grootste verschuiving")
            << R"("2025-03-01T09:15:00+23:59")"_ba << std::optional(utc(2025, 2, 28, 9, 16));
        // The mirror case: adding 23:59 to 09:15 crosses midnight forward and gives 09:14 on 2
        // March.
        QTest::newRow("grootste negatieve verschuiving")
            << R"("2025-03-01T09:15:00-23:59")"_ba << std::optional(utc(2025, 3, 2, 9, 14));
        // The JSON escape yields a real newline after the Z. A regular expression ending in $ can
        // match just before such a newline, so the end must be anchored more strictly.
        QTest::newRow("regeleinde erachter") << R"("2025-03-01T09:15:00Z\n")"_ba << niets;
        // Only a JSON string can be a date; a number is refused whatever its value.
        QTest::newRow("getal") << "1740820500"_ba << niets;
    }
    void leesDatum()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QDateTime>, verwacht);
        QCOMPARE(::leesDatum(jsonWaarde(json)), verwacht);
    }

    // The id is the one requirement, and it must be a string. A fault in any other field tried
    // here costs just that field, which falls back to its default.
    void gesprek_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<Gesprek>>("verwacht");

        // Agent comes from the nested naam, duur from duur_seconden and doel from doel_bereikt.
        // The blanks around "klaar" and "ja" show that these texts are trimmed.
        QTest::newRow("volledig") << R"({"id": "g1", "agent": {"naam": "Anna"}, "kanaal": "whatsapp",
            "nummer": "+31612345678", "begin": "2025-03-01T09:15:00.250Z", "duur_seconden": 95,
            "afsluitreden": " klaar ", "doorverbonden_naar": "Piet", "doel_bereikt": " ja ",
            "sentiment": "positief", "intentie": "afspraak", "uitkomst": "gepland", "samenvatting": "Belt terug."})"_ba
                                  << std::optional(Gesprek{.id = u"g1"_s,
                                                           .agent = u"Anna"_s,
                                                           .kanaal = u"whatsapp"_s,
                                                           .nummer = u"+31612345678"_s,
                                                           .begin = utc(2025, 3, 1, 9, 15, 0, 250),
                                                           .duur = 95,
                                                           .afsluitreden = u"klaar"_s,
                                                           .doorverbondenNaar = u"Piet"_s,
                                                           .doel = u"ja"_s,
                                                           .sentiment = u"positief"_s,
                                                           .intentie = u"afspraak"_s,
                                                           .uitkomst = u"gepland"_s,
                                                           .samenvatting = u"Belt terug."_s});
        QTest::newRow("alleen id") << R"({"id": "g1"})"_ba << std::optional(kaal());
        // The type is what counts, not the content: an empty string is a valid id. The expected
        // QString() is null, but it compares equal to an empty string.
        QTest::newRow("leeg id telt") << R"({"id": ""})"_ba << std::optional(kaal(QString()));
        // A conversation refuses a numeric id, unlike a tip, which takes one over as text.
        QTest::newRow("id als getal") << R"({"id": 42})"_ba << std::optional<Gesprek>();
        QTest::newRow("geen id") << R"({"agent": {"naam": "Anna"}})"_ba << std::optional<Gesprek>();
        QTest::newRow("geen object") << R"(["g1"])"_ba << std::optional<Gesprek>();
        QTest::newRow("agent als tekst") << R"({"id": "g1", "agent": "Anna"})"_ba << std::optional(kaal());
        {
            // The agent's name is the exception to trimming: its blanks stay as received.
            Gesprek g = kaal();
            g.agent = u" Anna "_s;
            QTest::newRow("agentnaam niet getrimd")
                << R"({"id": "g1", "agent": {"naam": " Anna "}})"_ba << std::optional(g);
        }
        // No conversion takes place between types: the Boolean doel_bereikt does not become Ja,
        // and the numeric begin is not taken as a timestamp. A summary of blanks counts as absent.
        QTest::newRow("verkeerde typen worden standaard") << R"({"id": "g1", "kanaal": 3, "nummer": 612345678,
            "begin": 1740820500, "afsluitreden": 1, "doel_bereikt": true, "samenvatting": "   "})"_ba
                                                          << std::optional(kaal());
        QTest::newRow("begin met blank") << R"({"id": "g1", "begin": "2025-03-01 09:15"})"_ba << std::optional(kaal());
        {
            Gesprek g = kaal();
            g.begin = utc(2025, 3, 1, 9, 15);
            QTest::newRow("begin zonder breuk")
                << R"({"id": "g1", "begin": "2025-03-01T09:15:00Z"})"_ba << std::optional(g);
        }
        // A duration with a real fraction is dropped, not rounded to 95 or 96.
        QTest::newRow("duur met breuk") << R"({"id": "g1", "duur_seconden": 95.5})"_ba << std::optional(kaal());
        QTest::newRow("duur als tekst") << R"({"id": "g1", "duur_seconden": "95"})"_ba << std::optional(kaal());
        // In C++, converting a double that is out of range to an integer is undefined behaviour,
        // so the range has to be settled before any cast.
        QTest::newRow("duur buiten 64 bits") << R"({"id": "g1", "duur_seconden": 1e30})"_ba << std::optional(kaal());
        {
            // The number's value decides whether it is whole, so 95.0 passes. The second row is
            // 2^53 + 1 again and fails if the duration passes through a double. Changing g between
            // the rows is harmless, as each row holds its own copy.
            Gesprek g = kaal();
            g.duur = 95;
            QTest::newRow("duur 95.0 is geheel") << R"({"id": "g1", "duur_seconden": 95.0})"_ba << std::optional(g);
            g.duur = 9007199254740993;
            QTest::newRow("duur exact") << R"({"id": "g1", "duur_seconden": 9007199254740993})"_ba << std::optional(g);
        }
    }
    void gesprek()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<Gesprek>, verwacht);
        QCOMPARE(Gesprek::lees(jsonWaarde(json)), verwacht);
    }

    // A conversation without a readable begin gets this fixed instant, the start of year 1 in UTC.
    // It is a valid date, so comparing and sorting still work, and such a conversation sorts as
    // the oldest.
    void verVerledenIsJaarEen()
    {
        QCOMPARE(verVerleden(), utc(1, 1, 1, 0, 0));
        QCOMPARE(Gesprek::lees(jsonWaarde(R"({"id": "g1"})"))->begin, verVerleden());
    }

    // Keys of analyse that have a place of their own must not show up again as free fields.
    // Whatever else yields text becomes a field, in key order.
    void detailsVeldenEnTags_data()
    {
        QTest::addColumn<QByteArray>("analyse");
        QTest::addColumn<QStringList>("velden"); // sleutel=waarde, bron is always velmor
        QTest::addColumn<QStringList>("tags");

        // Of four keys one field remains: sentiment is built in, tags go to their own list without
        // the number 3, and the blank opmerking gives no text.
        QTest::newRow("voorbeeld")
            << R"({"sentiment": "positief", "tags": ["vip", 3], "klantnummer": 12345, "opmerking": " "})"_ba
            << QStringList{u"klantnummer=12345"_s} << QStringList{u"vip"_s};
        // The English intent and outcome are held back as well as the Dutch names.
        QTest::newRow("ingebouwde sleutels") << R"({"samenvatting": "x", "doel_bereikt": "ja", "intentie": "x",
            "uitkomst": "x", "intent": "x", "outcome": "x", "sentiment": "x"})"_ba
                                             << QStringList() << QStringList();
        QTest::newRow("hoofdletters zijn niet ingebouwd")
            << R"({"Sentiment": "boos"})"_ba << QStringList{u"Sentiment=boos"_s} << QStringList();
        // Sorting is by code point, so capital B comes before a and b. Lists and objects are
        // flattened by the same rules as in the waardeTekst rows.
        QTest::newRow("sleutels op volgorde")
            << R"({"b": 1, "B": 2, "a": [true, "x"], "c": {"k": "v"}})"_ba
            << QStringList{u"B=2"_s, u"a=Ja, x"_s, u"b=1"_s, u"c=k: v"_s} << QStringList();
        // Tags are taken literally: empty strings and surrounding blanks stay, and only what is
        // not a string is left out.
        QTest::newRow("lege tags blijven")
            << R"({"tags": ["", " vip ", null]})"_ba << QStringList() << QStringList{QString(), u" vip "_s};
        QTest::newRow("tags geen lijst") << R"({"tags": "vip"})"_ba << QStringList() << QStringList();
        QTest::newRow("analyse geen object") << R"(["klantnummer"])"_ba << QStringList() << QStringList();
    }
    void detailsVeldenEnTags()
    {
        QFETCH(QByteArray, analyse);
        QFETCH(QStringList, velden);
        QFETCH(QStringList, tags);
        // The row's bytes are pasted in unquoted, so each must be valid JSON by itself.
        const auto d = GesprekDetails::lees(jsonWaarde(R"({"id": "g1", "analyse": )" + analyse + "}"));
        QVERIFY(d);
        QStringList gelezen;
        for (const Veld& v : d->velden) {
            // The source is checked per field here, which keeps it out of the expected lists.
            QCOMPARE(v.bron, Veld::velmor);
            gelezen << v.sleutel + u'=' + v.waarde;
        }
        QCOMPARE(gelezen, velden);
        QCOMPARE(d->tags, tags);
    }

    // Success is assumed: gelukt is false only when the JSON says false outright, and a missing
    // value or a text such as "nee" leaves it true.
    void detailsActies_data()
    {
        QTest::addColumn<QByteArray>("acties");
        QTest::addColumn<QList<GesprekDetails::Actie>>("verwacht");

        // An object without actie is skipped and its neighbours stay.
        QTest::newRow("zonder actie valt weg") << R"([{"actie": "afspraak_maken"}, {"gelukt": false}])"_ba
                                               << QList<GesprekDetails::Actie>{{u"afspraak_maken"_s, true}};
        QTest::newRow("gelukt false")
            << R"([{"actie": "doorverbinden", "gelukt": false}, {"actie": "x", "gelukt": "nee"}])"_ba
            << QList<GesprekDetails::Actie>{{u"doorverbinden"_s, false}, {u"x"_s, true}};
        // An element that is not an object voids the whole list, including the valid action before
        // it.
        QTest::newRow("vreemd element: niets")
            << R"([{"actie": "afspraak_maken"}, "tekst"])"_ba << QList<GesprekDetails::Actie>();
        QTest::newRow("geen lijst") << R"({"actie": "x"})"_ba << QList<GesprekDetails::Actie>();
    }
    void detailsActies()
    {
        QFETCH(QByteArray, acties);
        QFETCH(QList<GesprekDetails::Actie>, verwacht);
        const auto d = GesprekDetails::lees(jsonWaarde(R"({"id": "g1", "acties": )" + acties + "}"));
        QVERIFY(d);
        QCOMPARE(d->acties, verwacht);
    }

    void detailsTranscript_data()
    {
        QTest::addColumn<QByteArray>("transcript");
        QTest::addColumn<QList<Beurt>>("verwacht");

        // The number in a turn is its position in the received list, not in the result. The second
        // element has no text and drops out, so "Hallo" keeps 2. A missing role becomes "?".
        QTest::newRow("voorbeeld") << R"({"beurten": [{"rol": "agent", "tekst": "Goedemorgen"}, {"rol": "beller"},
            {"tekst": "Hallo"}]})"_ba
                                   << QList<Beurt>{{0, u"agent"_s, u"Goedemorgen"_s}, {2, u"?"_s, u"Hallo"_s}};
        QTest::newRow("tekst niet getrimd")
            << R"({"beurten": [{"rol": 7, "tekst": " ja "}]})"_ba << QList<Beurt>{{0, u"?"_s, u" ja "_s}};
        QTest::newRow("transcript is een lijst") << R"([{"rol": "agent", "tekst": "Hallo"}])"_ba << QList<Beurt>();
        // As with actions, one element that is not an object empties the whole transcript.
        QTest::newRow("vreemd element: niets")
            << R"({"beurten": [{"rol": "agent", "tekst": "Hallo"}, "Hoi"]})"_ba << QList<Beurt>();
    }
    void detailsTranscript()
    {
        QFETCH(QByteArray, transcript);
        QFETCH(QList<Beurt>, verwacht);
        const auto d = GesprekDetails::lees(jsonWaarde(R"({"id": "g1", "transcript": )" + transcript + "}"));
        QVERIFY(d);
        QCOMPARE(d->transcript, verwacht);
    }

    // A long text is cut to a paragraph as it is read, and a credential
    // that straddles the cut goes whole, in every text the card shows: were
    // it cut before its scrub, the card would show the credential's start.
    void langeTekstGeschoondEnIngekort()
    {
        // The credential must be known to Geheimen before anything is read, since reading is where
        // the scrub is expected to happen.
        const QString token = u"crm-bron-0123456789abcdef"_s;
        Geheimen::onthoud(token);
        QString vorm;
        // Builds the percent-encoded form, so the scrub must recognise more than the literal text.
        // The first letter c becomes %63, and 25 characters become 75.
        for (const char c : token.toUtf8())
            vorm += u'%' + QString::fromLatin1(QByteArray(1, c).toHex());
        // Slides the encoded form across the cut one character at a time, from ending just before
        // the limit to starting exactly on it, so every possible split is tried.
        for (qsizetype plaats = Tekstgrens::alinea - vorm.size() - 1; plaats <= Tekstgrens::alinea; ++plaats) {
            const QString lang = QString(plaats, u'a') + vorm + QString(20'000, u'b');
            // The text holds only letters, digits and percent signs, so it can be quoted as JSON
            // without escaping.
            const QByteArray j = '"' + lang.toUtf8() + '"';
            const auto d = GesprekDetails::lees(
                jsonWaarde(R"({"id": "g1", "samenvatting": )" + j + R"(, "analyse": {"notitie": )" + j
                           + R"(, "tags": [)" + j + R"(]}, "transcript": {"beurten": [{"tekst": )" + j + "}]}}"));
            QVERIFY(d);
            // The order matters: scrub first, then cut. The other way round, the cut could leave a
            // fragment that no longer matches the credential.
            const QString verwacht = Tekstgrens::ingekort(Geheimen::schoon(lang), Tekstgrens::alinea);
            // Four routes to the card are compared with one expected text. Using value(0) gives a
            // default item when a list is empty, so a lost entry fails the comparison instead of
            // reading out of range.
            for (const QString& gelezen :
                 {*d->gesprek.samenvatting, d->velden.value(0).waarde, d->tags.value(0), d->transcript.value(0).tekst})
                QCOMPARE(gelezen, verwacht);
            // Nine characters are the first three encoded bytes. On failure the last 80 characters
            // are printed, where the cut lies.
            QVERIFY2(!verwacht.contains(vorm.left(9)), qPrintable(verwacht.right(80)));
            // The ellipsis proves that a cut really took place.
            QVERIFY(verwacht.endsWith(QChar(0x2026)));
        }
    }

    // Details depend on the conversation: a bad id refuses everything, even with a usable analyse.
    // The conversation's own fields sit beside analyse in the same object, not one level down.
    void detailsZonderGesprek()
    {
        QCOMPARE(GesprekDetails::lees(jsonWaarde(R"({"id": 7, "analyse": {"klant": "Jan"}})")), std::nullopt);
        const auto d = GesprekDetails::lees(jsonWaarde(R"({"id": "g1", "agent": {"naam": "Anna"}})"));
        QVERIFY(d);
        QCOMPARE(d->gesprek.agent, u"Anna"_s);
    }

    // Two details that differ only in their actions compare equal, so code that uses == to detect
    // a change will not notice new actions. A change in tags does count.
    void detailsGelijkheidNegeertActies()
    {
        const GesprekDetails a{.gesprek = kaal(), .tags = {u"vip"_s}, .acties = {{u"bellen"_s, true}}};
        GesprekDetails b = a;
        b.acties = {{u"mailen"_s, false}};
        QVERIFY(a == b);
        b.tags = {u"nieuw"_s};
        QVERIFY(a != b);
    }

    // A tip needs an id and a usable text; without either it is refused. The other fields fall
    // back to defaults.
    void tip_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<Tip>>("verwacht");
        // Builds the expected tip for rows that share one text, so each row states only the id and
        // kind that matter to it.
        const auto tip = [](const QString& id, Tip::Soort soort = Tip::Soort::info) {
            return std::optional(Tip{.id = id, .soort = soort, .tekst = u"Vraag naar het ordernummer"_s});
        };

        QTest::newRow("volledig") << R"({"id": "t1", "tijd": "2025-03-01T09:15:00Z", "soort": "antwoord",
            "vraag": " Wanneer? ", "tekst": "Vraag naar het ordernummer", "bron": ["FAQ", 3]})"_ba
                                  << std::optional(Tip{.id = u"t1"_s,
                                                       .tijd = utc(2025, 3, 1, 9, 15),
                                                       .soort = Tip::Soort::antwoord,
                                                       .vraag = u"Wanneer?"_s,
                                                       .tekst = u"Vraag naar het ordernummer"_s,
                                                       .bron = u"FAQ, 3"_s});
        QTest::newRow("id als getal") << R"({"id": 42, "tekst": "Vraag naar het ordernummer"})"_ba << tip(u"42"_s);
        // Above 2^53 doubles hold only even numbers here, so a detour through one would end in 568
        // instead of 567. Two different ids could then merge.
        QTest::newRow("groot id exact") << R"({"id": 12345678901234567, "tekst": "Vraag naar het ordernummer"})"_ba
                                        << tip(u"12345678901234567"_s);
        // Present but null is still an id and becomes the text "null"; only an absent key refuses
        // the tip.
        QTest::newRow("id null telt") << R"({"id": null, "tekst": "Vraag naar het ordernummer"})"_ba << tip(u"null"_s);
        QTest::newRow("geen id") << R"({"tekst": "Vraag naar het ordernummer"})"_ba << std::optional<Tip>();
        // The placeholder rule applies to the tip's text too, so "Onbekend" counts as no text.
        QTest::newRow("tekst Onbekend") << R"({"id": "t1", "tekst": "Onbekend"})"_ba << std::optional<Tip>();
        QTest::newRow("geen tekst") << R"({"id": "t1"})"_ba << std::optional<Tip>();
        // Case is ignored, and a space, an underscore or nothing at all may separate the two
        // words.
        QTest::newRow("soort Let op") << R"({"id": "t", "soort": "Let op", "tekst": "Vraag naar het ordernummer"})"_ba
                                      << tip(u"t"_s, Tip::Soort::letOp);
        QTest::newRow("soort LET_OP") << R"({"id": "t", "soort": "LET_OP", "tekst": "Vraag naar het ordernummer"})"_ba
                                      << tip(u"t"_s, Tip::Soort::letOp);
        QTest::newRow("soort letop") << R"({"id": "t", "soort": "letop", "tekst": "Vraag naar het ordernummer"})"_ba
                                     << tip(u"t"_s, Tip::Soort::letOp);
        QTest::newRow("soort Antwoord")
            << R"({"id": "t", "soort": "Antwoord", "tekst": "Vraag naar het ordernummer"})"_ba
            << tip(u"t"_s, Tip::Soort::antwoord);
        // The kind is not trimmed, so a leading blank makes it unknown. Unknown kinds become info
        // and the tip is kept.
        QTest::newRow("soort met blank")
            << R"({"id": "t", "soort": " let op", "tekst": "Vraag naar het ordernummer"})"_ba << tip(u"t"_s);
        QTest::newRow("soort waarschuwing")
            << R"({"id": "t", "soort": "waarschuwing", "tekst": "Vraag naar het ordernummer"})"_ba << tip(u"t"_s);
        // An unreadable time costs only the time; the tip itself stays.
        QTest::newRow("tijd onleesbaar")
            << R"({"id": "t", "tijd": "2025-03-01 09:15", "tekst": "Vraag naar het ordernummer"})"_ba << tip(u"t"_s);
    }
    void tip()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<Tip>, verwacht);
        QCOMPARE(Tip::lees(jsonWaarde(json)), verwacht);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestGespreksData)
#include "tst_gespreksdata.moc"
