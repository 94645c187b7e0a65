/*
 * Works out what can be shown about a caller from a profile's conversations, details and CRM
 * fields, afresh on each call. alleVelden() merges the fields into one list, from which the name,
 * the company and the CRM link are chosen by matching keys against word lists; the initials build
 * on the name. url() decides what counts as a link, both to find the CRM link and to keep links
 * out of guessed names. The word lists are in lower case, so keys are lower-cased before they are
 * compared.
 */
#include "service/CallerProfile.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Compared with the lower-cased key.
const QStringList technischeSleutels = {
    QStringLiteral("from_number"),    QStringLiteral("to_number"),        QStringLiteral("started_at"),
    QStringLiteral("ended_at"),       QStringLiteral("duration_seconds"), QStringLiteral("end_reason"),
    QStringLiteral("user_sentiment"), QStringLiteral("samenvatting"),     QStringLiteral("sentiment"),
};

// Steers zoek(): `exact` is tried over all fields first, and only then do `bevat` and `weg` judge
// the remaining keys by parts of words.
struct Woorden {
    QStringList exact; // in order of preference
    QStringList bevat; // the key must hold one of these …
    QStringList weg;   // … and none of these
};

// "straatnaam" shows why `weg` is needed: it holds "naam", but "straat" rules it out.
const Woorden naamWoorden = {
    {QStringLiteral("naam"), QStringLiteral("klantnaam"), QStringLiteral("volledige_naam"),
     QStringLiteral("contactpersoon"), QStringLiteral("beller"), QStringLiteral("name"), QStringLiteral("caller_name"),
     QStringLiteral("full_name")},
    {QStringLiteral("naam"), QStringLiteral("name")},
    {QStringLiteral("bedrijf"), QStringLiteral("company"), QStringLiteral("agent"), QStringLiteral("medewerker"),
     QStringLiteral("straat")},
};

// The empty `weg` rules nothing out, as bevatEen() is false for an empty list.
const Woorden bedrijfWoorden = {
    {QStringLiteral("bedrijf"), QStringLiteral("bedrijfsnaam"), QStringLiteral("company"),
     QStringLiteral("organisatie"), QStringLiteral("firma"), QStringLiteral("debiteur"), QStringLiteral("relatie")},
    {QStringLiteral("bedrijf"), QStringLiteral("company"), QStringLiteral("organisatie")},
    {},
};

// Links to social media, sites and recordings are never the CRM record.
const QStringList geenCrmSleutel = {
    QStringLiteral("web"),       QStringLiteral("site"),      QStringLiteral("linkedin"), QStringLiteral("facebook"),
    QStringLiteral("instagram"), QStringLiteral("twitter"),   QStringLiteral("agenda"),   QStringLiteral("calendly"),
    QStringLiteral("opname"),    QStringLiteral("recording"),
};
// Matched as part of a key, after geenCrmSleutel has had its say: "crm_website" is skipped for its
// "web".
const QStringList crmWoorden = {
    QStringLiteral("crm"),        QStringLiteral("hubspot"),    QStringLiteral("salesforce"),
    QStringLiteral("pipedrive"),  QStringLiteral("teamleader"), QStringLiteral("dynamics"),
    QStringLiteral("record"),     QStringLiteral("dossier"),    QStringLiteral("relatie"),
    QStringLiteral("klantkaart"),
};
// The weakest hint: crmLink() accepts it only on a field that came from a CRM.
const QStringList linkWoorden = {QStringLiteral("link"), QStringLiteral("url"), QStringLiteral("href")};

// Domains under which hosted CRMs serve their customers' records.
const QStringList crmDomeinen = {
    QStringLiteral("hubspot.com"),
    QStringLiteral("salesforce.com"), // my.salesforce.com
    QStringLiteral("force.com"),      // lightning.force.com
    QStringLiteral("pipedrive.com"),
    QStringLiteral("teamleader.eu"), // focus.teamleader.eu
    QStringLiteral("dynamics.com"),  // <org>.crm4.dynamics.com
    QStringLiteral("zoho.com"),         QStringLiteral("zoho.eu"),    QStringLiteral("freshsales.io"),
    QStringLiteral("myfreshworks.com"), // <account>.myfreshworks.com/crm/sales
    QStringLiteral("exactonline.nl"),
    QStringLiteral("afasinsite.nl"), // AFAS Online InSite
    QStringLiteral("simplicate.nl"),    QStringLiteral("copper.com"), QStringLiteral("close.com"),
    QStringLiteral("monday.com"),       QStringLiteral("odoo.com"),   QStringLiteral("insightly.com"),
    QStringLiteral("capsulecrm.com"),
};

// Case-sensitive, so callers pass text that is already lower-cased.
bool bevatEen(const QString& tekst, const QStringList& woorden)
{
    return std::any_of(woorden.begin(), woorden.end(), [&](const QString& w) { return tekst.contains(w); });
}

// Characters as a reader counts them: "é" written as e plus accent is one.
qsizetype tekens(const QString& tekst)
{
    // toNextBoundary() returns -1 once the end is passed, so each character adds one and an empty
    // text gives 0.
    QTextBoundaryFinder grens(QTextBoundaryFinder::Grapheme, tekst);
    qsizetype aantal = 0;
    while (grens.toNextBoundary() > 0)
        ++aantal;
    return aantal;
}

QString eersteTeken(const QString& tekst)
{
    // An empty text has no next boundary; the -1 then leads to returning it whole.
    QTextBoundaryFinder grens(QTextBoundaryFinder::Grapheme, tekst);
    const qsizetype eind = grens.toNextBoundary();
    return tekst.left(eind < 0 ? tekst.size() : eind);
}

// Upper case that stays one character: "ß" upper-cases to "SS", of which
// an initial keeps the first.
QString hoofdletter(const QString& teken) { return eersteTeken(teken.toUpper()); }

bool begintMetLetter(const QString& tekst)
{
    // A letter outside the basic plane takes two UTF-16 units, hence left(2); only the first code
    // point is judged.
    const QList<uint> punten = tekst.left(2).toUcs4();
    return !punten.isEmpty() && QChar::isLetter(char32_t(punten.first()));
}

std::optional<QString> zoek(const QList<Veld>& velden, const Woorden& woorden)
{
    // The order of the exact keys decides before the order of the fields.
    for (const QString& sleutel : woorden.exact)
        for (const Veld& v : velden)
            if (v.sleutel.toLower() == sleutel)
                return v.waarde;
    // Second pass, now in the order of the fields. A key such as "klant_naam" is only a guess, so
    // its value must be at most 59 characters and no link; an exact key above is taken without
    // these checks.
    for (const Veld& v : velden) {
        const QString sleutel = v.sleutel.toLower();
        if (bevatEen(sleutel, woorden.bevat) && !bevatEen(sleutel, woorden.weg) && tekens(v.waarde) <= 59
            && !CallerProfile::url(v.waarde))
            return v.waarde;
    }
    return std::nullopt;
}

bool bekendeCrmHost(const QString& host)
{
    // The dot before the domain matters: "app.hubspot.com" matches, "nothubspot.com" does not. The
    // host must come in lower case.
    return std::any_of(crmDomeinen.begin(), crmDomeinen.end(), [&](const QString& domein) {
        return host == domein || host.endsWith(QLatin1Char('.') + domein);
    });
}

} // namespace

// The details' own copy goes before the one in the list. CallerLookup reads the summary from this
// result to decide whether to keep refreshing, so a change of preference here also changes how
// long it goes on.
std::optional<Gesprek> CallerProfile::laatste() const
{
    if (details)
        return details->gesprek;
    if (!gesprekken.isEmpty())
        return gesprekken.first();
    return std::nullopt;
}

// Leaves out the front of the list by position, so it counts on the newest conversation being
// first.
QList<Gesprek> CallerProfile::eerder() const { return gesprekken.size() < 2 ? QList<Gesprek>() : gesprekken.mid(1); }

QList<Veld> CallerProfile::alleVelden() const
{
    QList<Veld> uit;
    QStringList gezien;
    // The first field with a key wins and keeps its spelling; later ones that differ only in case
    // are dropped.
    const auto neem = [&](const QList<Veld>& velden) {
        for (const Veld& v : velden) {
            const QString sleutel = v.sleutel.toLower();
            if (technischeSleutels.contains(sleutel) || gezien.contains(sleutel))
                continue;
            gezien.append(sleutel);
            uit.append(v);
        }
    };
    // CRM fields go first, so a CRM "Naam" hides a "naam" from the details. This order also
    // settles ties in zoek() and crmLink().
    neem(crm);
    if (details)
        neem(details->velden);
    return uit;
}

std::optional<QString> CallerProfile::naam() const { return zoek(alleVelden(), naamWoorden); }

std::optional<QString> CallerProfile::bedrijf() const { return zoek(alleVelden(), bedrijfWoorden); }

QString CallerProfile::initialen() const
{
    // elevateNaam counts only when the fields yield no name.
    const QString bron = naam().value_or(elevateNaam.value_or(QString()));
    QStringList stukken;
    // Pieces that do not start with a letter are passed over, so "ann van dam (2)" gives "AD": the
    // first and the last piece left.
    for (const QString& stuk : bron.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (begintMetLetter(stuk))
            stukken.append(stuk);
    if (stukken.isEmpty())
        return {};
    QString letters = hoofdletter(eersteTeken(stukken.first()));
    if (stukken.size() >= 2)
        letters += hoofdletter(eersteTeken(stukken.last()));
    return letters;
}

std::optional<QUrl> CallerProfile::url(const QString& tekst)
{
    const QString t = tekst.trimmed();
    const QLatin1String https("https://"), http("http://");
    if (!t.startsWith(https) && !t.startsWith(http))
        return std::nullopt;
    // A sentence that merely starts with a link is not a link.
    if (std::any_of(t.begin(), t.end(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    // Qt drops an empty user info ("https://@host") silently; a link from CRM
    // data that names a user before its host is not one we open.
    const QStringView autoriteit = QStringView(t).mid(t.startsWith(https) ? https.size() : http.size());
    const qsizetype eind =
        std::find_if(autoriteit.begin(), autoriteit.end(), [](QChar c) { return c == u'/' || c == u'?' || c == u'#'; })
        - autoriteit.begin();
    if (autoriteit.left(eind).contains(u'@'))
        return std::nullopt;
    // Strict mode refuses a malformed address, where Qt's default mode would try to repair it.
    const QUrl adres(t, QUrl::StrictMode);
    if (!adres.isValid() || adres.host().isEmpty())
        return std::nullopt;
    return adres;
}

// Scores each link by its key and host: both known 6, host alone 4, key alone 2, a link word in a
// CRM field 0. Coming from a CRM adds 1, which never bridges the steps of 2: a known host from the
// details (4) still beats a CRM field with only a fitting key (3).
std::optional<Veld> CallerProfile::crmLink() const
{
    std::optional<Veld> beste;
    int besteScore = -1;
    for (const Veld& v : alleVelden()) {
        const auto adres = url(v.waarde);
        const QString sleutel = v.sleutel.toLower();
        if (!adres || bevatEen(sleutel, geenCrmSleutel))
            continue;
        // The encoded form turns non-ASCII letters into punycode, so a lookalike host cannot equal
        // a listed domain.
        const bool bekend = bekendeCrmHost(adres->host(QUrl::FullyEncoded).toLower());
        const bool crmSleutel = bevatEen(sleutel, crmWoorden);
        const bool uitCrm = v.bron == Veld::crm;
        int score;
        if (crmSleutel && bekend)
            score = 6;
        else if (crmSleutel)
            score = 2;
        else if (bekend)
            score = 4;
        else if (uitCrm && bevatEen(sleutel, linkWoorden))
            score = 0;
        else
            continue;
        if (uitCrm)
            ++score;
        // Strictly greater, so of equal scores the earlier field stays.
        if (score > besteScore) {
            besteScore = score;
            beste = v;
        }
    }
    return beste;
}

QString CallerProfile::statusNaam() const
{
    // There is no catch-all overload, so a new kind of status does not compile until it is named
    // here.
    struct Naam {
        QString operator()(const Fout&) const { return QStringLiteral("fout"); }
        QString operator()(const Zoeken&) const { return QStringLiteral("zoeken"); }
        QString operator()(const Klaar&) const { return QStringLiteral("klaar"); }
        QString operator()(const NietGekoppeld&) const { return QStringLiteral("nietGekoppeld"); }
    };
    return std::visit(Naam{}, status);
}

QString CallerProfile::foutMelding() const
{
    const auto* fout = std::get_if<Fout>(&status);
    return fout ? fout->melding : QString();
}

QVariant CallerProfile::qmlLaatste() const
{
    // Without a conversation the QVariant is invalid, which QML sees as undefined.
    const auto g = laatste();
    return g ? QVariant::fromValue(*g) : QVariant();
}

QVariant CallerProfile::qmlCrmLink() const
{
    const auto v = crmLink();
    return v ? QVariant::fromValue(*v) : QVariant();
}

// Groups only numbers of 11 digits starting with 31, with or without a plus. Anything else comes
// back untouched, such as "0612345678" (10 digits) or a number written with "(0)" (12).
QString mooiNummer(const QString& tekst)
{
    QList<uint> cijfers;
    for (const uint teken : tekst.toUcs4())
        if (QChar::isNumber(char32_t(teken)))
            cijfers.append(teken);
    // "+31…" always yields digits starting with 31, so the digits decide.
    if (cijfers.size() != 11 || cijfers.at(0) != '3' || cijfers.at(1) != '1')
        return tekst;
    // Positions count digits, not characters of the original text; the check on 11 digits keeps
    // every piece below in range.
    const auto stuk = [&](qsizetype van, qsizetype lengte) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(cijfers.constData() + van), lengte);
    };
    const QChar blank(u' ');
    // A 6 after the country code stands alone: 31612345678 becomes "+31 6 12 34 56 78".
    if (cijfers.at(2) == '6')
        return QStringLiteral("+31 6 ") + stuk(3, 2) + blank + stuk(5, 2) + blank + stuk(7, 2) + blank + stuk(9, 2);
    // Otherwise two digits, three, then two pairs: 31201234567 becomes "+31 20 123 45 67".
    return QStringLiteral("+31 ") + stuk(2, 2) + blank + stuk(4, 3) + blank + stuk(7, 2) + blank + stuk(9, 2);
}
