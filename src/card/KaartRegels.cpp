#include "card/KaartRegels.h"

#include "base/Adressen.h"
#include "theme/Opmaak.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

bool heeftTekst(const std::optional<QString>& tekst) { return tekst && !tekst->trimmed().isEmpty(); }

// The first character as a capital, the rest as it was.
QString hoofdletter(const QString& tekst)
{
    if (tekst.isEmpty())
        return tekst;
    const qsizetype lengte = tekst.at(0).isHighSurrogate() && tekst.size() > 1 ? 2 : 1;
    return tekst.left(lengte).toUpper() + tekst.mid(lengte);
}

} // namespace

QList<qreal> KaartRegels::deelRuimte(const QList<qreal>& gewenst, qreal ruimte, qreal minimum, int vast)
{
    const QList<qreal> voor = gewenst.mid(0, vast);
    const QList<qreal> na = gewenst.mid(vast);
    const qreal voorBreed = std::accumulate(voor.cbegin(), voor.cend(), qreal(0));
    const auto getoond = std::count_if(na.cbegin(), na.cend(), [](qreal w) { return w > 0; });
    if (vast > 0 && ruimte - voorBreed >= minimum * qreal(getoond))
        return voor + deelRuimte(na, ruimte - voorBreed, minimum);

    QList<qsizetype> volgorde;
    for (qsizetype i = 0; i < gewenst.size(); ++i)
        if (gewenst.at(i) > 0)
            volgorde.append(i);
    std::stable_sort(volgorde.begin(), volgorde.end(),
                     [&](qsizetype a, qsizetype b) { return gewenst.at(a) < gewenst.at(b); });
    QList<qreal> uit(gewenst.size(), 0);
    qreal over = ruimte;
    for (qsizetype n = 0; n < volgorde.size(); ++n) {
        const qsizetype i = volgorde.at(n);
        const qreal deel = std::floor(over / qreal(volgorde.size() - n));
        uit[i] = std::min(gewenst.at(i), std::max(deel, std::min(minimum, gewenst.at(i))));
        over -= uit.at(i);
    }
    return uit;
}

std::optional<QString> KaartRegels::bellerNaam(const CallerProfile& profiel)
{
    if (auto naam = profiel.naam(); heeftTekst(naam))
        return naam;
    if (heeftTekst(profiel.elevateNaam))
        return profiel.elevateNaam;
    return std::nullopt;
}

QList<KaartBadge> KaartRegels::badges(const Gesprek& g, const QStringList& tags)
{
    QList<KaartBadge> uit;
    if (g.doel) {
        if (*g.doel == QLatin1String("ja"))
            uit.append({QStringLiteral("Doel bereikt"), QStringLiteral("checkmark"), Toon::groen});
        else if (*g.doel == QLatin1String("deels"))
            uit.append({QStringLiteral("Deels geholpen"), QStringLiteral("circle.lefthalf.filled"), Toon::geel});
        else if (*g.doel == QLatin1String("nee"))
            uit.append({QStringLiteral("Niet geholpen"), QStringLiteral("xmark"), Toon::rood});
        else
            uit.append({QStringLiteral("Doel onbekend"), QStringLiteral("circle.lefthalf.filled"), Toon::grijs});
    }
    if (g.sentiment)
        uit.append(sentimentBadge(*g.sentiment));
    if (g.isDoorverbonden())
        uit.append({QStringLiteral("Doorverbonden"), QStringLiteral("arrow.triangle.branch"), Toon::neutraal});
    if (g.duur)
        uit.append({duurTekst(std::max<qint64>(*g.duur, 0)), QStringLiteral("clock"), Toon::neutraal});
    for (const QString& tag : tags)
        uit.append({QLatin1Char('#') + tag, QString(), Toon::neutraal});
    return uit;
}

KaartBadge KaartRegels::sentimentBadge(const QString& sentiment)
{
    const QString klein = sentiment.toLower();
    KaartBadge b{hoofdletter(sentiment), QStringLiteral("minus.circle"), Toon::grijs};
    // Positive first: a text with both counts as positive.
    if (klein.contains(QLatin1String("pos")))
        b = {b.tekst, QStringLiteral("face.smiling"), Toon::groen};
    else if (klein.contains(QLatin1String("neg")))
        b = {b.tekst, QStringLiteral("cloud.rain"), Toon::rood};
    return b;
}

QStringList KaartRegels::bellerCitaten(const CallerProfile& profiel)
{
    QStringList citaten;
    if (!profiel.details)
        return citaten;
    for (const Beurt& b : profiel.details->transcript)
        if (isBeller(b))
            citaten.append(b.tekst);
    return citaten.mid(std::max<qsizetype>(citaten.size() - 2, 0));
}

QString KaartRegels::aiKop(const Gesprek& gesprek, const QDateTime& nu)
{
    const bool net = gesprek.begin.msecsTo(nu) < 1'800'000;
    return (net ? QStringLiteral("Net gesproken met ") : QStringLiteral("Laatste gesprek met ")) + gesprek.agent;
}

QString KaartRegels::relatieveTijd(const QDateTime& moment, const QDateTime& nu, const QTimeZone& zone)
{
    const QDateTime van = moment.toTimeZone(zone);
    const QDateTime tot = nu.toTimeZone(zone);
    if (!van.isValid() || !tot.isValid() || van >= tot)
        return QStringLiteral("nu");

    // Whole years, months and days as a calendar counts them, then the rest.
    int jaren = tot.date().year() - van.date().year();
    if (van.addYears(jaren) > tot)
        --jaren;
    const QDateTime naJaren = van.addYears(jaren);
    int maanden = (tot.date().year() - naJaren.date().year()) * 12 + tot.date().month() - naJaren.date().month();
    if (naJaren.addMonths(maanden) > tot)
        --maanden;
    const QDateTime naMaanden = naJaren.addMonths(maanden);
    qint64 dagen = naMaanden.date().daysTo(tot.date());
    if (naMaanden.addDays(dagen) > tot)
        --dagen;
    const qint64 rest = naMaanden.addDays(dagen).secsTo(tot);
    const qint64 weken = dagen / 7;
    dagen %= 7;

    const auto geleden = [](qint64 n, const char* een, const char* meer) {
        return QStringLiteral("%1 %2 geleden").arg(n).arg(QLatin1String(n == 1 ? een : meer));
    };
    if (jaren > 0)
        return jaren == 1 ? QStringLiteral("vorig jaar") : geleden(jaren, "jaar", "jaar");
    if (maanden > 0)
        return maanden == 1 ? QStringLiteral("vorige maand") : geleden(maanden, "maand", "maanden");
    if (weken > 0)
        return weken == 1 ? QStringLiteral("vorige week") : geleden(weken, "week", "weken");
    if (dagen == 1)
        return QStringLiteral("gisteren");
    if (dagen == 2)
        return QStringLiteral("eergisteren");
    if (dagen > 0)
        return geleden(dagen, "dag", "dagen");
    if (rest >= 3600)
        return geleden(rest / 3600, "uur", "uur");
    if (rest >= 60)
        return geleden(rest / 60, "minuut", "minuten");
    if (rest > 0)
        return geleden(rest, "seconde", "seconden");
    return QStringLiteral("nu");
}

QString KaartRegels::korteDatum(const QDateTime& moment, const QTimeZone& zone)
{
    static const char* const maanden[] = {"jan.", "feb.", "mrt.", "apr.", "mei",  "jun.",
                                          "jul.", "aug.", "sep.", "okt.", "nov.", "dec."};
    const QDate dag = moment.toTimeZone(zone).date();
    if (!dag.isValid())
        return {};
    return QString::number(dag.day()) + QLatin1Char(' ') + QLatin1String(maanden[dag.month() - 1]);
}

QString KaartRegels::korteDatum(const QDateTime& moment) { return korteDatum(moment, QTimeZone::systemTimeZone()); }

QString KaartRegels::meerLink(qsizetype aantal, int kort, bool alle, const QString& wat)
{
    if (aantal <= kort)
        return {};
    if (alle)
        return QStringLiteral("Minder tonen");
    return QStringLiteral("Alle %1 %2").arg(aantal).arg(wat);
}

QList<Veld> KaartRegels::velden(const CallerProfile& profiel)
{
    const std::optional<QString> naam = bellerNaam(profiel);
    const std::optional<QString> organisatie = profiel.bedrijf();
    const std::optional<Veld> link = profiel.crmLink();
    QList<Veld> uit;
    for (const Veld& v : profiel.alleVelden()) {
        if ((naam && v.waarde == *naam) || (organisatie && v.waarde == *organisatie)
            || (link && v.identiteit() == link->identiteit()))
            continue;
        uit.append(v);
    }
    return uit;
}

QString KaartRegels::veldLabel(const QString& sleutel)
{
    return hoofdletter(QString(sleutel).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed());
}

QString KaartRegels::veldenRechts(const CallerProfile& profiel)
{
    return profiel.crm.isEmpty() ? QStringLiteral("Uit het gesprek") : QStringLiteral("CRM en gesprek");
}

QString KaartRegels::eerderRechts(const CallerProfile& profiel)
{
    return QStringLiteral("%1× in %2 dagen").arg(profiel.gesprekken.size()).arg(profiel.gescandDagen);
}

KaartRegels::Melding KaartRegels::melding(const Lijn& lijn)
{
    const CallerProfile& p = lijn.profiel;
    return std::visit(
        [&p](const auto& status) {
            using S = std::decay_t<decltype(status)>;
            if constexpr (std::is_same_v<S, CallerProfile::Klaar>)
                return p.gesprekken.isEmpty() && p.crm.isEmpty() ? Melding::nietsGevonden : Melding::geen;
            else if constexpr (std::is_same_v<S, CallerProfile::NietGekoppeld>)
                return Melding::koppel;
            else if constexpr (std::is_same_v<S, CallerProfile::Fout>)
                return Melding::fout;
            else
                return Melding::geen;
        },
        p.status);
}

QString KaartRegels::meldingTekst(const Lijn& lijn)
{
    switch (melding(lijn)) {
    case Melding::nietsGevonden: {
        const QString dagen = QString::number(lijn.profiel.gescandDagen);
        if (lijn.uitgaand)
            return QStringLiteral("Dit nummer heeft de laatste %1 dagen niet met Velmor gesproken.").arg(dagen);
        return QStringLiteral("Geen gesprekken met Velmor van dit nummer in de laatste %1 dagen. Waarschijnlijk een "
                              "nieuwe beller of een direct gesprek.")
            .arg(dagen);
    }
    case Melding::fout:
        return lijn.profiel.foutMelding();
    case Melding::koppel:
    case Melding::geen:
        break;
    }
    return {};
}

std::optional<QUrl> KaartRegels::crmAdres(const CallerProfile& profiel)
{
    const std::optional<Veld> link = profiel.crmLink();
    return link ? CallerProfile::url(link->waarde) : std::nullopt;
}

QString KaartRegels::crmHulp(const QUrl& adres)
{
    const QString host = adres.host();
    return host.isEmpty() ? QStringLiteral("Open in je CRM") : host;
}

QUrl KaartRegels::dashboardAdres() { return QUrl(QString(Adressen::dashboard) + QStringLiteral("/usage")); }

QUrl KaartRegels::gesprekAdres(const std::optional<Gesprek>& gesprek)
{
    if (gesprek)
        if (const auto adres = gesprek->velmorURL())
            return *adres;
    return dashboardAdres();
}

std::optional<QString> KaartRegels::kopieerTekst(const Lijn& lijn)
{
    const std::optional<Gesprek> laatste = lijn.profiel.laatste();
    if (!laatste || !laatste->samenvatting)
        return std::nullopt;
    QStringList regels;
    if (const auto naam = bellerNaam(lijn.profiel))
        regels.append(*naam);
    regels.append(mooiNummer(lijn.nummer));
    if (laatste->intentie)
        regels.append(*laatste->intentie);
    regels.append(*laatste->samenvatting);
    return regels.join(QLatin1Char('\n'));
}

int KaartRegels::transcriptHoogte(int beurten) { return std::min(260, 46 * std::max(beurten, 0)); }

bool KaartRegels::isBeller(const Beurt& beurt) { return beurt.rol == QLatin1String("beller"); }

QString KaartRegels::spreker(const Beurt& beurt)
{
    if (isBeller(beurt))
        return QStringLiteral("Beller");
    QString uit;
    uit.reserve(beurt.rol.size());
    bool nieuwWoord = true;
    for (const QChar c : beurt.rol) {
        uit.append(nieuwWoord ? c.toUpper() : c.toLower());
        nieuwWoord = c.isSpace();
    }
    return uit;
}

int KaartRegels::tipToon(Tip::Soort soort)
{
    switch (soort) {
    case Tip::Soort::antwoord:
        return Toon::groen;
    case Tip::Soort::letOp:
        return Toon::geel;
    case Tip::Soort::info:
        break;
    }
    return Toon::oranje;
}

QString KaartRegels::tipLabel(Tip::Soort soort)
{
    switch (soort) {
    case Tip::Soort::antwoord:
        return QStringLiteral("Antwoord");
    case Tip::Soort::letOp:
        return QStringLiteral("Let op");
    case Tip::Soort::info:
        break;
    }
    return QStringLiteral("Info");
}

QString KaartRegels::tipIcon(Tip::Soort soort)
{
    switch (soort) {
    case Tip::Soort::antwoord:
        return QStringLiteral("text.bubble.fill");
    case Tip::Soort::letOp:
        return QStringLiteral("exclamationmark.triangle.fill");
    case Tip::Soort::info:
        break;
    }
    return QStringLiteral("info.circle.fill");
}

QString KaartRegels::historieTitel(const Gesprek& g)
{
    return g.intentie.value_or(g.uitkomst.value_or(g.afsluitreden.value_or(QStringLiteral("Gesprek"))));
}

QString KaartRegels::historieSub(const Gesprek& g)
{
    return g.uitkomst ? g.agent + QStringLiteral(" · ") + *g.uitkomst : g.agent;
}

int KaartRegels::historieToon(const Gesprek& g)
{
    const QString doel = g.doel.value_or(QString());
    if (doel == QLatin1String("ja"))
        return Toon::groen;
    if (doel == QLatin1String("deels"))
        return Toon::geel;
    if (doel == QLatin1String("nee"))
        return Toon::rood;
    return Toon::neutraal;
}

QString KaartRegels::historieHulp(const Gesprek& g)
{
    return g.samenvatting.value_or(QStringLiteral("Open in Velmor"));
}
