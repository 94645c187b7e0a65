#pragma once

#include "platform/SecretStore.h"

#include <QObject>

// Secrets through QtKeychain: the Secret Service (GNOME Keyring, KeePassXC,
// KWallet's Secret Service) by its libsecret backend, or KWallet on Plasma.
// A locked or missing keyring answers a read with "not found"; the store then
// asks the Secret Service itself whether the default collection exists and is
// unlocked, and reports such an answer as Mislukt.
class SecretServiceStore final : public QObject, public SecretStore {
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<Lezing> lees(QString service, QString account) override;
    QCoro::Task<Uitkomst> schrijf(QString service, QString account, QByteArray waarde) override;
    QCoro::Task<Uitkomst> verwijder(QString service, QString account) override;

private:
    // Why a "not found" cannot be trusted now, or nothing when it can.
    QCoro::Task<QString> waaromOnbetrouwbaar();
};
