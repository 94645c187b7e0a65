#pragma once

#include "base/Klok.h"
#include "service/OAuthBron.h"

#include <QHash>
#include <QObject>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

// Receives the browser's redirect at the end of the sign-in: a minimal
// HTTP/1.1 server on 127.0.0.1, on a port the system picks, serving on a
// thread of its own. Every connection gets one answer: a small Dutch page for
// "/callback", "Not found" for anything else. The first "/callback" request,
// also one that comes before anybody waits, is kept for the wait.
//
// One server per sign-in attempt; a stopped server does not start again.
class LoopbackServer : public QObject {
    Q_OBJECT
public:
    using Fout = OAuthBron::Fout;
    // Whether a callback passed the sign-in's checks: only then does the page
    // say the link worked. Called on the server's thread.
    using Keuring = std::function<bool(const QUrlQuery&)>;

    // A request line longer than this is not read further, however it arrives.
    static constexpr qsizetype maxRegel = 8192;
    // A connection that has not sent its request line by then is turned away;
    // one that stays open after its answer is closed. Measured on the clock.
    static constexpr std::chrono::seconds verbindingsLimiet{5};

    static const QString teLang;
    static const QString geannuleerd;

    // Without a keuring, any callback with a "code" counts as passed.
    explicit LoopbackServer(Klok& klok = Klok::systeem(), Keuring keuring = {}, QObject* ouder = nullptr);
    ~LoopbackServer() override;

    // Opens the listener; the port it got.
    QCoro::Task<std::variant<quint16, Fout>> start();
    // The address of the first "/callback" request, or the time-out, or "Geannuleerd" after stop().
    QCoro::Task<std::variant<QUrl, Fout>> wachtOpCallback(Klok::Duur tijdslimiet);
    // Closes the listener and its connections, and ends a pending wait with "Geannuleerd".
    void stop();
    // Ends a pending wait with `reden` (nothing can come: the browser did not
    // open); the listener still answers.
    void breekAf(const QString& reden);

    // The answer page.
    static QByteArray pagina(bool ok);
    // The address of a "/callback" request, from its request line (without
    // the line feed); nothing for any other request.
    static std::optional<QUrl> callbackAdres(QByteArray regel);
    // The request line in what a connection sent so far, once that decides
    // it: the bytes before the first line feed; an empty line (turned away)
    // when more than maxRegel bytes came without one; nothing while more may
    // come. `alles`: the peer sends nothing more.
    static std::optional<QByteArray> verzoekRegel(const QByteArray& gelezen, bool alles);

Q_SIGNALS:
    void startKlaar(QPrivateSignal);
    void wachtKlaar(QPrivateSignal);

private:
    void sluit();
    void meld(void (LoopbackServer::*signaal)(QPrivateSignal));
    void ontvangen(const QUrl& adres);
    void eindig(std::variant<QUrl, Fout> uitkomst);

    enum class Staat { nieuw, start, luistert, gestopt };

    Klok& m_klok;
    Keuring m_keuring;
    Staat m_staat = Staat::nieuw;
    QThread m_draad;
    std::variant<quint16, Fout> m_start = quint16(0);
    bool m_wacht = false;
    std::optional<std::variant<QUrl, Fout>> m_uitkomst;
    // The time limit of each open connection, by its number.
    QHash<quint64, quint64> m_limieten;
};
