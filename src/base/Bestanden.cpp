#include "base/Bestanden.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString bestandsReden(int foutnummer)
{
    switch (foutnummer) {
    case ENOSPC:
        return QStringLiteral("de schijf is vol");
    case EDQUOT:
        return QStringLiteral("je schijfruimte (quotum) is op");
    case EROFS:
        return QStringLiteral("de schijf is alleen-lezen");
    case EACCES:
        return QStringLiteral("geen toegang tot de map of het bestand");
    case EPERM:
        return QStringLiteral("dat is hier niet toegestaan");
    case ENOENT:
        return QStringLiteral("de map bestaat niet");
    case ENOTDIR:
        return QStringLiteral("een deel van het pad is geen map");
    case EISDIR:
        return QStringLiteral("dit is een map, geen bestand");
    case EEXIST:
        return QStringLiteral("het bestand bestaat al");
    case ENAMETOOLONG:
        return QStringLiteral("de naam of het pad is te lang");
    case ELOOP:
        return QStringLiteral("het pad loopt via te veel koppelingen, of via een die niet gevolgd wordt");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("er staan te veel bestanden open");
    case ENXIO:
        return QStringLiteral("niemand leest aan de andere kant (geen lezer of geen apparaat)");
    case ENODEV:
        return QStringLiteral("het apparaat is er niet");
    case EPIPE:
        return QStringLiteral("de lezer aan de andere kant is gestopt");
    case EINVAL:
        return QStringLiteral("dit soort bestand kan dat niet");
    case ENOTSUP:
        return QStringLiteral("dit soort bestand of schijf ondersteunt dat niet");
    case ESPIPE:
        return QStringLiteral("in dit soort bestand kan niet worden gezocht");
    case EIO:
        return QStringLiteral("lees- of schrijffout op de schijf");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("het bestand is te groot");
    case ETXTBSY:
        return QStringLiteral("het bestand is in gebruik als programma");
    case EBUSY:
        return QStringLiteral("het bestand of apparaat is bezet");
    case EAGAIN:
        return QStringLiteral("even niet beschikbaar; probeer het opnieuw");
    case EINTR:
        return QStringLiteral("onderbroken; probeer het opnieuw");
    case ENOMEM:
        return QStringLiteral("te weinig geheugen");
    case EBADF:
        return QStringLiteral("het bestand is niet meer open");
    case EXDEV:
        return QStringLiteral("dat kan niet tussen twee schijven");
    case ENOTEMPTY:
        return QStringLiteral("de map is niet leeg");
    case EMLINK:
        return QStringLiteral("te veel koppelingen naar dit bestand");
    case ESTALE:
        return QStringLiteral("het bestand op het netwerk is niet meer geldig");
    case ETIMEDOUT:
        return QStringLiteral("de schijf of het netwerk antwoordde niet op tijd");
    default:
        return QStringLiteral("onbekende fout van het systeem (nummer %1)").arg(foutnummer);
    }
}

std::optional<int> maakMap(const QString& pad, mode_t modus)
{
    const QString schoon = QDir::cleanPath(QDir(pad).absolutePath());
    // From the top down: only what is missing is made, and made private.
    qsizetype eind = 0;
    while (eind >= 0) {
        eind = schoon.indexOf(QLatin1Char('/'), eind + 1);
        const QByteArray deel = QFile::encodeName(eind < 0 ? schoon : schoon.left(eind));
        if (deel.isEmpty())
            continue;
        if (::mkdir(deel.constData(), modus) == 0 || errno == EEXIST)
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

int openZonderWachten(const char* pad, int vlaggen, mode_t modus)
{
    const int fd = ::open(pad, vlaggen | O_NONBLOCK, modus);
    if (fd < 0)
        return -1;
    // Only the open may not wait; writes wait for the reader as a shell's do.
    if (const int stand = ::fcntl(fd, F_GETFL); stand >= 0 && (vlaggen & O_NONBLOCK) == 0)
        ::fcntl(fd, F_SETFL, stand & ~O_NONBLOCK);
    return fd;
}

std::optional<int> schrijfAlles(int fd, const QByteArray& inhoud)
{
    const char* p = inhoud.constData();
    qsizetype over = inhoud.size();
    while (over > 0) {
        const ssize_t n = ::write(fd, p, size_t(over));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        over -= n;
    }
    return std::nullopt;
}

HeelBestand::HeelBestand(const QString& pad) : m_naam(QFile::encodeName(pad))
{
    // A short name of its own: the file's name plus a suffix could be too
    // long where the name itself is not.
    const qsizetype streep = m_naam.lastIndexOf('/');
    m_tijdelijk = m_naam.left(streep + 1) + '.' + m_naam.mid(streep + 1).left(24) + ".XXXXXX";
    m_fd = ::mkostemp(m_tijdelijk.data(), O_CLOEXEC);
    if (m_fd < 0)
        m_fout = errno;
}

HeelBestand::~HeelBestand()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_tijdelijk.constData());
    }
}

std::optional<int> HeelBestand::zetNeer(const QByteArray& inhoud)
{
    if (m_fd < 0)
        return m_fout.value_or(EBADF);
    std::optional<int> fout = schrijfAlles(m_fd, inhoud);
    if (!fout && ::fsync(m_fd) != 0)
        fout = errno;
    if (::close(std::exchange(m_fd, -1)) != 0 && !fout)
        fout = errno;
    if (!fout && ::rename(m_tijdelijk.constData(), m_naam.constData()) != 0)
        fout = errno;
    if (fout)
        ::unlink(m_tijdelijk.constData());
    m_fout = fout;
    return fout;
}

std::optional<int> schrijfHeel(const QString& pad, const QByteArray& inhoud)
{
    HeelBestand bestand(pad);
    if (const auto fout = bestand.fout())
        return fout;
    return bestand.zetNeer(inhoud);
}
