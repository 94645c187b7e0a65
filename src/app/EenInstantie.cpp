#include "app/EenInstantie.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray verzoek = "heropen\n";
const QByteArray bevestiging = "ok\n";

// A folder only this user may enter: not a link, ours, no rights for others.
bool isEigenMap(const QString& pad)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(pad).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::optional<sockaddr_un> adresVan(const QString& pad)
{
    sockaddr_un adres{};
    adres.sun_family = AF_UNIX;
    const QByteArray naam = QFile::encodeName(pad);
    if (size_t(naam.size()) >= sizeof(adres.sun_path))
        return std::nullopt;
    std::memcpy(adres.sun_path, naam.constData(), size_t(naam.size()));
    return adres;
}

int luisterOp(const sockaddr_un& adres)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    ::unlink(adres.sun_path);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0 || ::listen(s, 8) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Asks the running app to come forward: true once it confirmed. It may still
// be starting, so a missing or refusing socket is tried again until the end.
bool vraagHeropen(const sockaddr_un& adres, QDeadlineTimer einde)
{
    while (!einde.hasExpired()) {
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return false;
        if (::connect(s, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0) {
            ::close(s);
            ::usleep(50'000);
            continue;
        }
        const bool verstuurd = ::send(s, verzoek.constData(), size_t(verzoek.size()), MSG_NOSIGNAL) == verzoek.size();
        QByteArray antwoord;
        while (verstuurd && !antwoord.contains('\n') && !einde.hasExpired()) {
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, int(std::min<qint64>(einde.remainingTime(), 100))) <= 0)
                continue;
            char buf[16];
            const ssize_t n = ::read(s, buf, sizeof buf);
            if (n <= 0)
                break;
            antwoord.append(buf, n);
        }
        ::close(s);
        return antwoord == bevestiging;
    }
    return false;
}

} // namespace

std::optional<QString> EenInstantie::map()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && isEigenMap(xdg))
        return xdg;
    const QString eigen = QDir::tempPath() + QStringLiteral("/velmor-call-") + QString::number(::getuid());
    ::mkdir(QFile::encodeName(eigen).constData(), 0700);
    if (isEigenMap(eigen))
        return eigen;
    return std::nullopt;
}

EenInstantie::Uitkomst EenInstantie::neem(const std::optional<QString>& map, int wachtMs)
{
    if (!map)
        return ZonderSlot{QStringLiteral("geen map die alleen van deze gebruiker is")};
    const auto adres = adresVan(*map + QStringLiteral("/velmor-call.sock"));
    if (!adres)
        return ZonderSlot{QStringLiteral("het pad van de map is te lang")};

    // The lock goes with the process, also when it crashes; children never
    // inherit it.
    const QByteArray slotPad = QFile::encodeName(*map + QStringLiteral("/velmor-call.lock"));
    const int slot = ::open(slotPad.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (slot < 0)
        return ZonderSlot{QStringLiteral("de vergrendeling kon niet worden geopend")};
    if (::flock(slot, LOCK_EX | LOCK_NB) == 0)
        return std::unique_ptr<EenInstantie>(new EenInstantie(slot, luisterOp(*adres)));
    const int fout = errno;
    ::close(slot);
    if (fout != EWOULDBLOCK)
        return ZonderSlot{QStringLiteral("de vergrendeling kon niet worden gezet")};
    if (vraagHeropen(*adres, QDeadlineTimer(wachtMs)))
        return Overgedragen{};
    return GeenAntwoord{};
}

EenInstantie::EenInstantie(int slot, int luisterer) : m_slot(slot), m_luisterer(luisterer) {}

EenInstantie::~EenInstantie()
{
    if (m_luisterer >= 0 && !m_server)
        ::close(m_luisterer);
    ::close(m_slot);
}

void EenInstantie::luister(std::function<void()> heropen)
{
    m_heropen = std::move(heropen);
    if (m_luisterer < 0 || m_server)
        return;
    m_server = new QLocalServer(this);
    if (!m_server->listen(qintptr(m_luisterer))) {
        ::close(m_luisterer);
        m_luisterer = -1;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* verbinding = m_server->nextPendingConnection()) {
            connect(verbinding, &QLocalSocket::disconnected, verbinding, &QObject::deleteLater);
            // Only this user's own starts may ask; the folder keeps others
            // out, and the peer's credentials say so once more.
            ucred wie{};
            socklen_t lengte = sizeof wie;
            if (::getsockopt(int(verbinding->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &wie, &lengte) != 0
                || wie.uid != ::getuid()) {
                verbinding->abort();
                continue;
            }
            QPointer<QLocalSocket> v(verbinding);
            connect(verbinding, &QLocalSocket::readyRead, this, [this, v] {
                if (!v || !v->canReadLine())
                    return;
                const QByteArray regel = v->readLine(64);
                if (regel == verzoek && m_heropen) {
                    m_heropen();
                    v->write(bevestiging);
                    v->flush();
                }
                v->disconnectFromServer();
            });
        }
    });
}
