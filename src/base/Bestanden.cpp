#include "base/Bestanden.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>

QString bestandsReden(int foutnummer)
{
    switch (foutnummer) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("de schijf is vol");
    case EROFS:
        return QStringLiteral("de schijf is alleen-lezen");
    case EACCES:
    case EPERM:
        return QStringLiteral("geen toegang tot de map");
    case ENOENT:
        return QStringLiteral("de map bestaat niet");
    default:
        return qt_error_string(foutnummer);
    }
}

std::optional<int> maakEigenMap(const QString& pad)
{
    const QString schoon = QDir::cleanPath(QDir(pad).absolutePath());
    // From the top down: only what is missing is made, and made private.
    qsizetype eind = 0;
    while (eind >= 0) {
        eind = schoon.indexOf(QLatin1Char('/'), eind + 1);
        const QByteArray deel = QFile::encodeName(eind < 0 ? schoon : schoon.left(eind));
        if (deel.isEmpty())
            continue;
        if (::mkdir(deel.constData(), 0700) == 0 || errno == EEXIST)
            continue;
        const int fout = errno;
        struct stat info {};
        // A parent the user may not write to, but which is there.
        if (::stat(deel.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        return fout;
    }
    struct stat info {};
    if (::stat(QFile::encodeName(schoon).constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    return std::nullopt;
}
