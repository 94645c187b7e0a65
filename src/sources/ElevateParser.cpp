// Reading Elevate UC / Ascend log lines. Only the records and fields used
// here are relied on; everything else the softphone writes is ignored.
#include "sources/ElevateEvent.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTextBoundaryFinder>

namespace {

constexpr QLatin1StringView inkomend("[CallPresentationStateService] addIncomingCall;");
constexpr QLatin1StringView uitgaand("[CallPresentationStateService] addOutgoingCall;");
constexpr QLatin1StringView vervangen("[CallPresentationStateService] call replaced;");
constexpr QLatin1StringView beeindigd("[CallPresentationStateService] endCall;");
constexpr QLatin1StringView sneltoetsen("[ShortcutsService]");
constexpr QLatin1StringView geregistreerd("Shortcut registered:;");
constexpr QLatin1StringView afgemeld("Unregistering shortcut:;");
constexpr QLatin1StringView belmelding("connect.call-control.calling");
constexpr QLatin1StringView hubMelding("[HubConnectionService] Notification received;");

// The JSON object that follows the marker, when the rest of the line is
// exactly one (an optional trailing ";" aside).
std::optional<QJsonObject> payload(QStringView regel, QLatin1StringView marker)
{
    const qsizetype plek = regel.indexOf(marker);
    if (plek < 0)
        return std::nullopt;
    QStringView rest = regel.mid(plek + marker.size()).trimmed();
    if (rest.endsWith(u';'))
        rest.chop(1);
    if (!rest.startsWith(u'{'))
        return std::nullopt;
    QJsonParseError fout{};
    const QJsonDocument doc = QJsonDocument::fromJson(rest.toUtf8(), &fout);
    if (fout.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A field of another JSON type counts as absent.
std::optional<QString> tekst(const QJsonObject& o, QLatin1StringView sleutel)
{
    const QJsonValue v = o.value(sleutel);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QJsonObject> object(const QJsonObject& o, QLatin1StringView sleutel)
{
    const QJsonValue v = o.value(sleutel);
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

std::optional<ElevateEvent> inkomendeOproep(const QJsonObject& o)
{
    const auto oproep = object(o, QLatin1StringView("incomingCall"));
    if (!oproep)
        return std::nullopt;
    const auto id = tekst(*oproep, QLatin1StringView("callID"));
    if (!id)
        return std::nullopt;
    const auto kenmerken = object(*oproep, QLatin1StringView("features"));
    return ElevateEvent::Ringing{
        *id,
        tekst(*oproep, QLatin1StringView("phoneNumber")).value_or(QString()),
        tekst(*oproep, QLatin1StringView("displayName")),
        kenmerken ? tekst(*kenmerken, QLatin1StringView("hg_name")) : std::nullopt,
    };
}

std::optional<ElevateEvent> uitgaandeOproep(const QJsonObject& o)
{
    const auto oproep = object(o, QLatin1StringView("outgoingCall"));
    const auto gesprek = oproep ? object(*oproep, QLatin1StringView("call")) : std::nullopt;
    if (!gesprek)
        return std::nullopt;
    const auto id = tekst(*gesprek, QLatin1StringView("callID"));
    const auto nummer = tekst(*gesprek, QLatin1StringView("phoneNumber"));
    if (!id || !nummer || nummer->isEmpty())
        return std::nullopt;
    return ElevateEvent::Dialling{*id, *nummer};
}

std::optional<ElevateEvent> vervangenOproep(const QJsonObject& o)
{
    const auto id = tekst(o, QLatin1StringView("callID"));
    if (!id)
        return std::nullopt;
    const auto oud = tekst(o, QLatin1StringView("oldType"));
    const auto nieuw = tekst(o, QLatin1StringView("newType"));
    if ((oud == u"incoming" || oud == u"outgoing") && nieuw == u"answered")
        return ElevateEvent::Answered{*id};
    if (nieuw == u"finished")
        return ElevateEvent::Ended{*id};
    return std::nullopt;
}

std::optional<ElevateEvent> beeindigdeOproep(const QJsonObject& o)
{
    const auto id = tekst(o, QLatin1StringView("callID"));
    if (!id)
        return std::nullopt;
    return ElevateEvent::Ended{*id};
}

QStringView zonderSpatiesEnTabs(QStringView s)
{
    auto isWit = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!s.isEmpty() && isWit(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isWit(s.back()))
        s.chop(1);
    return s;
}

std::optional<ElevateEvent> sneltoets(QStringView regel)
{
    bool actief = true;
    QLatin1StringView marker = geregistreerd;
    qsizetype plek = regel.indexOf(marker);
    if (plek < 0) {
        actief = false;
        marker = afgemeld;
        plek = regel.indexOf(marker);
    }
    if (plek < 0)
        return std::nullopt;
    QStringView rest = regel.mid(plek + marker.size());
    const qsizetype eind = rest.indexOf(u';');
    if (eind >= 0)
        rest.truncate(eind);
    const QStringView binding = zonderSpatiesEnTabs(rest);
    if (binding.isEmpty())
        return std::nullopt;
    return ElevateEvent::Sneltoets{binding.toString(), actief};
}

std::optional<ElevateEvent> gekozenNummer(QStringView regel)
{
    const auto o = payload(regel, hubMelding);
    const auto melding = o ? object(*o, QLatin1StringView("payload")) : std::nullopt;
    if (!melding || tekst(*melding, QLatin1StringView("callDirection")) != u"incoming")
        return std::nullopt;
    const auto id = tekst(*melding, QLatin1StringView("callId"));
    if (!id)
        return std::nullopt;
    const auto naar = object(*melding, QLatin1StringView("originalTo"));
    return ElevateEvent::Dialled{
        *id,
        naar ? tekst(*naar, QLatin1StringView("phoneNumber")) : std::nullopt,
        naar ? tekst(*naar, QLatin1StringView("displayName")) : std::nullopt,
    };
}

} // namespace

std::optional<ElevateEvent> ElevateEvent::parse(QStringView regel)
{
    // The first marker that carries a JSON object decides, even when a
    // required field turns out to be missing.
    using Lezer = std::optional<ElevateEvent> (*)(const QJsonObject&);
    static constexpr std::pair<QLatin1StringView, Lezer> gesprekken[] = {
        {inkomend, inkomendeOproep},
        {uitgaand, uitgaandeOproep},
        {vervangen, vervangenOproep},
        {beeindigd, beeindigdeOproep},
    };
    for (const auto& [marker, lees] : gesprekken) {
        if (const auto o = payload(regel, marker))
            return lees(*o);
    }
    if (regel.contains(sneltoetsen))
        return sneltoets(regel);
    if (regel.contains(belmelding))
        return gekozenNummer(regel);
    return std::nullopt;
}

std::optional<QString> ElevateEvent::contactName(const std::optional<QString>& from, const QString& number,
                                                 const std::optional<QString>& huntGroup)
{
    if (!from)
        return std::nullopt;
    const QStringView heel = zonderSpatiesEnTabs(*from);
    if (heel.isEmpty())
        return std::nullopt;

    QStringView naam = heel;
    for (const QStringView stuk : heel.tokenize(u',', Qt::SkipEmptyParts)) {
        naam = zonderSpatiesEnTabs(stuk);
        break;
    }
    // A list that starts with blanks only (" , Piet") leaves no name at all.
    if (naam.isEmpty())
        return std::nullopt;

    // Counted per character as a person sees it, so a letter with an accent
    // made of two code points is one character.
    qsizetype tekens = 0, cijfers = 0;
    QTextBoundaryFinder grenzen(QTextBoundaryFinder::Grapheme, naam);
    qsizetype begin = 0;
    for (qsizetype eind = grenzen.toNextBoundary(); eind > 0; eind = grenzen.toNextBoundary()) {
        const QStringView teken = naam.mid(begin, eind - begin);
        const char32_t punt = teken.size() > 1 && teken[0].isHighSurrogate()
            ? QChar::surrogateToUcs4(teken[0], teken[1])
            : teken[0].unicode();
        ++tekens;
        if (QChar::isNumber(punt))
            ++cijfers;
        begin = eind;
    }
    if (cijfers >= 6 && cijfers >= tekens - 3)
        return std::nullopt;

    if (naam == number || (huntGroup && naam == *huntGroup))
        return std::nullopt;
    return naam.toString();
}
