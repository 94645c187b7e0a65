#include "sources/ElevateBediening.h"

#include "base/Log.h"
#include "sources/ElevateLogLezer.h"
#include "sources/ElevateMerk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

struct Gelezen {
    QDateTime datum; // invalid for a file that was not there
    bool aan = false;
};

QHash<QString, Gelezen>& cache()
{
    static QHash<QString, Gelezen> cache;
    return cache;
}

bool elevateDraait(Workspace& workspace)
{
    const auto& merken = ElevateMerk::alle();
    return std::any_of(merken.cbegin(), merken.cend(),
                       [&](const ElevateMerk& merk) { return workspace.draait(merk.bundleID); });
}

bool leesAan(const QString& bestand)
{
    // Opening a pipe would wait for a writer.
    if (!QFileInfo(bestand).isFile())
        return false;
    QFile f(bestand);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return ElevateBediening::aanIn(QString::fromUtf8(f.readAll()));
}

} // namespace

namespace ElevateBediening {

bool aanIn(const QString& tekst)
{
    // The settings may sit in the file as JSON inside a JSON text, with each
    // quote escaped; the last value written counts.
    static const QRegularExpression sleutel(QStringLiteral(R"(enableCallHotkeys\\?"\s*:\s*(true|false))"));
    bool aan = false;
    for (auto it = sleutel.globalMatch(tekst); it.hasNext();)
        aan = it.next().capturedView(1) == u"true";
    return aan;
}

const QStringList& instellingen()
{
    static const QStringList bestanden = [] {
        QStringList uit;
        for (const auto& m : ElevateLogLezer::logMappen()) {
            const QFileInfo logs(QDir::cleanPath(m.map));
            uit.append(logs.absolutePath() + QStringLiteral("/storage"));
        }
        return uit;
    }();
    return bestanden;
}

bool doe(ElevateActie actie, const QSet<QString>& sneltoetsen, KeyEvents& toetsen, Workspace& workspace)
{
    const QString binding = sneltoets(actie);
    if (!sneltoetsen.contains(binding)) {
        print("[elevate]", binding, "is nu niet actief in Elevate");
        return true;
    }
    // Elevate gone without logging the removal of its hotkeys (it quit or
    // crashed): the keys would reach another app.
    if (!elevateDraait(workspace)) {
        print("[elevate] Elevate draait niet; sneltoets", actie, "niet verstuurd");
        return true;
    }
    const bool toegang = toetsen.toegang();
    // "CommandOrControl" is Control here; the binding ends in its letter.
    const bool verstuurd =
        toegang && toetsen.druk(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key(binding.back().unicode()));
    print("[elevate] sneltoets", actie, QStringLiteral("(toegang: %1)").arg(Log::tekst(toegang)));
    if (!toegang) {
        vraagToegang(toetsen);
        return false;
    }
    if (!verstuurd)
        print("[elevate] sneltoets", actie, "kon niet worden getypt");
    return verstuurd;
}

bool aan(const QString& bestand)
{
    const QDateTime datum = QFileInfo(bestand).lastModified();
    const auto it = cache().constFind(bestand);
    if (it != cache().cend() && it->datum == datum)
        return it->aan;
    const bool uit = datum.isValid() && leesAan(bestand);
    cache().insert(bestand, {datum, uit});
    return uit;
}

void vraagToegang(KeyEvents& toetsen)
{
    const QString wat = toetsen.ontbreekt();
    print("[elevate] geen toegang tot toetsaanslagen:", wat.isEmpty() ? QStringLiteral("onbekend waarom") : wat);
}

} // namespace ElevateBediening
