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

// Forms per expression: every character of a form may come escaped, which
// makes its pattern some ten times longer; more forms than this would
// outgrow what the expression engine compiles.
constexpr qsizetype vormenPerUitdrukking = 16;

// A shown part is worked out from at most this many times the text it
// shows (and its margin): secrets packed tighter than that, or a credential
// shape that runs on for pages, end what is shown there.
constexpr qsizetype verstePerTeken = 16;

// The expression engine matches nothing in a text that is not valid UTF-16,
// and says nothing: a lone surrogate is matched as U+FFFD, in a text and in
// a secret alike.
QString geldig(QStringView tekst)
{
    QString uit = tekst.toString();
    for (qsizetype i = 0; i < uit.size(); ++i) {
        if (uit.at(i).isHighSurrogate() && i + 1 < uit.size() && uit.at(i + 1).isLowSurrogate())
            ++i;
        else if (uit.at(i).isSurrogate())
            uit[i] = QChar::ReplacementCharacter;
    }
    return uit;
}

bool isGeldig(QStringView tekst)
{
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        if (tekst[i].isHighSurrogate() && i + 1 < tekst.size() && tekst[i + 1].isLowSurrogate())
            ++i;
        else if (tekst[i].isSurrogate())
            return false;
    }
    return true;
}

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

QString hexCijfer(char c)
{
    const QChar teken = QLatin1Char(c);
    if (teken.isDigit())
        return teken;
    return QStringLiteral("[%1%2]").arg(teken.toUpper(), teken.toLower());
}

QString procentVorm(const QString& teken)
{
    QString uit;
    for (const char b : teken.toUtf8()) {
        const QByteArray hex = QByteArray(1, b).toHex();
        uit += QLatin1Char('%') + hexCijfer(hex[0]) + hexCijfer(hex[1]);
    }
    return uit;
}

// The expression of `tekst` with each character as written or
// percent-escaped (its UTF-8 bytes, hex digits in either case), in any mix:
// a text may escape a secret in part, hold a stray "%" and hex digit just
// before it, or the secret may hold an escape of its own. With `zonderCase`
// a letter is found in either case, escaped or not.
QString elkTekenOokGeescaped(const QString& tekst, bool zonderCase)
{
    QString uit;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const qsizetype lengte = tekst.at(i).isHighSurrogate() && i + 1 < tekst.size() ? 2 : 1;
        const QString teken = tekst.mid(i, lengte);
        i += lengte - 1;
        QStringList delen{QRegularExpression::escape(teken), procentVorm(teken)};
        if (zonderCase) {
            for (const QString& ander : {teken.toUpper(), teken.toLower()})
                if (ander != teken)
                    delen << procentVorm(ander);
        }
        uit += QStringLiteral("(?:") + delen.join(QLatin1Char('|')) + QLatin1Char(')');
    }
    return uit;
}

// The expressions for every form of the given secrets and for the
// credentials' own shape, and how long the longest of them can be written.
struct Zoekwerk {
    std::vector<QRegularExpression> uitdrukkingen;
    qsizetype langsteGeschreven = 0;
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
            alle << vormen(geldig(geheim));
    alle.removeDuplicates();
    // An expression takes the first form that fits: the longest first, so
    // that a secret holding another goes whole.
    std::stable_sort(alle.begin(), alle.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    Zoekwerk uit;
    const QString voorvoegsel = QStringLiteral("vlm_live_");
    // Every byte escaped: three characters each.
    uit.langsteGeschreven = 3 * voorvoegsel.size();
    for (const QString& vorm : std::as_const(alle))
        uit.langsteGeschreven = std::max(uit.langsteGeschreven, 3 * vorm.toUtf8().size());
    for (qsizetype begin = 0; begin < alle.size(); begin += vormenPerUitdrukking) {
        QStringList delen;
        for (const QString& vorm : alle.mid(begin, vormenPerUitdrukking))
            delen << elkTekenOokGeescaped(vorm, false);
        uit.uitdrukkingen.emplace_back(delen.join(QLatin1Char('|')));
    }
    // The credentials' own shape, also of one the app never held: the
    // characters the service issues them with, and what a base64 or URL form
    // of one adds.
    QStringList soorten;
    for (const QString& soort : {QStringLiteral("live"), QStringLiteral("at"), QStringLiteral("rt")})
        soorten << elkTekenOokGeescaped(soort, true);
    uit.uitdrukkingen.emplace_back(QStringLiteral("(?i:%1(?:%2)%3)[A-Za-z0-9._~+/=%-]*")
                                       .arg(elkTekenOokGeescaped(QStringLiteral("vlm_"), true),
                                            soorten.join(QLatin1Char('|')),
                                            elkTekenOokGeescaped(QStringLiteral("_"), true)));
    for (QRegularExpression& uitdrukking : uit.uitdrukkingen) {
        // Built from escaped texts only: a pattern that does not compile is a fault here.
        Q_ASSERT_X(uitdrukking.isValid(), "Geheimen", qPrintable(uitdrukking.errorString()));
        uitdrukking.optimize();
    }
    vorigeGeheimen = geheimen;
    vorige = uit;
    return uit;
}

// Where the text holds a secret: stretches of the text, in order,
// overlapping finds (a secret holding another) as one.
using Stukken = std::vector<std::pair<qsizetype, qsizetype>>;

Stukken vindplaatsen(QStringView tekst, const Zoekwerk& werk)
{
    QString hersteld;
    QStringView onderwerp = tekst;
    if (!isGeldig(tekst)) {
        hersteld = geldig(tekst);
        onderwerp = hersteld;
    }
    Stukken gevonden;
    for (const QRegularExpression& uitdrukking : werk.uitdrukkingen) {
        auto treffers = uitdrukking.globalMatch(onderwerp, 0, QRegularExpression::NormalMatch,
                                                QRegularExpression::DontCheckSubjectStringMatchOption);
        while (treffers.hasNext()) {
            const QRegularExpressionMatch treffer = treffers.next();
            if (treffer.capturedLength() > 0)
                gevonden.emplace_back(treffer.capturedStart(), treffer.capturedEnd());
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

QString heel(QStringView tekst, const Zoekwerk& werk)
{
    return vervangen(tekst, vindplaatsen(tekst, werk), tekst.size());
}

QString zonderBegin(QStringView tekst, const QStringList& geheimen, qsizetype tekens)
{
    const Zoekwerk werk = zoekwerk(geheimen);
    // A form of a secret that begins in a stretch is found whole when the
    // stretch runs on by as much as the form can take written.
    const qsizetype marge = werk.langsteGeschreven;
    if (tekens >= tekst.size() - marge)
        return heel(tekst, werk).left(tekens);
    // From here on tekens + marge < tekst.size(): nothing below overflows.
    const qsizetype verste =
        (tekens + marge) > tekst.size() / verstePerTeken ? tekst.size() : verstePerTeken * (tekens + marge);
    for (qsizetype stuk = tekens + marge;; stuk = stuk > tekst.size() / 2 ? tekst.size() : 2 * stuk) {
        if (stuk >= tekst.size())
            return heel(tekst, werk).left(tekens);
        // Replaced secrets shorten the text: when the part that is sure to
        // come out as it would from the whole text is too short, look further.
        const QStringView begin = tekst.left(stuk);
        QString uit = vervangen(begin, vindplaatsen(begin, werk), stuk - marge);
        if (uit.size() >= tekens)
            return uit.left(tekens);
        if (stuk >= verste) {
            // Secrets all the way: what follows is not shown, and the text
            // says that it goes on.
            if (!uit.endsWith(Geheimen::vervanging))
                uit += Geheimen::vervanging;
            return uit;
        }
    }
}

} // namespace

namespace Geheimen {

QString zonder(QStringView tekst, const QStringList& geheimen) { return heel(tekst, zoekwerk(geheimen)); }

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
