#include "base/XdgMappen.h"

#include <QDir>

namespace {

QString map(const char* variabele, const QString& standaard)
{
    const QString waarde = qEnvironmentVariable(variabele);
    if (!waarde.isEmpty() && QDir::isAbsolutePath(waarde))
        return waarde;
    return QDir::homePath() + QLatin1Char('/') + standaard;
}

} // namespace

namespace XdgMappen {

QString config() { return map("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString state() { return map("XDG_STATE_HOME", QStringLiteral(".local/state")); }
QString data() { return map("XDG_DATA_HOME", QStringLiteral(".local/share")); }

QStringList dataMappen()
{
    QStringList mappen{QDir::cleanPath(data())};
    QStringList systeem;
    // Relative entries are to be ignored; a list without any usable entry
    // counts as unset.
    for (const QString& m : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(m))
            systeem.append(QDir::cleanPath(m));
    if (systeem.isEmpty())
        systeem = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    for (const QString& m : std::as_const(systeem))
        if (!mappen.contains(m))
            mappen.append(m);
    return mappen;
}

} // namespace XdgMappen
