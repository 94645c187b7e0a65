#include "base/Geheimen.h"

#include <QMutex>
#include <QRegularExpression>

#include <algorithm>

namespace {

QMutex slot;
QStringList bekend;

} // namespace

namespace Geheimen {

QString zonder(QStringView tekst, const QStringList& geheimen)
{
    // Longest first, so that a secret holding another goes whole.
    QStringList volgorde = geheimen;
    std::stable_sort(volgorde.begin(), volgorde.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString uit = tekst.toString();
    for (const QString& geheim : std::as_const(volgorde))
        if (geheim.size() >= minimaleLengte)
            uit.replace(geheim, vervanging);
    // The credential's characters as the service issues them, and what a
    // base64 or URL form of one adds.
    static const QRegularExpression vorm(QStringLiteral("vlm_(?:live|at|rt)_[A-Za-z0-9._~+/=%-]*"),
                                         QRegularExpression::CaseInsensitiveOption);
    uit.replace(vorm, vervanging);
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
