#include "base/Geheimen.h"

#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QMutex slot;
QStringList bekend;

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

// The expressions for every form of the given secrets, made once per list:
// the known secrets change a few times in a process, and every log line and
// service text passes here.
std::vector<QRegularExpression> uitdrukkingen(const QStringList& geheimen)
{
    static QMutex cacheSlot;
    static std::optional<QStringList> vorigeGeheimen;
    static std::vector<QRegularExpression> vorige;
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
    std::vector<QRegularExpression> uit;
    for (qsizetype begin = 0; begin < alle.size(); begin += vormenPerUitdrukking) {
        QStringList delen;
        for (const QString& vorm : alle.mid(begin, vormenPerUitdrukking))
            delen << QRegularExpression::escape(vorm);
        uit.emplace_back(delen.join(QLatin1Char('|')));
        uit.back().optimize();
    }
    // The credentials' own shape, also of one the app never held: the
    // characters the service issues them with, and what a base64 or URL form
    // of one adds.
    uit.emplace_back(QStringLiteral("(?i:vlm_(?:live|at|rt)_)[A-Za-z0-9._~+/=%-]*"));
    uit.back().optimize();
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

} // namespace

namespace Geheimen {

QString zonder(QStringView tekst, const QStringList& geheimen)
{
    // Found on the text as read (a secret escaped in part or whole is still
    // found), replaced in the text as it is: what is not secret stays as sent.
    const Gelezen gelezen = lees(tekst);
    std::vector<std::pair<qsizetype, qsizetype>> stukken;
    for (const QRegularExpression& uitdrukking : uitdrukkingen(geheimen)) {
        auto treffers = uitdrukking.globalMatch(gelezen.tekst);
        while (treffers.hasNext()) {
            const QRegularExpressionMatch treffer = treffers.next();
            if (treffer.capturedLength() > 0)
                stukken.emplace_back(treffer.capturedStart(), treffer.capturedEnd());
        }
    }
    if (stukken.empty())
        return tekst.toString();
    // Overlapping finds (a secret holding another) go as one.
    std::sort(stukken.begin(), stukken.end());
    QString uit;
    uit.reserve(tekst.size());
    qsizetype klaar = 0;
    for (size_t i = 0; i < stukken.size();) {
        qsizetype van = stukken[i].first, tot = stukken[i].second;
        for (++i; i < stukken.size() && stukken[i].first < tot; ++i)
            tot = std::max(tot, stukken[i].second);
        uit += tekst.mid(klaar, gelezen.begin[size_t(van)] - klaar);
        uit += vervanging;
        klaar = gelezen.begin[size_t(tot)];
    }
    uit += tekst.mid(klaar);
    return uit;
}

QString schoon(QStringView tekst)
{
    QStringList geheimen;
    {
        QMutexLocker op(&slot);
        geheimen = bekend;
    }
    return zonder(tekst, geheimen);
}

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
