#include "base/Geheimen.h"

#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QMutex slot;
QStringList bekend;

QStringList bekendeGeheimen()
{
    QMutexLocker op(&slot);
    return bekend;
}

// Forms per expression: one expression of every form would outgrow what the
// expression engine compiles once a long session has refreshed its token
// many times.
constexpr qsizetype vormenPerUitdrukking = 64;

// What a text can hold of `geheim`: the secret itself, and each run of
// base64 characters (standard and URL-safe) that the secret alone decides,
// at each of the three places it can start inside a longer encoded text.
QStringList vormen(const QString& geheim)
{
    QStringList uit{geheim};
    const QByteArray bytes = geheim.toUtf8();
    for (const auto soort : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
        for (qsizetype voor = 0; voor < 3; ++voor) {
            const QByteArray b64 = (QByteArray(voor, '\0') + bytes).toBase64(soort | QByteArray::OmitTrailingEquals);
            // Characters of six bits each; the first and last may share bits with their neighbours.
            const qsizetype van = (8 * voor + 5) / 6;
            const qsizetype tot = (8 * (voor + bytes.size())) / 6;
            if (tot - van >= Geheimen::minimaleLengte)
                uit << QString::fromLatin1(b64.mid(van, tot - van));
        }
    }
    return uit;
}

// The expressions for every form of the given secrets, and the longest of
// those forms.
struct Zoekwerk {
    std::vector<QRegularExpression> uitdrukkingen;
    qsizetype langsteVorm = 0;
};

// Made once per list: the known secrets change a few times in a process,
// and every log line and service text passes here.
Zoekwerk zoekwerk(const QStringList& geheimen)
{
    static QMutex cacheSlot;
    static std::optional<QStringList> vorigeGeheimen;
    static Zoekwerk vorige;
    QMutexLocker op(&cacheSlot);
    if (vorigeGeheimen == geheimen)
        return vorige;

    QStringList alle;
    for (const QString& geheim : geheimen)
        if (geheim.size() >= Geheimen::minimaleLengte)
            alle << vormen(geheim);
    alle.removeDuplicates();
    // An expression takes the first form that fits: the longest first, so
    // that a secret holding another goes whole.
    std::stable_sort(alle.begin(), alle.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    Zoekwerk uit;
    for (qsizetype begin = 0; begin < alle.size(); begin += vormenPerUitdrukking) {
        QStringList delen;
        for (const QString& vorm : alle.mid(begin, vormenPerUitdrukking))
            delen << QRegularExpression::escape(vorm);
        uit.uitdrukkingen.emplace_back(delen.join(QLatin1Char('|')));
        uit.uitdrukkingen.back().optimize();
    }
    // The credentials' own shape, also of one the app never held: the
    // characters the service issues them with, and what a base64 or URL form
    // of one adds.
    uit.uitdrukkingen.emplace_back(QStringLiteral("(?i:vlm_(?:live|at|rt)_)[A-Za-z0-9._~+/=%-]*"));
    uit.uitdrukkingen.back().optimize();
    uit.langsteVorm = std::max<qsizetype>(alle.isEmpty() ? 0 : alle.constFirst().size(), 9); // "vlm_live_"
    vorigeGeheimen = geheimen;
    vorige = uit;
    return uit;
}

int hexWaarde(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The text with every percent-escaped ASCII character read as that
// character, and for each character read where it stands in the text.
struct Gelezen {
    QString tekst;
    std::vector<qsizetype> begin; // one more than the text: its end
};

Gelezen lees(QStringView tekst)
{
    Gelezen uit;
    uit.tekst.reserve(tekst.size());
    uit.begin.reserve(size_t(tekst.size()) + 1);
    for (qsizetype i = 0; i < tekst.size();) {
        uit.begin.push_back(i);
        // ASCII only: every credential and every base64 character is.
        if (tekst[i] == u'%' && i + 2 < tekst.size() && hexWaarde(tekst[i + 1]) >= 0 && hexWaarde(tekst[i + 1]) < 8
            && hexWaarde(tekst[i + 2]) >= 0) {
            uit.tekst += QChar(char16_t(hexWaarde(tekst[i + 1]) * 16 + hexWaarde(tekst[i + 2])));
            i += 3;
        } else {
            uit.tekst += tekst[i];
            ++i;
        }
    }
    uit.begin.push_back(tekst.size());
    return uit;
}

// Where the text holds a secret: stretches of the text as it is, in order,
// overlapping finds (a secret holding another) as one. Found on the text as
// read (a secret escaped in part or whole is still found).
using Stukken = std::vector<std::pair<qsizetype, qsizetype>>;

Stukken vindplaatsen(QStringView tekst, const Zoekwerk& werk)
{
    const Gelezen gelezen = lees(tekst);
    Stukken gevonden;
    for (const QRegularExpression& uitdrukking : werk.uitdrukkingen) {
        auto treffers = uitdrukking.globalMatch(gelezen.tekst);
        while (treffers.hasNext()) {
            const QRegularExpressionMatch treffer = treffers.next();
            if (treffer.capturedLength() > 0)
                gevonden.emplace_back(gelezen.begin[size_t(treffer.capturedStart())],
                                      gelezen.begin[size_t(treffer.capturedEnd())]);
        }
    }
    std::sort(gevonden.begin(), gevonden.end());
    Stukken uit;
    for (const auto& [van, tot] : gevonden) {
        if (!uit.empty() && van < uit.back().second)
            uit.back().second = std::max(uit.back().second, tot);
        else
            uit.emplace_back(van, tot);
    }
    return uit;
}

// What the text up to `tot` becomes with the stretches replaced: what is not
// secret stays as sent. A stretch that begins before `tot` goes whole.
QString vervangen(QStringView tekst, const Stukken& stukken, qsizetype tot)
{
    QString uit;
    uit.reserve(tot);
    qsizetype klaar = 0;
    for (const auto& [van, eind] : stukken) {
        if (van >= tot)
            break;
        uit += tekst.mid(klaar, van - klaar);
        uit += Geheimen::vervanging;
        klaar = eind;
    }
    if (klaar < tot)
        uit += tekst.mid(klaar, tot - klaar);
    return uit;
}

QString zonderBegin(QStringView tekst, const QStringList& geheimen, std::optional<qsizetype> tekens)
{
    const Zoekwerk werk = zoekwerk(geheimen);
    // A form of a secret that begins in a stretch is found when the stretch
    // runs on by the form's length, every character of it escaped.
    const qsizetype marge = 3 * werk.langsteVorm;
    qsizetype stuk = tekens ? *tekens + marge : tekst.size();
    for (;; stuk *= 2) {
        if (stuk >= tekst.size()) {
            const QString uit = vervangen(tekst, vindplaatsen(tekst, werk), tekst.size());
            return tekens ? uit.left(*tekens) : uit;
        }
        // Replaced secrets shorten the text: when the part that is sure to
        // come out as it would from the whole text is too short, look further.
        const QStringView begin = tekst.left(stuk);
        const QString uit = vervangen(begin, vindplaatsen(begin, werk), stuk - marge);
        if (uit.size() >= *tekens)
            return uit.left(*tekens);
    }
}

} // namespace

namespace Geheimen {

QString zonder(QStringView tekst, const QStringList& geheimen) { return zonderBegin(tekst, geheimen, std::nullopt); }

QString zonder(QStringView tekst, const QStringList& geheimen, qsizetype tekens)
{
    return zonderBegin(tekst, geheimen, std::max<qsizetype>(tekens, 0));
}

QString schoon(QStringView tekst) { return zonder(tekst, bekendeGeheimen()); }

QString schoon(QStringView tekst, qsizetype tekens) { return zonder(tekst, bekendeGeheimen(), tekens); }

void onthoud(const QString& geheim)
{
    const QString kaal = geheim.trimmed();
    if (kaal.size() < minimaleLengte)
        return;
    QMutexLocker op(&slot);
    if (!bekend.contains(kaal))
        bekend.append(kaal);
}

} // namespace Geheimen
