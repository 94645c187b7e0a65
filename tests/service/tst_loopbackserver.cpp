#include "service/LoopbackServer.h"

#include <QFile>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTest>

#include <cerrno>
#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Wacht = std::variant<QUrl, LoopbackServer::Fout>;

namespace {

// The page of a callback that passed, byte for byte as the browser gets it.
const QByteArray gelukt =
    R"(<!doctype html><html lang="nl"><head><meta charset="utf-8"><title>Velmor Call</title>
<style>body{font:16px -apple-system,system-ui;background:#0b0b0f;color:#fff;display:grid;place-items:center;height:100vh;margin:0}
.c{text-align:center}.d{width:14px;height:14px;border-radius:50%;background:#30d158;margin:0 auto 16px;box-shadow:0 0 18px #30d158}
p{color:#9a9aa3}</style></head><body><div class="c"><div class="d"></div>
<h2>Gekoppeld met Velmor</h2>
<p>Je kunt dit tabblad sluiten. Bij je volgende gesprek zie je de beller direct in beeld.</p></div></body></html>)";

struct Http {
    QByteArray statusRegel;
    QByteArrayList headers;
    QByteArray body;
};

// Everything the server sends until it closes the connection.
QByteArray leesAlles(QTcpSocket& socket)
{
    QByteArray uit;
    while (socket.waitForReadyRead(5000))
        uit += socket.readAll();
    return uit + socket.readAll();
}

Http ontleed(const QByteArray& ruw)
{
    const qsizetype scheiding = ruw.indexOf("\r\n\r\n");
    if (scheiding < 0)
        return Http{ruw, {}, {}};
    QByteArrayList regels = ruw.left(scheiding).split('\n');
    for (QByteArray& r : regels)
        r = r.trimmed();
    const QByteArray status = regels.takeFirst();
    return Http{status, regels, ruw.mid(scheiding + 4)};
}

// Writes `stuk` on a raw connection, connecting first when needed.
bool schrijf(QTcpSocket& socket, quint16 poort, const QByteArray& stuk)
{
    if (socket.state() != QAbstractSocket::ConnectedState) {
        socket.connectToHost(QHostAddress::LocalHost, poort);
        if (!socket.waitForConnected(5000))
            return false;
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    socket.write(stuk);
    return socket.waitForBytesWritten(5000);
}

// One request on a connection of its own, and its answer.
Http vraag(quint16 poort, const QByteArray& verzoek)
{
    QTcpSocket socket;
    if (!schrijf(socket, poort, verzoek))
        return Http{"<geen verbinding>", {}, {}};
    return ontleed(leesAlles(socket));
}

// Whether the server took in everything sent on `socket` so far: its end of
// the connection holds nothing unread (the system's table of connections).
bool alGelezen(const QTcpSocket& socket)
{
    QFile tabel(QStringLiteral("/proc/net/tcp"));
    if (!tabel.open(QIODevice::ReadOnly))
        return false;
    const auto adres = [](quint16 poort) {
        return QByteArray("0100007F:") + QByteArray::number(poort, 16).toUpper().rightJustified(4, '0');
    };
    const QByteArray hier = adres(socket.peerPort()), daar = adres(socket.localPort());
    for (const QByteArray& regel : tabel.readAll().split('\n')) {
        const QList<QByteArray> velden = regel.simplified().split(' ');
        // sl, local and remote address, state, tx_queue:rx_queue
        if (velden.size() > 4 && velden[1] == hier && velden[2] == daar)
            return velden[4].endsWith(":00000000");
    }
    return false;
}

// What the server answers a client on a plain socket that sends the pieces
// `volgende` gives, each once the one before is taken, and stops sending as
// soon as an answer or the end comes; after its last piece it ends its side
// of the connection. Also an answer followed by a reset (the server closed
// with bytes it did not read) is read whole.
QByteArray stuurTotAntwoord(quint16 poort, const std::function<std::optional<QByteArray>()>& volgende)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_port = htons(poort);
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0)
        return "<geen verbinding>";
    QByteArray antwoord;
    bool einde = false;
    const auto lees = [&] {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
            antwoord.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            einde = true;
    };
    while (!einde && antwoord.isEmpty()) {
        const std::optional<QByteArray> stuk = volgende();
        if (!stuk) {
            ::shutdown(fd, SHUT_WR);
            break;
        }
        for (qsizetype gedaan = 0; gedaan < stuk->size() && !einde && antwoord.isEmpty();) {
            pollfd kijk{fd, POLLIN | POLLOUT, 0};
            if (::poll(&kijk, 1, 5000) <= 0)
                break;
            if (kijk.revents & (POLLIN | POLLHUP | POLLERR)) {
                lees();
            } else if (kijk.revents & POLLOUT) {
                const ssize_t n =
                    ::send(fd, stuk->constData() + gedaan, size_t(stuk->size() - gedaan), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    gedaan += n;
                else if (errno != EAGAIN && errno != EWOULDBLOCK)
                    einde = true;
            }
        }
    }
    for (pollfd kijk{fd, POLLIN, 0}; !einde && ::poll(&kijk, 1, 5000) > 0;)
        lees();
    ::close(fd);
    return antwoord;
}

QByteArray get(const QByteArray& doel) { return "GET " + doel + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n"; }

bool kanVerbinden(const QHostAddress& adres, quint16 poort)
{
    QTcpSocket socket;
    socket.connectToHost(adres, poort);
    return socket.waitForConnected(2000);
}

// A started server on a virtual clock, and its wait once started.
struct Opstelling {
    VirtueleKlok klok;
    LoopbackServer server;
    quint16 poort = 0;
    std::optional<Wacht> uitkomst;

    explicit Opstelling(LoopbackServer::Keuring keuring = {}) : server(klok, std::move(keuring))
    {
        const auto gestart = QCoro::waitFor(server.start());
        if (const auto* p = std::get_if<quint16>(&gestart))
            poort = *p;
    }

    void wacht(Klok::Duur limiet = 300s)
    {
        [](Opstelling* o, Klok::Duur limiet) -> QCoro::Task<> {
            auto wachten = o->server.wachtOpCallback(limiet);
            o->uitkomst = co_await wachten;
        }(this, limiet);
    }

    QString fout() const
    {
        return uitkomst && std::holds_alternative<LoopbackServer::Fout>(*uitkomst)
            ? std::get<LoopbackServer::Fout>(*uitkomst).tekst
            : QString();
    }
    QUrl adres() const
    {
        const QUrl* url = uitkomst ? std::get_if<QUrl>(&*uitkomst) : nullptr;
        return url ? *url : QUrl();
    }
};

} // namespace

class TestLoopbackServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void antwoorden_data()
    {
        QTest::addColumn<QByteArray>("verzoek");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("soort"); // "gelukt", "mislukt" (both callbacks) or "niet gevonden"

        QTest::newRow("callback met code")
            << get("/callback?code=x&state=y") << QByteArray("HTTP/1.1 200 OK") << "gelukt";
        QTest::newRow("callback met lege code")
            << get("/callback?code=&state=y") << QByteArray("HTTP/1.1 200 OK") << "gelukt";
        QTest::newRow("callback met fout")
            << get("/callback?error=access_denied&state=y") << QByteArray("HTTP/1.1 200 OK") << "mislukt";
        const QByteArray nietGevonden("HTTP/1.1 404 Not Found");
        QTest::newRow("favicon") << get("/favicon.ico") << nietGevonden << "niet gevonden";
        QTest::newRow("hoofdletter") << get("/Callback?code=x") << nietGevonden << "niet gevonden";
        QTest::newRow("slash erachter") << get("/callback/?code=x") << nietGevonden << "niet gevonden";
        QTest::newRow("geen doel") << QByteArray("GET\r\n\r\n") << nietGevonden << "niet gevonden";
        QTest::newRow("geen utf-8") << get("/callback?code=\xff\xfe") << nietGevonden << "niet gevonden";
        QTest::newRow("andere host in het doel")
            << get("@elders.example/callback?code=x") << nietGevonden << "niet gevonden";
        QTest::newRow("regel zonder einde, te lang")
            << QByteArray("GET /callback?code=" + QByteArray(LoopbackServer::maxRegel + 10, 'a')) << nietGevonden
            << "niet gevonden";
    }

    void antwoorden()
    {
        QFETCH(QByteArray, verzoek);
        QFETCH(QByteArray, status);
        QFETCH(QString, soort);
        Opstelling o;
        o.wacht();

        const Http http = vraag(o.poort, verzoek);
        QCOMPARE(http.statusRegel, status);
        QCOMPARE(http.headers,
                 (QByteArrayList{"Content-Type: text/html; charset=utf-8",
                                 "Content-Length: " + QByteArray::number(http.body.size()), "Connection: close"}));
        if (soort == QLatin1String("gelukt")) {
            QCOMPARE(http.body, gelukt);
        } else if (soort == QLatin1String("mislukt")) {
            QVERIFY(http.body.contains("background:#ff9f0a;margin:0 auto 16px;box-shadow:0 0 18px #ff9f0a}"));
            QVERIFY(http.body.endsWith("<h2>Koppelen niet gelukt</h2>\n<p>Ga terug naar Velmor Call en probeer het "
                                       "opnieuw.</p></div></body></html>"));
        } else {
            QCOMPARE(http.body, QByteArray("Not found"));
        }

        // Only a callback ends the wait, whatever its page said.
        if (soort == QLatin1String("niet gevonden")) {
            QCoreApplication::processEvents();
            QVERIFY(!o.uitkomst);
        } else {
            QTRY_VERIFY(o.uitkomst);
            QCOMPARE(QUrlQuery(o.adres()).queryItemValue("state"), QStringLiteral("y"));
        }
    }

    // However a request line arrives, in one write or in pieces, its length
    // alone decides: up to the limit it is read, past it the connection is
    // turned away as soon as the limit is passed. The line is what comes
    // before its line feed, its CR among it, or all that came when the
    // client ends the connection first: such a line is still read, and its
    // callback taken, though nobody is left for the page.
    void langeRegel_data()
    {
        QTest::addColumn<int>("lengte"); // of the request line as read
        QTest::addColumn<int>("stuk");   // bytes per write; 0: all in one
        QTest::addColumn<bool>("dicht"); // the connection ends the line, not CR LF
        QTest::addColumn<QByteArray>("status");
        const auto status = [](int lengte, bool dicht) {
            if (lengte > LoopbackServer::maxRegel)
                return QByteArray("HTTP/1.1 404 Not Found");
            return dicht ? QByteArray() : QByteArray("HTTP/1.1 200 OK");
        };
        for (const int lengte : {8000, 9000, 70000})
            for (const int stuk : {0, 1000})
                QTest::addRow("%d bytes, %s", lengte, stuk ? "in pieces of 1,000" : "in one write")
                    << lengte << stuk << false << status(lengte, false);
        for (const int lengte : {int(LoopbackServer::maxRegel), int(LoopbackServer::maxRegel) + 1})
            for (const bool dicht : {false, true})
                QTest::addRow("%d bytes, %s", lengte, dicht ? "ended by the connection" : "ended by CR LF")
                    << lengte << 0 << dicht << status(lengte, dicht);
    }
    void langeRegel()
    {
        QFETCH(int, lengte);
        QFETCH(int, stuk);
        QFETCH(bool, dicht);
        QFETCH(QByteArray, status);
        Opstelling o;
        o.wacht();
        const QByteArray begin = "GET /callback?code=x&state=";
        const QByteArray eind = dicht ? " HTTP/1.1" : " HTTP/1.1\r";
        const QByteArray regel = begin + QByteArray(lengte - begin.size() - eind.size(), 'a') + eind;
        QCOMPARE(regel.size(), lengte);
        const QByteArray verzoek = dicht ? regel : regel + "\nHost: 127.0.0.1\r\n\r\n";

        const qsizetype per = stuk > 0 ? stuk : verzoek.size();
        qsizetype verstuurd = 0;
        const QByteArray antwoord = stuurTotAntwoord(o.poort, [&]() -> std::optional<QByteArray> {
            if (verstuurd >= verzoek.size())
                return std::nullopt;
            verstuurd += per;
            return verzoek.mid(verstuurd - per, per);
        });
        QCOMPARE(ontleed(antwoord).statusRegel, status);
        if (lengte <= LoopbackServer::maxRegel) {
            QTRY_VERIFY(o.uitkomst);
            QCOMPARE(QUrlQuery(o.adres()).queryItemValue("code"), QStringLiteral("x"));
        } else {
            QCoreApplication::processEvents();
            QVERIFY(!o.uitkomst);
        }
    }

    // A request line without end from a client that never closes: cut off
    // at the limit, not read for as long as the client sends. The clock
    // stands still, so no time limit can answer it instead.
    void eindelozeRegel()
    {
        Opstelling o;
        o.wacht();
        qint64 verstuurd = 0;
        const QByteArray antwoord = stuurTotAntwoord(o.poort, [&]() -> std::optional<QByteArray> {
            // Far more than any buffer between the two holds.
            if (verstuurd >= 64 * 1024 * 1024)
                return std::nullopt;
            verstuurd += 16 * 1024;
            return verstuurd == 16 * 1024 ? "GET /callback?code=" + QByteArray(16 * 1024 - 19, 'a')
                                          : QByteArray(16 * 1024, 'a');
        });
        QCOMPARE(ontleed(antwoord).statusRegel, QByteArray("HTTP/1.1 404 Not Found"));
        QCoreApplication::processEvents();
        QVERIFY(!o.uitkomst);
    }

    // A connection that has not sent its request line in five seconds on
    // the clock is turned away; a moment less is not enough.
    void halveRegelTotDeLimiet()
    {
        Opstelling o;
        o.wacht();
        QTcpSocket socket;
        QVERIFY(schrijf(socket, o.poort, "GET /callback?code=x"));
        // The wait's own limit and the connection's.
        QTRY_COMPARE(o.klok.wachtend(), 2);
        o.klok.vooruit(LoopbackServer::verbindingsLimiet - 1ms);
        QCOMPARE(o.klok.wachtend(), 2);
        o.klok.vooruit(1ms);
        QCOMPARE(ontleed(leesAlles(socket)).statusRegel, QByteArray("HTTP/1.1 404 Not Found"));
        QCOMPARE(o.klok.wachtend(), 1);
        QVERIFY(!o.uitkomst);
    }

    void paginaVolgtDeKeuring()
    {
        Opstelling o([](const QUrlQuery& q) { return q.queryItemValue("state") == QLatin1String("goed"); });
        o.wacht();
        QVERIFY(vraag(o.poort, get("/callback?code=x&state=fout")).body.contains("Koppelen niet gelukt"));
        QTRY_VERIFY(o.uitkomst);
        QCOMPARE(QUrlQuery(o.adres()).queryItemValue("code"), QStringLiteral("x"));
        QCOMPARE(vraag(o.poort, get("/callback?code=x&state=goed")).body, gelukt);
    }

    void regelInTweeStukken()
    {
        Opstelling o;
        o.wacht();
        QTcpSocket socket;
        QVERIFY(schrijf(socket, o.poort, "GET /callback?code=x&sta"));
        QVERIFY(QTest::qWaitFor([&] { return alGelezen(socket); }, 60'000));
        QVERIFY(schrijf(socket, o.poort, "te=y HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        // Half a request line got no answer of its own: one answer, to the whole.
        const QByteArray antwoord = leesAlles(socket);
        QCOMPARE(antwoord.count("HTTP/1.1 "), 1);
        QCOMPARE(ontleed(antwoord).statusRegel, QByteArray("HTTP/1.1 200 OK"));
        QTRY_VERIFY(o.uitkomst);
        QCOMPARE(o.adres().query(), QStringLiteral("code=x&state=y"));
    }

    void eersteCallbackTelt()
    {
        Opstelling o;
        // The browser may be quicker than the wait.
        QCOMPARE(vraag(o.poort, get("/callback?code=eerste")).body, gelukt);
        QCOMPARE(vraag(o.poort, get("/callback?code=tweede")).body, gelukt);
        // Both are in before anybody waits.
        QTest::qWait(0);
        o.wacht();
        QTRY_VERIFY(o.uitkomst);
        QCOMPARE(o.adres().query(), QStringLiteral("code=eerste"));
    }

    void haperendeVerbindingHoudtNietsOp()
    {
        Opstelling o;
        o.wacht();
        QTcpSocket traag;
        QVERIFY(schrijf(traag, o.poort, "GET /callb"));
        QTcpSocket stil;
        stil.connectToHost(QHostAddress::LocalHost, o.poort);
        QVERIFY(stil.waitForConnected(5000));
        stil.abort();

        QCOMPARE(vraag(o.poort, get("/callback?code=x")).statusRegel, QByteArray("HTTP/1.1 200 OK"));
        QTRY_VERIFY(o.uitkomst);
        QCOMPARE(o.adres().query(), QStringLiteral("code=x"));
    }

    void tijdslimietOpDeKlok()
    {
        Opstelling o;
        o.wacht(300s);
        o.klok.vooruit(299s);
        QVERIFY(!o.uitkomst);
        o.klok.vooruit(1s);
        QTRY_VERIFY(o.uitkomst);
        QCOMPARE(o.fout(), QStringLiteral("Koppelen duurde te lang; probeer het opnieuw"));
        // A late callback is still answered, but changes nothing.
        QCOMPARE(vraag(o.poort, get("/callback?code=x")).statusRegel, QByteArray("HTTP/1.1 200 OK"));
        QCoreApplication::processEvents();
        QCOMPARE(o.fout(), QStringLiteral("Koppelen duurde te lang; probeer het opnieuw"));
    }

    void stopEindigtHetWachtenEnSluit()
    {
        Opstelling o;
        o.wacht();
        o.server.stop();
        QTRY_VERIFY(o.uitkomst);
        QCOMPARE(o.fout(), QStringLiteral("Geannuleerd"));
        QVERIFY(!kanVerbinden(QHostAddress::LocalHost, o.poort));
        QCOMPARE(o.klok.wachtend(), 0);
        // A stopped server does not start again.
        QVERIFY(std::holds_alternative<LoopbackServer::Fout>(QCoro::waitFor(o.server.start())));
    }

    void alleenOp127001()
    {
        Opstelling o;
        QVERIFY(o.poort != 0);
        QVERIFY(kanVerbinden(QHostAddress::LocalHost, o.poort));
        QList<QHostAddress> elders{QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress::LocalHostIPv6};
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (!a.isLoopback() && a.scopeId().isEmpty())
                elders << a;
        for (const QHostAddress& a : elders)
            QVERIFY2(!kanVerbinden(a, o.poort), qPrintable(a.toString()));
    }
};

QTEST_GUILESS_MAIN(TestLoopbackServer)
#include "tst_loopbackserver.moc"
