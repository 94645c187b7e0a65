#include "service/GesprekData.h"

#include "base/Adressen.h"
#include "service/Tekstgrens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

QJsonValue veld(const QJsonObject& object, const char* sleutel) { return object.value(QLatin1String(sleutel)); }

std::optional<QString> alsTekst(const QJsonValue& waarde)
{
    if (!waarde.isString())
        return std::nullopt;
    return waarde.toString();
}

// A text to show: the service may echo what it was sent, a credential too;
// and no view shows more of it than a paragraph.
std::optional<QString> getoond(std::optional<QString> tekst)
{
    if (tekst)
        *tekst = Tekstgrens::getoond(*tekst);
    return tekst;
}

// Trimmed, and nothing when empty; numbers and Booleans are nothing too.
std::optional<QString> gesprekTekst(const QJsonValue& waarde)
{
    const QString t = waarde.toString().trimmed();
    if (!waarde.isString() || t.isEmpty())
        return std::nullopt;
    return getoond(t);
}

} // namespace

// Qt's parser keeps an integer literal that fits 64 bits as an exact integer
// (the variant's type tells it apart from a double), so "9007199254740993"
// survives. A value that is only a double is taken when it is integral and
// small enough that a double still tells neighbouring integers apart.
std::optional<qint64> geheelGetal(const QJsonValue& waarde)
{
    if (!waarde.isDouble())
        return std::nullopt;
    const QVariant v = waarde.toVariant();
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    constexpr double exactTot = 9007199254740992.0; // 2^53
    const double d = waarde.toDouble();
    if (std::isfinite(d) && std::trunc(d) == d && std::abs(d) <= exactTot)
        return qint64(d);
    return std::nullopt;
}

namespace {

QString getalTekst(const QJsonValue& getal)
{
    if (const auto n = geheelGetal(getal))
        return QString::number(*n);
    return QString::number(getal.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// Keys in Unicode scalar order; QJsonObject keeps UTF-16 order, which puts
// characters beyond the BMP before U+E000…U+FFFF.
QStringList sleutelsOpVolgorde(const QJsonObject& object)
{
    QStringList sleutels = object.keys();
    std::stable_sort(sleutels.begin(), sleutels.end(),
                     [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return sleutels;
}

} // namespace

// A list with a stray element is not trusted at all.
std::optional<QJsonArray> objectenLijst(const QJsonValue& waarde)
{
    if (!waarde.isArray())
        return std::nullopt;
    const QJsonArray lijst = waarde.toArray();
    if (!std::all_of(lijst.begin(), lijst.end(), [](const QJsonValue& e) { return e.isObject(); }))
        return std::nullopt;
    return lijst;
}

QList<Veld> leesVelden(const QJsonObject& object, const QString& bron, const QStringList& zonder)
{
    QList<Veld> velden;
    for (const QString& sleutel : sleutelsOpVolgorde(object)) {
        if (zonder.contains(sleutel))
            continue;
        if (auto v = Veld::lees(sleutel, object.value(sleutel), bron))
            velden.append(std::move(*v));
    }
    return velden;
}

QDateTime verVerleden() { return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC); }

std::optional<QDateTime> leesDatum(const QJsonValue& waarde)
{
    if (!waarde.isString())
        return std::nullopt;
    // Qt's own ISO reader also takes "2025-03-01 09:15" and dates alone, so
    // the shape is checked here first.
    static const QRegularExpression vorm(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})[Tt]([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?"
                       "(?:[Zz]|([+-])([0-9]{2}):([0-9]{2}))")));
    const QRegularExpressionMatch m = vorm.match(waarde.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const auto getal = [&m](int i) { return m.capturedView(i).toInt(); };
    const QString breuk = m.captured(7);
    const int ms = breuk.isEmpty() ? 0 : (breuk + QStringLiteral("00")).left(3).toInt();
    const QDate datum(getal(1), getal(2), getal(3));
    const QTime tijd(getal(4), getal(5), getal(6), ms);
    if (!datum.isValid() || !tijd.isValid())
        return std::nullopt;
    int verschil = 0;
    if (m.hasCaptured(8)) {
        const int uren = getal(9), minuten = getal(10);
        if (uren > 23 || minuten > 59)
            return std::nullopt;
        verschil = (uren * 60 + minuten) * 60 * (m.capturedView(8) == u"-" ? -1 : 1);
    }
    return QDateTime(datum, tijd, Qt::OffsetFromUTC, verschil).toUTC();
}

namespace {

std::optional<QString> ongeschoondeTekst(const QJsonValue& waarde)
{
    switch (waarde.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return std::nullopt;
    case QJsonValue::String: {
        const QString t = waarde.toString().trimmed();
        static const QStringList plaatshouders = {
            QStringLiteral("null"), QStringLiteral("onbekend"), QStringLiteral("unknown"),
            QStringLiteral("n/a"),  QStringLiteral("-"),
        };
        if (t.isEmpty() || plaatshouders.contains(t, Qt::CaseInsensitive))
            return std::nullopt;
        return t;
    }
    case QJsonValue::Bool:
        return waarde.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nee");
    case QJsonValue::Double:
        return getalTekst(waarde);
    case QJsonValue::Array: {
        QStringList delen;
        for (const QJsonValue& element : waarde.toArray())
            if (const auto t = ongeschoondeTekst(element))
                delen.append(*t);
        if (delen.isEmpty())
            return std::nullopt;
        return delen.join(QStringLiteral(", "));
    }
    case QJsonValue::Object: {
        const QJsonObject object = waarde.toObject();
        QStringList delen;
        for (const QString& sleutel : sleutelsOpVolgorde(object))
            if (const auto t = ongeschoondeTekst(object.value(sleutel)))
                delen.append(sleutel + QStringLiteral(": ") + *t);
        if (delen.isEmpty())
            return std::nullopt;
        return delen.join(QStringLiteral(" \u00B7 "));
    }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> waardeTekst(const QJsonValue& waarde) { return getoond(ongeschoondeTekst(waarde)); }

std::optional<Gesprek> Gesprek::lees(const QJsonValue& json)
{
    const QJsonObject o = json.toObject();
    const auto id = alsTekst(veld(o, "id"));
    if (!id)
        return std::nullopt;
    Gesprek g;
    g.id = *id;
    if (const auto naam = getoond(alsTekst(veld(o, "agent").toObject().value(QLatin1String("naam")))))
        g.agent = *naam;
    if (const auto kanaal = getoond(alsTekst(veld(o, "kanaal"))))
        g.kanaal = *kanaal;
    g.nummer = alsTekst(veld(o, "nummer")).value_or(QString());
    g.begin = leesDatum(veld(o, "begin")).value_or(verVerleden());
    g.duur = geheelGetal(veld(o, "duur_seconden"));
    g.afsluitreden = gesprekTekst(veld(o, "afsluitreden"));
    g.doorverbondenNaar = gesprekTekst(veld(o, "doorverbonden_naar"));
    g.doel = gesprekTekst(veld(o, "doel_bereikt"));
    g.sentiment = gesprekTekst(veld(o, "sentiment"));
    g.intentie = gesprekTekst(veld(o, "intentie"));
    g.uitkomst = gesprekTekst(veld(o, "uitkomst"));
    g.samenvatting = gesprekTekst(veld(o, "samenvatting"));
    return g;
}

bool Gesprek::isDoorverbonden() const
{
    return doorverbondenNaar || (afsluitreden && afsluitreden->toLower().contains(QLatin1String("transfer")));
}

std::optional<QUrl> Gesprek::velmorURL() const
{
    if (id.isEmpty())
        return std::nullopt;
    // The id is the service's, not ours: escaped as a query value it cannot
    // change where the link goes.
    const QUrl adres(QString(Adressen::dashboard) + QStringLiteral("/usage?session=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(id)),
                     QUrl::StrictMode);
    if (!adres.isValid())
        return std::nullopt;
    return adres;
}

std::optional<Beurt> Beurt::lees(const QJsonValue& json, int positie)
{
    const QJsonObject o = json.toObject();
    const auto gezegd = getoond(alsTekst(veld(o, "tekst")));
    if (!gezegd)
        return std::nullopt;
    return Beurt{
        .id = positie, .rol = getoond(alsTekst(veld(o, "rol"))).value_or(QStringLiteral("?")), .tekst = *gezegd};
}

std::optional<Veld> Veld::lees(const QString& sleutel, const QJsonValue& waarde, const QString& bron)
{
    const auto t = waardeTekst(waarde);
    if (!t)
        return std::nullopt;
    return Veld{.sleutel = Tekstgrens::getoond(sleutel), .waarde = *t, .bron = bron};
}

std::optional<GesprekDetails> GesprekDetails::lees(const QJsonValue& json)
{
    auto gesprek = Gesprek::lees(json);
    if (!gesprek)
        return std::nullopt;
    GesprekDetails d{.gesprek = std::move(*gesprek)};
    const QJsonObject o = json.toObject();
    const QJsonObject analyse = veld(o, "analyse").toObject();

    d.velden = leesVelden(analyse, Veld::velmor, ingebouwd);
    for (const QJsonValue& tag : veld(analyse, "tags").toArray())
        if (tag.isString())
            d.tags.append(Tekstgrens::getoond(tag.toString()));

    if (const auto acties = objectenLijst(veld(o, "acties"))) {
        for (const QJsonValue& element : *acties) {
            const QJsonObject actie = element.toObject();
            const auto naam = getoond(alsTekst(veld(actie, "actie")));
            if (!naam)
                continue;
            const QJsonValue gelukt = veld(actie, "gelukt");
            d.acties.append({.naam = *naam, .gelukt = gelukt.isBool() ? gelukt.toBool() : true});
        }
    }

    if (const auto beurten = objectenLijst(veld(veld(o, "transcript").toObject(), "beurten"))) {
        for (int i = 0; i < beurten->size(); ++i)
            if (auto beurt = Beurt::lees(beurten->at(i), i))
                d.transcript.append(std::move(*beurt));
    }
    return d;
}

std::optional<Tip> Tip::lees(const QJsonValue& json)
{
    const QJsonObject o = json.toObject();
    const QJsonValue id = veld(o, "id");
    const auto inhoud = waardeTekst(veld(o, "tekst"));
    if (id.isUndefined() || !inhoud)
        return std::nullopt;

    Tip tip;
    switch (id.type()) {
    case QJsonValue::String:
        tip.id = id.toString();
        break;
    case QJsonValue::Double:
        tip.id = getalTekst(id);
        break;
    default:
        // Any other value is still an id; its JSON text keeps two of them apart.
        tip.id = QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        break;
    }
    tip.tekst = *inhoud;
    tip.tijd = leesDatum(veld(o, "tijd"));
    const QString soort = veld(o, "soort").toString().toLower();
    if (soort == u"antwoord")
        tip.soort = Soort::antwoord;
    else if (soort == u"let_op" || soort == u"letop" || soort == u"let op")
        tip.soort = Soort::letOp;
    else
        tip.soort = Soort::info;
    tip.vraag = waardeTekst(veld(o, "vraag"));
    tip.bron = waardeTekst(veld(o, "bron"));
    return tip;
}
