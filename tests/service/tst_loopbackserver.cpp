#include "service/LoopbackServer.h"

#include <QFile>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTest>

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
