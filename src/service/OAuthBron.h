#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <variant>

// What the service client needs of the OAuth sign-in: whether the user is
// signed in, a valid access token, and a way to have that token refreshed.
class OAuthBron : public QObject {
    Q_OBJECT
public:
    // The sign-in's own error, passed on to the client's caller word for word.
    struct Fout {
        QString tekst;
    };
    using Toegang = std::variant<QString, Fout>;

    using QObject::QObject;

    virtual bool isGekoppeld() const = 0;
    // A valid access token, refreshed first when it is (nearly) expired.
    virtual QCoro::Task<Toegang> geldigToken() = 0;
    // The service refused the access token: the next geldigToken() refreshes.
    virtual void markeerVerlopen() = 0;

Q_SIGNALS:
    // Signed in or out.
    void koppelingGewijzigd();
};
