#include "base/XdgMappen.h"

#include <QDir>
#include <QFile>

namespace {

QString map(const char* variabele, const QString& standaard)
{
    const QString waarde = qEnvironmentVariable(variabele);
    if (!waarde.isEmpty() && QDir::isAbsolutePath(waarde))
        return waarde;
    return QDir::homePath() + QLatin1Char('/') + standaard;
}

// One value of user-dirs.dirs: "$HOME/rest" or an absolute path, in double
// quotes with backslash escapes, as the shell would read it. Anything else
// is not a folder we may use.
QString gebruikersMap(const QString& waarde)
{
    if (waarde.size() < 2 || !waarde.startsWith(QLatin1Char('"')) || !waarde.endsWith(QLatin1Char('"')))
        return {};
    QString pad;
    for (qsizetype i = 1; i + 1 < waarde.size(); ++i) {
        if (waarde[i] == QLatin1Char('\\') && i + 2 < waarde.size())
            ++i;
        pad += waarde[i];
    }
    if (pad == QLatin1String("$HOME") || pad.startsWith(QLatin1String("$HOME/")))
        pad = QDir::homePath() + pad.mid(5);
    return QDir::isAbsolutePath(pad) ? QDir::cleanPath(pad) : QString();
}

} // namespace

namespace XdgMappen {

QString config() { return map("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString state() { return map("XDG_STATE_HOME", QStringLiteral(".local/state")); }
QString data() { return map("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString logMap() { return state() + QStringLiteral("/Velmor Call"); }

QString documenten()
{
    QFile bestand(config() + QStringLiteral("/user-dirs.dirs"));
    if (bestand.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString gevonden;
        // The last assignment wins, as when the shell sources the file.
        for (const QByteArray& regel : bestand.readAll().split('\n')) {
            const QString tekst = QString::fromUtf8(regel).trimmed();
            if (tekst.startsWith(QLatin1String("XDG_DOCUMENTS_DIR=")))
                gevonden = gebruikersMap(tekst.mid(18));
        }
        if (!gevonden.isEmpty())
            return gevonden;
    }
    return QDir::homePath() + QStringLiteral("/Documents");
}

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
