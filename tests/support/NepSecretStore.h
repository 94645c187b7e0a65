#pragma once

#include "platform/SecretStore.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <coroutine>
#include <optional>
#include <vector>

// An in-memory secret store. Every operation finishes on a later turn of the
// event loop (or when released, while held), and is written to `log` as it
// takes effect: "lees <account>", "schrijf <account> <value>", "verwijder <account>".
class NepSecretStore final : public QObject, public SecretStore {
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<Lezing> lees(QString service, QString account) override;
    QCoro::Task<Uitkomst> schrijf(QString service, QString account, QByteArray waarde) override;
    QCoro::Task<Uitkomst> verwijder(QString service, QString account) override;

    void zet(const QString& service, const QString& account, const QByteArray& waarde);
    std::optional<QByteArray> waarde(const QString& service, const QString& account) const;
    QStringList accounts(const QString& service) const;

    // Held: operations wait until laatGaan().
    void houVast() { m_vast = true; }
    void laatGaan();

    QStringList log;
    // Like a locked keyring: reads and writes fail.
    bool vergrendeld = false;
    // Reads of these accounts fail.
    QSet<QString> leesFaalt;
    // Writes of these accounts fail.
    QSet<QString> schrijfFaalt;
    // Writes of these accounts report success but keep this instead (nothing:
    // keep nothing), like a keyring that loses or mangles what it was given.
    QMap<QString, std::optional<QByteArray>> schrijftAnders;

private:
    struct Later;
    void wek();

    QMap<std::pair<QString, QString>, QByteArray> m_items;
    bool m_vast = false;
    std::vector<std::coroutine_handle<>> m_wachtend;
};
