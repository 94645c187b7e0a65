#include "service/LoopbackServer.h"

#include "base/Signaal.h"

#include <QPointer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

const QString LoopbackServer::teLang = QStringLiteral("Koppelen duurde te lang; probeer het opnieuw");
const QString LoopbackServer::geannuleerd = QStringLiteral("Geannuleerd");

namespace {

const QString callbackPad = QStringLiteral("/callback");

QByteArray antwoord(const QByteArray& status, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The request target of a request line, or "/" when there is none. Bytes that
// are not UTF-8 count as no request at all.
QString doel(const QByteArray& regel)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString tekst = utf8(regel);
    if (utf8.hasError())
        return QStringLiteral("/");
    const QStringList delen = tekst.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return delen.size() < 2 ? QStringLiteral("/") : delen[1];
}

} // namespace

// The listener and its connections, on the server's own thread. Each
// connection is read up to the end of its request line and answered once.
// Its time limit runs on the server's clock, on the server's thread.
class LoopbackLuisteraar : public QObject {
    Q_OBJECT
public:
    explicit LoopbackLuisteraar(LoopbackServer::Keuring keuring) : m_keuring(std::move(keuring)) {}
    // A socket closing on its way out still signals; this object is no longer whole by then.
    ~LoopbackLuisteraar() override
    {
        for (QTcpSocket* socket : findChildren<QTcpSocket*>())
            socket->disconnect();
    }

    void luister()
    {
        m_server = new QTcpServer(this);
        // Only the loopback address, so nothing else on the network can reach it.
        if (!m_server->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
            Q_EMIT geopend(0);
            return;
        }
        connect(m_server, &QTcpServer::newConnection, this, &LoopbackLuisteraar::neemAan);
        Q_EMIT geopend(m_server->serverPort());
    }

    // The connection's time is up: turned away when it has not sent its
    // request line, closed when it stays open after its answer.
    void verloopt(quint64 nummer)
    {
        const std::shared_ptr<Verbinding> verbinding = m_open.value(nummer);
        if (!verbinding || !verbinding->socket)
            return;
        if (verbinding->beantwoord)
            verbinding->socket->abort();
        else
            beantwoord(*verbinding, {});
    }

Q_SIGNALS:
    // Port 0: the listener could not be opened.
    void geopend(quint16 poort);
    void callback(const QUrl& adres);
    void verbindingOpen(quint64 nummer);
    void verbindingDicht(quint64 nummer);

private:
    struct Verbinding {
        QPointer<QTcpSocket> socket;
        // At most the first maxRegel + 1 bytes: enough to decide.
        QByteArray gelezen;
        bool beantwoord = false;
    };

    void neemAan()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            const quint64 nummer = ++m_laatste;
            auto verbinding = std::make_shared<Verbinding>(Verbinding{socket, {}, false});
            m_open.insert(nummer, verbinding);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, verbinding] {
                const QByteArray nieuw = socket->readAll();
                if (verbinding->beantwoord)
                    return;
                verbinding->gelezen.append(nieuw.left(LoopbackServer::maxRegel + 1 - verbinding->gelezen.size()));
                if (const auto regel = LoopbackServer::verzoekRegel(verbinding->gelezen, false))
                    beantwoord(*verbinding, *regel);
            });
            // The peer stopped sending: what came is all there is.
            connect(socket, &QTcpSocket::readChannelFinished, socket, [this, verbinding] {
                if (!verbinding->beantwoord)
                    beantwoord(*verbinding, *LoopbackServer::verzoekRegel(verbinding->gelezen, true));
            });
            connect(socket, &QTcpSocket::disconnected, socket, [this, socket, nummer] {
                m_open.remove(nummer);
                socket->deleteLater();
                Q_EMIT verbindingDicht(nummer);
            });
            Q_EMIT verbindingOpen(nummer);
        }
    }

    void beantwoord(Verbinding& verbinding, QByteArray regel)
    {
        verbinding.beantwoord = true;
        const std::optional<QUrl> adres = LoopbackServer::callbackAdres(std::move(regel));
        const bool isCallback = adres.has_value();
        QByteArray bytes = antwoord("404 Not Found", "Not found");
        if (isCallback) {
            const QUrlQuery query(*adres);
            const bool ok = m_keuring ? m_keuring(query) : query.hasQueryItem(QStringLiteral("code"));
            bytes = antwoord("200 OK", LoopbackServer::pagina(ok));
        }
        // A peer that has gone already gets nothing.
        QTcpSocket* socket = verbinding.socket;
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(bytes);
            socket->flush();
            socket->disconnectFromHost();
        }
        if (isCallback)
            Q_EMIT callback(*adres);
    }

    LoopbackServer::Keuring m_keuring;
    QTcpServer* m_server = nullptr;
    quint64 m_laatste = 0;
    QHash<quint64, std::shared_ptr<Verbinding>> m_open;
};

LoopbackServer::LoopbackServer(Klok& klok, Keuring keuring, QObject* ouder)
    : QObject(ouder), m_klok(klok), m_keuring(std::move(keuring))
{
    m_draad.setObjectName(QStringLiteral("velmorcall.oauth.loopback"));
}

// A wait still pending resumes through the destroyed signal and finds the server gone.
LoopbackServer::~LoopbackServer() { sluit(); }

QCoro::Task<std::variant<quint16, LoopbackServer::Fout>> LoopbackServer::start()
{
    if (m_staat != Staat::nieuw)
        co_return Fout{geannuleerd};
    m_staat = Staat::start;
    QPointer<LoopbackServer> zelf(this);
    WachtOpSignaal klaar(this, &LoopbackServer::startKlaar);

    auto* luisteraar = new LoopbackLuisteraar(m_keuring);
    luisteraar->moveToThread(&m_draad);
    connect(&m_draad, &QThread::finished, luisteraar, &QObject::deleteLater);
    connect(luisteraar, &LoopbackLuisteraar::callback, this, &LoopbackServer::ontvangen);
    connect(luisteraar, &LoopbackLuisteraar::verbindingOpen, this, [this, luisteraar](quint64 nummer) {
        if (m_staat == Staat::gestopt)
            return;
        QPointer<LoopbackServer> zelf(this);
        m_limieten.insert(nummer, m_klok.plan(verbindingsLimiet, [zelf, luisteraar, nummer] {
            // A stopped server's listener may be gone.
            if (!zelf || zelf->m_staat == Staat::gestopt)
                return;
            zelf->m_limieten.remove(nummer);
            QMetaObject::invokeMethod(
                luisteraar, [luisteraar, nummer] { luisteraar->verloopt(nummer); }, Qt::QueuedConnection);
        }));
    });
    connect(luisteraar, &LoopbackLuisteraar::verbindingDicht, this, [this](quint64 nummer) {
        if (const auto limiet = m_limieten.find(nummer); limiet != m_limieten.end()) {
            m_klok.schrap(*limiet);
            m_limieten.erase(limiet);
        }
    });
    connect(luisteraar, &LoopbackLuisteraar::geopend, this, [this](quint16 poort) {
        if (m_staat != Staat::start)
            return;
        m_staat = Staat::luistert;
        if (poort == 0)
            m_start = Fout{QStringLiteral("Kon niet wachten op het antwoord van de browser")};
        else
            m_start = poort;
        meld(&LoopbackServer::startKlaar);
    });
    m_draad.start();
    QMetaObject::invokeMethod(luisteraar, &LoopbackLuisteraar::luister, Qt::QueuedConnection);

    co_await klaar;
    if (!zelf)
        co_return Fout{geannuleerd};
    co_return m_start;
}

QCoro::Task<std::variant<QUrl, LoopbackServer::Fout>> LoopbackServer::wachtOpCallback(Klok::Duur tijdslimiet)
{
    if (!m_uitkomst && (m_wacht || m_staat == Staat::gestopt))
        co_return Fout{geannuleerd};
    QPointer<LoopbackServer> zelf(this);
    Klok& klok = m_klok;
    WachtOpSignaal klaar(this, &LoopbackServer::wachtKlaar);
    m_wacht = true;
    const quint64 wekker = m_uitkomst ? 0 : klok.plan(tijdslimiet, [zelf] {
        if (zelf)
            zelf->eindig(Fout{teLang});
    });
    if (!m_uitkomst)
        co_await klaar;
    klok.schrap(wekker);
    if (!zelf || !m_uitkomst)
        co_return Fout{geannuleerd};
    co_return *m_uitkomst;
}

void LoopbackServer::stop()
{
    const bool begonnen = m_staat == Staat::start;
    sluit();
    if (begonnen) {
        m_start = Fout{geannuleerd};
        meld(&LoopbackServer::startKlaar);
    }
    eindig(Fout{geannuleerd});
}

void LoopbackServer::breekAf(const QString& reden) { eindig(Fout{reden}); }

void LoopbackServer::sluit()
{
    m_staat = Staat::gestopt;
    for (const quint64 limiet : std::as_const(m_limieten))
        m_klok.schrap(limiet);
    m_limieten.clear();
    if (m_draad.isRunning()) {
        m_draad.quit();
        m_draad.wait();
    }
}

void LoopbackServer::meld(void (LoopbackServer::*signaal)(QPrivateSignal))
{
    // From the event loop: whoever waits may drop the server, never while one of its functions runs.
    QMetaObject::invokeMethod(
        this, [this, signaal] { std::invoke(signaal, this, QPrivateSignal()); }, Qt::QueuedConnection);
}

void LoopbackServer::ontvangen(const QUrl& adres)
{
    if (m_staat != Staat::gestopt)
        eindig(adres);
}

void LoopbackServer::eindig(std::variant<QUrl, Fout> uitkomst)
{
    // The first of callback, time-out and stop decides; a callback that comes
    // before the wait is kept for it.
    if (m_uitkomst)
        return;
    if (!m_wacht && std::holds_alternative<Fout>(uitkomst))
        return;
    m_uitkomst = std::move(uitkomst);
    meld(&LoopbackServer::wachtKlaar);
}

QByteArray LoopbackServer::pagina(bool ok)
{
    const QByteArray kleur = ok ? "#30d158" : "#ff9f0a";
    const QByteArray kop = ok ? "Gekoppeld met Velmor" : "Koppelen niet gelukt";
    const QByteArray tekst = ok
        ? "Je kunt dit tabblad sluiten. Bij je volgende gesprek zie je de beller direct in beeld."
        : "Ga terug naar Velmor Call en probeer het opnieuw.";
    const QByteArrayList regels = {
        R"(<!doctype html><html lang="nl"><head><meta charset="utf-8"><title>Velmor Call</title>)",
        "<style>body{font:16px "
        "-apple-system,system-ui;background:#0b0b0f;color:#fff;display:grid;place-items:center;height:100vh;margin:0}",
        ".c{text-align:center}.d{width:14px;height:14px;border-radius:50%;background:" + kleur
            + ";margin:0 auto 16px;box-shadow:0 0 18px " + kleur + "}",
        R"(p{color:#9a9aa3}</style></head><body><div class="c"><div class="d"></div>)",
        "<h2>" + kop + "</h2>",
        "<p>" + tekst + "</p></div></body></html>",
    };
    return regels.join('\n');
}

#include "LoopbackServer.moc"

std::optional<QByteArray> LoopbackServer::verzoekRegel(const QByteArray& gelezen, bool alles)
{
    // However the bytes came, in one piece or many, only the first maxRegel + 1 decide.
    const QByteArray begin = gelezen.left(maxRegel + 1);
    if (const qsizetype eind = begin.indexOf('\n'); eind >= 0)
        return begin.left(eind);
    if (begin.size() > maxRegel)
        return QByteArray();
    if (alles)
        return begin;
    return std::nullopt;
}

std::optional<QUrl> LoopbackServer::callbackAdres(QByteArray regel)
{
    if (regel.endsWith('\r'))
        regel.chop(1);
    const QString target = doel(regel);
    // Only an origin-form target: "@host/callback" would otherwise read as another host.
    const QUrl adres(target.startsWith(QLatin1Char('/')) ? QStringLiteral("http://127.0.0.1") + target : QString());
    if (!adres.isValid() || adres.path() != callbackPad)
        return std::nullopt;
    return adres;
}
