#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <variant>

// The desktop's store of secrets: generic-password items found by service and
// account. Every operation is asynchronous and runs on the GUI thread.
class SecretStore {
public:
    struct Gevonden {
        QByteArray waarde;
    };
    // The store answered that there is no such item, and that answer can be trusted.
    struct NietGevonden {};
    // The store could not answer. A "not found" that cannot be trusted (the
    // keyring is locked or missing) lands here too, so that nobody takes an
    // unreadable item for an absent one.
    struct Mislukt {
        QString reden;
    };
    struct Gelukt {};

    using Lezing = std::variant<Gevonden, NietGevonden, Mislukt>;
    using Uitkomst = std::variant<Gelukt, Mislukt>;

    virtual ~SecretStore() = default;

    virtual QCoro::Task<Lezing> lees(QString service, QString account) = 0;
    // Replaces the item in place, or creates it.
    virtual QCoro::Task<Uitkomst> schrijf(QString service, QString account, QByteArray waarde) = 0;
    // Removing an item that does not exist succeeds.
    virtual QCoro::Task<Uitkomst> verwijder(QString service, QString account) = 0;

    // The Secret Service of the user's session.
    static SecretStore& systeem();
};
