/*
 * Checks the derived values that a caller card shows: latest and earlier conversations, merged
 * fields, name and company, initials, links and a formatted number. The profiles are built by hand
 * from small helpers, so no network, clock or lookup takes part. The table tests come in pairs: Qt
 * Test runs the _data function first, then the test of the same name once for each row, with
 * QFETCH reading the columns by name and type. Two tests at the end stand without a table: one for
 * equality, one that reads a whole profile through a QML engine.
 */
#include "GesprekDataHulp.h"
#include "base/Adressen.h"
#include "service/CallerProfile.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The origin matters as much as the key: it becomes the prefix of identiteit(), puts the field
// before those of the analysis and adds to its score in crmLink().
Veld crm(const QString& sleutel, const QString& waarde)
{
    return Veld{.sleutel = sleutel, .waarde = waarde, .bron = Veld::crm};
}

Veld velmor(const QString& sleutel, const QString& waarde)
{
    return Veld{.sleutel = sleutel, .waarde = waarde, .bron = Veld::velmor};
}

// Sets the id alone; the other members keep their defaults, which the QML test relies on when it
// expects an agent name that was never filled in.
Gesprek gesprek(const QString& id) { return Gesprek{.id = id}; }

// Without analysis fields the details stay unset, so laatste() has only the list to go by. With
// them the details belong to conversation g1, whatever is put in the list later.
CallerProfile profiel(const QList<Veld>& crmVelden, const QList<Veld>& analyse = {})
{
    CallerProfile p{.crm = crmVelden};
    if (!analyse.isEmpty())
        p.details = GesprekDetails{.gesprek = gesprek(u"g1"_s), .velden = analyse};
    return p;
}

// Gives strings such as "crm:Naam=Jan", so one comparison of lists checks origin, spelling of the
// key, value and order together, and a failure prints readable text.
QStringList beschreven(const QList<Veld>& velden)
{
    QStringList uit;
    for (const Veld& v : velden)
        uit << v.identiteit() + u'=' + v.waarde;
    return uit;
}

QStringList ids(const QList<Gesprek>& gesprekken)
{
    QStringList uit;
    for (const Gesprek& g : gesprekken)
        uit << g.id;
    return uit;
}

} // namespace

class TestCallerProfile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The conversation in the details goes before the head of the list, while eerder() is the list
    // without its head. With list a, b and details c the latest is c and the earlier ones are just
    // b: a drops out although it is not the one shown as latest.
    void laatsteEnEerder_data()
    {
        QTest::addColumn<CallerProfile>("p");
        QTest::addColumn<std::optional<QString>>("laatste");
        QTest::addColumn<QStringList>("eerder");

        const Gesprek a = gesprek(u"a"_s), b = gesprek(u"b"_s), c = gesprek(u"c"_s);
        QTest::newRow("niets gevonden") << CallerProfile{} << std::optional<QString>() << QStringList();
        QTest::newRow("een gesprek") << CallerProfile{.gesprekken = {a}} << std::optional(u"a"_s) << QStringList();
        QTest::newRow("drie gesprekken") << CallerProfile{.gesprekken = {a, b, c}} << std::optional(u"a"_s)
                                         << QStringList{u"b"_s, u"c"_s};
        QTest::newRow("details gaan voor")
            << CallerProfile{.gesprekken = {a, b}, .details = GesprekDetails{.gesprek = c}} << std::optional(u"c"_s)
            << QStringList{u"b"_s};
    }
    void laatsteEnEerder()
    {
        QFETCH(CallerProfile, p);
        QFETCH(std::optional<QString>, laatste);
        QFETCH(QStringList, eerder);
        const auto l = p.laatste();
        // Turns the result into an optional id, so that no conversation at all stays distinct from
        // a conversation with an empty id.
        QCOMPARE(l ? std::optional(l->id) : std::nullopt, laatste);
        QCOMPARE(ids(p.eerder()), eerder);
    }

    // CRM fields come first, then those of the analysis. Keys are compared without regard to case,
    // the first field with a key wins, and it keeps its own spelling: Naam from the CRM beats naam
    // from the analysis and is still written Naam.
    void alleVelden_data()
    {
        QTest::addColumn<CallerProfile>("p");
        QTest::addColumn<QStringList>("verwacht");

        QTest::newRow("crm wint van analyse")
            << profiel({crm(u"Naam"_s, u"Jan"_s)}, {velmor(u"naam"_s, u"Piet"_s)}) << QStringList{u"crm:Naam=Jan"_s};
        QTest::newRow("crm eerst, dan analyse")
            << profiel({crm(u"plaats"_s, u"Utrecht"_s)}, {velmor(u"klant"_s, u"Ja"_s)})
            << QStringList{u"crm:plaats=Utrecht"_s, u"velmor:klant=Ja"_s};
        QTest::newRow("eerste van dubbele crm-velden")
            << profiel({crm(u"Email"_s, u"a@x.nl"_s), crm(u"EMAIL"_s, u"b@x.nl"_s)})
            << QStringList{u"crm:Email=a@x.nl"_s};
        // Technical keys are left out whatever their case or origin. The match is on the whole
        // key, which is why sentiment_score survives although it begins with a key that is
        // dropped.
        QTest::newRow("technische sleutels weg") << profiel(
            {crm(u"FROM_NUMBER"_s, u"+31612345678"_s), crm(u"Samenvatting"_s, u"x"_s)},
            {velmor(u"Sentiment"_s, u"boos"_s), velmor(u"duration_seconds"_s, u"95"_s), velmor(u"end_reason"_s, u"x"_s),
             velmor(u"user_sentiment"_s, u"x"_s), velmor(u"started_at"_s, u"x"_s), velmor(u"ended_at"_s, u"x"_s),
             velmor(u"to_number"_s, u"x"_s), velmor(u"sentiment_score"_s, u"8"_s)})
                                                 << QStringList{u"velmor:sentiment_score=8"_s};
        // A left-out key does not shadow a later field with the same key.
        QTest::newRow("weggelaten sleutel telt niet mee")
            << profiel({crm(u"sentiment"_s, u"x"_s)}, {velmor(u"Sentiment"_s, u"y"_s)}) << QStringList();
    }
    void alleVelden()
    {
        QFETCH(CallerProfile, p);
        QFETCH(QStringList, verwacht);
        QCOMPARE(beschreven(p.alleVelden()), verwacht);
    }

    // Two stages: first a ranked list of exact keys, then a looser rule for keys that merely
    // contain a word. Only the looser rule turns down long values, and it has words that exclude a
    // key.
    void naamEnBedrijf_data()
    {
        QTest::addColumn<CallerProfile>("p");
        QTest::addColumn<std::optional<QString>>("naam");
        QTest::addColumn<std::optional<QString>>("bedrijf");
        // A typed empty value: Qt Test wants the streamed type to equal the type of the column,
        // and a bare std::nullopt has a type of its own.
        const std::optional<QString> niets;
        const QString zestig(60, u'x'), negenenvijftig(59, u'x');
        QString samengesteld; // 59 characters, 118 UTF-16 units
        // Each turn adds a letter and a combining accent: two UTF-16 units, one visible character.
        // A limit counted in units would see 118 and refuse the name; counted in characters it is
        // 59 and just fits.
        for (int i = 0; i < 59; ++i)
            samengesteld += u"e\u0301"_s;

        QTest::newRow("exacte sleutels") << profiel(
            {crm(u"Bedrijfsnaam"_s, u"Acme"_s), crm(u"Contactpersoon"_s, u"Jan Jansen"_s)})
                                         << std::optional(u"Jan Jansen"_s) << std::optional(u"Acme"_s);
        // The key naam_bedrijf holds the words for both name and company and comes first. It has
        // to count as the company only, or the name would become Acme.
        QTest::newRow("bevat-regel met uitsluiting")
            << profiel({crm(u"naam_bedrijf"_s, u"Acme"_s), crm(u"klant_naam"_s, u"Jan"_s)}) << std::optional(u"Jan"_s)
            << std::optional(u"Acme"_s);
        // The rank of the key outweighs the origin of the field: naam from the analysis beats name
        // from the CRM, and bedrijf beats firma in the same way.
        QTest::newRow("volgorde van exacte sleutels gaat voor")
            << profiel({crm(u"name"_s, u"John"_s), crm(u"firma"_s, u"F"_s)},
                       {velmor(u"naam"_s, u"Jan"_s), velmor(u"bedrijf"_s, u"B"_s)})
            << std::optional(u"Jan"_s) << std::optional(u"B"_s);
        QTest::newRow("exacte sleutel kent geen lengte")
            << profiel({crm(u"naam"_s, zestig)}) << std::optional(zestig) << niets;
        QTest::newRow("bevat-regel: 60 tekens te lang") << profiel({crm(u"klant_naam"_s, zestig)}) << niets << niets;
        QTest::newRow("bevat-regel: 59 tekens")
            << profiel({crm(u"klant_naam"_s, negenenvijftig)}) << std::optional(negenenvijftig) << niets;
        QTest::newRow("tekens, geen UTF-16-eenheden")
            << profiel({crm(u"klant_naam"_s, samengesteld)}) << std::optional(samengesteld) << niets;
        QTest::newRow("link is geen naam of bedrijf")
            << profiel({crm(u"profiel_naam"_s, u"https://x.nl/p"_s), crm(u"organisatie_url"_s, u"https://acme.nl"_s)})
            << niets << niets;
        // All four keys contain a word for a name. The first three are excluded by what else they
        // hold; company_name is no person's name either, but does give the company.
        QTest::newRow("agent en straat zijn geen naam")
            << profiel({},
                       {velmor(u"agent_naam"_s, u"Anna"_s), velmor(u"Straatnaam"_s, u"Dorpsstraat"_s),
                        velmor(u"medewerker_name"_s, u"Piet"_s), velmor(u"company_name"_s, u"Acme"_s)})
            << niets << std::optional(u"Acme"_s);
        // The softphone's name does not feed naam(); only initialen() falls back on it.
        QTest::newRow("geen velden") << CallerProfile{.elevateNaam = u"Jan"_s} << niets << niets;
    }
    void naamEnBedrijf()
    {
        QFETCH(CallerProfile, p);
        QFETCH(std::optional<QString>, naam);
        QFETCH(std::optional<QString>, bedrijf);
        QCOMPARE(p.naam(), naam);
        QCOMPARE(p.bedrijf(), bedrijf);
    }

    // The name is split on spaces, parts that do not begin with a letter drop out, and the first
    // and last of what remains give one capital each. In "(geen naam)" the first part starts with
    // a bracket, so only N is left.
    void initialen_data()
    {
        QTest::addColumn<std::optional<QString>>("naamVeld");
        QTest::addColumn<std::optional<QString>>("elevateNaam");
        QTest::addColumn<QString>("verwacht");
        const std::optional<QString> niets;

        QTest::newRow("drie delen") << std::optional(u"jan de boer"_s) << niets << u"JB"_s;
        QTest::newRow("een deel") << std::optional(u"Anna"_s) << niets << u"A"_s;
        QTest::newRow("haakjes") << std::optional(u"(geen naam)"_s) << niets << u"N"_s;
        QTest::newRow("cijfers vallen weg") << std::optional(u"2 Jan Smit"_s) << niets << u"JS"_s;
        QTest::newRow("veel blanks") << std::optional(u"  jan   boer "_s) << niets << u"JB"_s;
        QTest::newRow("tab scheidt niet") << std::optional(u"jan\tboer"_s) << niets << u"J"_s;
        // The initial is a whole visible character: the accent after the e goes along with it.
        QTest::newRow("samengestelde letter") << std::optional(u"e\u0301mile zola"_s) << niets << u"E\u0301Z"_s;
        // Upper case of one letter that makes two: still one initial each.
        QTest::newRow("ß wordt S") << std::optional(u"\u00DFx \u01C6y"_s) << niets << u"S\u01C4"_s;
        // The capital of U+01F0 is a J followed by a combining mark. Both units belong to one
        // character and stay, unlike the second S that the capital of ß yields.
        QTest::newRow("hoofdletter met een teken erbij")
            << niets << std::optional(u"ke6Pie;t t \u01F0ue"_s) << u"KJ\u030C"_s;
        QTest::newRow("softphonenaam") << niets << std::optional(u"piet puk"_s) << u"PP"_s;
        QTest::newRow("naamveld gaat voor") << std::optional(u"Jan"_s) << std::optional(u"piet puk"_s) << u"J"_s;
        QTest::newRow("niets") << niets << niets << QString();
    }
    void initialen()
    {
        QFETCH(std::optional<QString>, naamVeld);
        QFETCH(std::optional<QString>, elevateNaam);
        QFETCH(QString, verwacht);
        CallerProfile p{.elevateNaam = elevateNaam};
        // Goes in under an exact key, so naam() finds it without the length limit and the
        // softphone's name is used only when this field is absent.
        if (naamVeld)
            p.crm = {crm(u"naam"_s, *naamVeld)};
        QCOMPARE(p.initialen(), verwacht);
    }

    // Blanks around the text are trimmed, blanks inside refuse it. What remains needs a lower-case
    // http or https scheme, a host, nothing before the host that ends in @, and valid percent
    // codes and port.
    void url_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("verwacht"); // empty: no address

        QTest::newRow("blanks eromheen") << u" \thttps://app.hubspot.com/contacts/1\n"_s
                                         << u"https://app.hubspot.com/contacts/1"_s;
        QTest::newRow("http met query") << u"http://crm.example.nl/k?id=1#top"_s
                                        << u"http://crm.example.nl/k?id=1#top"_s;
        QTest::newRow("@ in de query mag") << u"https://a.nl/?van=jan@x.nl"_s << u"https://a.nl/?van=jan@x.nl"_s;
        QTest::newRow("blank in het pad") << u"https://a.nl/a b"_s << QString();
        QTest::newRow("harde spatie in het pad") << u"https://a.nl/a\u00A0b"_s << QString();
        QTest::newRow("tab binnenin") << u"https://a.nl\t/x"_s << QString();
        // QUrl lower-cases a scheme while parsing, so the parsed address alone could not tell this
        // row from a good one.
        QTest::newRow("schema in hoofdletters") << u"HTTPS://a.nl"_s << QString();
        QTest::newRow("geen host") << u"https://"_s << QString();
        QTest::newRow("lege host met pad") << u"https:///pad"_s << QString();
        QTest::newRow("ander schema") << u"ftp://a.nl/x"_s << QString();
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << QString();
        QTest::newRow("gebruiker voor de host") << u"https://app.hubspot.com@evil.nl/x"_s << QString();
        QTest::newRow("lege gebruiker") << u"https://@a.nl/x"_s << QString();
        QTest::newRow("foute procentcode") << u"https://a.nl/%zz"_s << QString();
        QTest::newRow("poort te groot") << u"https://a.nl:99999/"_s << QString();
        QTest::newRow("geen link") << u"Jan Jansen"_s << QString();
    }
    void url()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, verwacht);
        const auto adres = CallerProfile::url(tekst);
        // An empty string stands for a refusal. The fully encoded form is compared, so a changed
        // escape shows up as a difference.
        QCOMPARE(adres ? adres->toString(QUrl::FullyEncoded) : QString(), verwacht);
    }

    // The scores in the rows add up from three parts: 4 for a known CRM host, 2 for a CRM word in
    // the key, 1 for a field from the CRM. A known host therefore beats the other two together, 4
    // against 3, and a score of 0 gives no link.
    void crmLink_data()
    {
        QTest::addColumn<CallerProfile>("p");
        QTest::addColumn<QString>("verwacht"); // identity of the field, empty for none

        const Veld hubspot = crm(u"hubspot_record"_s, u"https://app-eu1.hubspot.com/contacts/1/record/0-1/5"_s); // 7
        const Veld crmOnbekend = crm(u"crm_link"_s, u"https://crm.example.nl/k/5"_s);                            // 3
        const Veld link = crm(u"link"_s, u"https://example.nl/k/5"_s);                                           // 1
        QTest::newRow("bekende host met crm-woord wint")
            << profiel({crmOnbekend, link, hubspot}) << u"crm:hubspot_record"_s;
        QTest::newRow("crm-link naar onbekende host: 1") << profiel({link}) << u"crm:link"_s;
        QTest::newRow("analyse met crm-woord (2) wint van 1")
            << profiel({link}, {velmor(u"klantkaart"_s, u"https://intern.example.nl/5"_s)}) << u"velmor:klantkaart"_s;
        QTest::newRow("bekende host uit analyse (4) wint van 3")
            << profiel({crmOnbekend}, {velmor(u"pagina"_s, u"https://acme.pipedrive.com/person/5"_s)})
            << u"velmor:pagina"_s;
        // Both fields score 5, for host and origin, so the order of the fields decides.
        QTest::newRow("gelijke score: de eerste")
            << profiel({crm(u"pagina"_s, u"https://acme.pipedrive.com/person/5"_s),
                        crm(u"profiel"_s, u"https://acme.lightning.force.com/r/5"_s)})
            << u"crm:pagina"_s;
        QTest::newRow("website nooit, ook niet op crm-host")
            << profiel({}, {velmor(u"website"_s, u"https://app.hubspot.com/x"_s)}) << QString();
        // Such keys are ruled out before any score counts: the recording would otherwise reach the
        // full 7.
        QTest::newRow("opname en agenda nooit") << profiel(
            {crm(u"crm_opname"_s, u"https://app.hubspot.com/r"_s), crm(u"calendly_url"_s, u"https://calendly.com/a"_s)})
                                                << QString();
        QTest::newRow("analyse-link zonder crm-woord of bekende host")
            << profiel({}, {velmor(u"link"_s, u"https://example.nl/k/5"_s)}) << QString();
        // A known host must match whole domain labels at the end of the name. The first has the
        // known name in front of another domain, the second has it glued to other letters without
        // a dot.
        QTest::newRow("lijkt op een crm-host") << profiel(
            {}, {velmor(u"a"_s, u"https://hubspot.com.evil.nl/x"_s), velmor(u"b"_s, u"https://nothubspot.com/x"_s)})
                                               << QString();
        QTest::newRow("host in hoofdletters is bekend")
            << profiel({}, {velmor(u"a"_s, u"https://APP.HubSpot.com/x"_s)}) << u"velmor:a"_s;
        // Key and origin alone would be worth 3, so the empty result shows that a value refused by
        // url() does not take part at all.
        QTest::newRow("gebruiker voor de host")
            << profiel({crm(u"hubspot_record"_s, u"https://app.hubspot.com@evil.nl/"_s)}) << QString();
        QTest::newRow("geen link") << profiel({crm(u"crm_id"_s, u"12345"_s)}) << QString();
    }
    void crmLink()
    {
        QFETCH(CallerProfile, p);
        QFETCH(QString, verwacht);
        const auto v = p.crmLink();
        QCOMPARE(v ? v->identiteit() : QString(), verwacht);
    }

    void isDoorverbonden_data()
    {
        QTest::addColumn<std::optional<QString>>("naar");
        QTest::addColumn<std::optional<QString>>("reden");
        QTest::addColumn<bool>("verwacht");
        const std::optional<QString> niets;

        QTest::newRow("niets") << niets << niets << false;
        QTest::newRow("doorverbonden naar") << std::optional(u"Piet"_s) << niets << true;
        QTest::newRow("reden Call Transferred") << niets << std::optional(u"Call Transferred"_s) << true;
        QTest::newRow("andere reden") << niets << std::optional(u"beller hing op"_s) << false;
    }
    void isDoorverbonden()
    {
        QFETCH(std::optional<QString>, naar);
        QFETCH(std::optional<QString>, reden);
        QFETCH(bool, verwacht);
        // The extra parentheses are needed: the macro would take the commas between the braces as
        // separators of its own arguments.
        QCOMPARE((Gesprek{.id = u"g"_s, .afsluitreden = reden, .doorverbondenNaar = naar}.isDoorverbonden()), verwacht);
    }

    // Characters with a meaning in a query must be escaped, or an id with & or # would be cut
    // short. The plus becomes %2B because many readers take a bare plus for a space.
    void velmorURL_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("query"); // fully encoded; empty: no link

        QTest::newRow("gewoon") << u"conv_123-a.b~c"_s << u"session=conv_123-a.b~c"_s;
        QTest::newRow("scheidingstekens") << u"a b&c=d#e+f/g?h%"_s << u"session=a%20b%26c%3Dd%23e%2Bf%2Fg%3Fh%25"_s;
        QTest::newRow("niet-ASCII") << u"\u00EB"_s << u"session=%C3%AB"_s;
        QTest::newRow("leeg") << QString() << QString();
    }
    void velmorURL()
    {
        QFETCH(QString, id);
        QFETCH(QString, query);
        const auto adres = gesprek(id).velmorURL();
        QCOMPARE(adres.has_value(), !query.isEmpty());
        // The row with the empty id ends here, since there is no address to dereference below.
        if (!adres)
            return;
        QCOMPARE(adres->toString(QUrl::FullyEncoded), QString(Adressen::dashboard) + u"/usage?"_s + query);
        // The way back: decoding the query must give exactly the id that went in.
        QCOMPARE(QUrlQuery(*adres).queryItemValue(u"session"_s, QUrl::FullyDecoded), id);
    }

    // Only the digits count for the decision: exactly 11, beginning with 31. A 6 after that gives
    // groups of two; otherwise two digits of area code are followed by 3, 2 and 2, so 31201234567
    // becomes +31 20 123 45 67. Any other input comes back unchanged, its blanks and dashes
    // included.
    void mooiNummer_data()
    {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QString>("verwacht");

        QTest::newRow("mobiel met +31") << u"+31612345678"_s << u"+31 6 12 34 56 78"_s;
        QTest::newRow("vast met blanks") << u"31 20 1234567"_s << u"+31 20 123 45 67"_s;
        QTest::newRow("mobiel zonder +") << u"31612345678"_s << u"+31 6 12 34 56 78"_s;
        QTest::newRow("streepjes en blanks") << u"+31 6-1234 5678"_s << u"+31 6 12 34 56 78"_s;
        QTest::newRow("netnummer van drie") << u"+31858888888"_s << u"+31 85 888 88 88"_s;
        QTest::newRow("0031: 13 cijfers") << u"0031612345678"_s << u"0031612345678"_s;
        QTest::newRow("nationaal: 10 cijfers") << u"0612345678"_s << u"0612345678"_s;
        QTest::newRow("(0) erin: 12 cijfers") << u"+31 (0)20 1234567"_s << u"+31 (0)20 1234567"_s;
        // This one does have 11 digits, so the country code alone keeps it unformatted.
        QTest::newRow("ander land") << u"+32 21 234 5678"_s << u"+32 21 234 5678"_s;
        QTest::newRow("te kort") << u"+3161234567"_s << u"+3161234567"_s;
        QTest::newRow("geen nummer") << u"anoniem"_s << u"anoniem"_s;
        QTest::newRow("leeg") << QString() << QString();
    }
    void mooiNummer()
    {
        QFETCH(QString, nummer);
        QFETCH(QString, verwacht);
        // The leading colons reach the free function; without them the name would find this test
        // slot.
        QCOMPARE(::mooiNummer(nummer), verwacht);
    }

    void gelijkheid()
    {
        const CallerProfile basis{.status = CallerProfile::Fout{u"Geen verbinding met Velmor"_s},
                                  .details =
                                      GesprekDetails{.gesprek = gesprek(u"g1"_s), .acties = {{u"bellen"_s, true}}}};
        CallerProfile ander = basis;
        ander.details->acties.clear();
        // Equality leaves the actions out: the two differ in nothing else here. Code that relies
        // on it to notice changes will not see a changed action.
        QCOMPARE(ander, basis);
        // Same kind of status, other sentence: the text of the error takes part in the comparison,
        // not just the kind.
        ander.status = CallerProfile::Fout{u"Niet gekoppeld met Velmor"_s};
        QVERIFY(!(ander == basis));
        ander.status = CallerProfile::Klaar{};
        QVERIFY(!(ander == basis));
        QCOMPARE(ander.foutMelding(), QString());
        QCOMPARE(basis.foutMelding(), u"Geen verbinding met Velmor"_s);
    }

    // The card reads the profile from QML: views, nested records and lists.
    void leesbaarInQml()
    {
        CallerProfile p =
            profiel({crm(u"naam"_s, u"jan de boer"_s), crm(u"hubspot_url"_s, u"https://app.hubspot.com/c/1"_s)},
                    {velmor(u"klant"_s, u"Ja"_s)});
        p.status = CallerProfile::NietGekoppeld{};
        // The details hold g1, which is not in this list. The script must therefore see g1 as the
        // latest and g2 as the only earlier one.
        p.gesprekken = {gesprek(u"g0"_s), gesprek(u"g2"_s)};
        p.details->transcript = {Beurt{0, u"agent"_s, u"Goedemorgen"_s}};
        p.details->gesprek.duur = 95;

        QQmlEngine engine;
        engine.globalObject().setProperty(u"p"_s, engine.toScriptValue(p));
        // The missing texts are compared with === because join() writes null and undefined as
        // empty text too, which would hide that QML did not get a real empty string. Index 2 of
        // alleVelden is the analysis field, after the two from the CRM.
        const QJSValue uit = engine.evaluate(uR"([p.status, p.naam, p.initialen, p.laatste.id, p.laatste.agent,
            p.laatste.duur, p.laatste.samenvatting === "", p.eerder.length, p.eerder[0].id, p.alleVelden.length,
            p.alleVelden[2].identiteit, p.crmLink.sleutel, p.details.transcript[0].tekst,
            p.laatste.velmorURL.toString(), p.bedrijf === ""].join("|"))"_s);
        // A script exception comes back as a value, not as a C++ exception, so it is checked first
        // to get its message into the test output.
        QVERIFY2(!uit.isError(), qPrintable(uit.toString()));
        QCOMPARE(uit.toString(),
                 u"nietGekoppeld|jan de boer|JB|g1|Velmor-agent|95|true|1|g2|3|velmor:klant|hubspot_url|"
                 "Goedemorgen|https://app.velmor.nl/usage?session=g1|true"_s);
    }
};

// An application object without a GUI is enough, also for the QML engine, which needs one to
// exist. The moc file is included below because the Q_OBJECT class is defined in a source file,
// not a header.
QTEST_GUILESS_MAIN(TestCallerProfile)
#include "tst_callerprofile.moc"
