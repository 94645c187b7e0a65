#pragma once

#include "base/Klok.h"
#include "service/OAuthBron.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrlQuery>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

class Instellingen;
class Kluis;
class QJSEngine;
class QNetworkAccessManager;
class QQmlEngine;
class Workspace;

// Sign-in to the Velmor service with OAuth 2 as a public client: PKCE (S256),
// dynamic client registration on first use, the desktop's browser for the
// login page and a one-shot listener on 127.0.0.1 for the redirect. It keeps
// the access token, hands the client a valid one (one refresh at a time), and
// signs out. Writes no log lines: everything it handles is a secret or comes
// from outside.
class VelmorOAuth final : public OAuthBron {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool gekoppeld READ gekoppeld NOTIFY gekoppeldGewijzigd)
    Q_PROPERTY(bool bezig READ bezig NOTIFY bezigGewijzigd)
    // The sentence of the last failed sign-in; empty when there is none.
    Q_PROPERTY(QString fout READ fout NOTIFY foutGewijzigd)

public:
    using OAuthFout = OAuthBron::Fout;

    static constexpr std::chrono::seconds wachtLimiet{300};
    static constexpr std::chrono::seconds verzoekLimiet{20};
    static constexpr std::chrono::seconds intrekLimiet{60};
    // A token this close to its expiry is refreshed first.
    static constexpr std::chrono::seconds marge{60};

    static const QString scope;

    // `uitgever`: the OAuth server's address ("https://" + host, no trailing
    // slash); every endpoint is derived from it.
    VelmorOAuth(Instellingen& instellingen, Kluis& kluis, Workspace& workspace, QString uitgever,
                Klok& klok = Klok::systeem(), QObject* ouder = nullptr);
    ~VelmorOAuth() override;
    static VelmorOAuth& shared();
    static VelmorOAuth* create(QQmlEngine*, QJSEngine*);

    bool gekoppeld() const { return m_gekoppeld; }
    bool bezig() const { return m_flow != nullptr; }
    QString fout() const { return m_fout.value_or(QString()); }

    // Starts a sign-in unless one is running.
    Q_INVOKABLE void koppel();
    // Cancels the running sign-in: `bezig` is false at once.
    Q_INVOKABLE void annuleer();
    Q_INVOKABLE void ontkoppel();

    bool isGekoppeld() const override { return m_gekoppeld; }
    QCoro::Task<Toegang> geldigToken() override;
    void markeerVerlopen() override;

    // The readers of what comes from outside, apart from the network.
    struct Tokens {
        QString access;
        std::optional<QString> refresh;
        qint64 verlooptMs = 0; // since 1970
    };
    // An unsuccessful token answer; `ingetrokken` for "invalid_grant".
    struct TokenFout {
        QString tekst;
        bool ingetrokken = false;
    };
    using TokenUitkomst = std::variant<Tokens, TokenFout>;
    // A token answer with this status and body (the body's JSON object, empty
    // when it is none), received at `nuMs` since 1970.
    static TokenUitkomst leesTokens(int status, const QJsonObject& body, qint64 nuMs);
    // A registration answer: the client id, or the failure to show.
    static std::variant<QString, OAuthFout> leesRegistratie(int status, const QJsonObject& body);

    // What a callback says: the code, or why it is refused. Reads only the
    // query, so the listener's thread can use it too.
    struct Weigering {
        QString tekst;
        bool vergeetClient = false;
    };
    static std::variant<QString, Weigering> beoordeel(const QUrlQuery& query, const QString& state,
                                                      const QString& uitgever);

Q_SIGNALS:
    void gekoppeldGewijzigd();
    void bezigGewijzigd();
    void foutGewijzigd();
    // A sign-in succeeded: the app brings its onboarding or settings window
    // to the front, whichever is open (never the caller panel).
    void naarVoren();

private:
    struct Flow;
    struct Verversing;
    struct Ontvangen;

    QCoro::Task<std::optional<OAuthFout>> voerFlowUit(std::shared_ptr<Flow> flow);
    QCoro::Task<std::variant<QString, OAuthFout>> registreer(Token annulering);
    QCoro::Task<TokenUitkomst> tokenVerzoek(QList<std::pair<QString, QString>> paren, Token annulering);
    QCoro::Task<Toegang> ververs();
    QCoro::Task<Ontvangen> post(QString pad, QByteArray type, QByteArray body, std::chrono::seconds limiet,
                                Token annulering);
    void controleerEersteStart();
    void bewaar(const Tokens& tokens);
    void wis();
    void zetGekoppeld(bool waarde);
    void zetFout(std::optional<QString> fout);
    void beeindig(const std::shared_ptr<Flow>& flow);
    bool isHuidig(const std::shared_ptr<Flow>& flow) const { return m_flow == flow; }

    Instellingen& m_instellingen;
    Kluis& m_kluis;
    Workspace& m_workspace;
    const QString m_uitgever;
    Klok& m_klok;
    QNetworkAccessManager* m_net;

    bool m_gekoppeld = false;
    std::optional<QString> m_fout;
    std::optional<QString> m_accessToken;
    qint64 m_verlooptMs = 0; // since 1970
    // Counts sign-outs and sign-ins: an answer for an older session is dropped.
    quint64 m_sessie = 0;
    std::shared_ptr<Verversing> m_verversing;
    std::shared_ptr<Flow> m_flow;
};
