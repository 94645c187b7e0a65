#include "NepSecretStore.h"

struct NepSecretStore::Later {
    NepSecretStore* store;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        store->m_wachtend.push_back(h);
        if (!store->m_vast)
            store->wek();
    }
    void await_resume() const {}
};

void NepSecretStore::wek()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (auto h : std::exchange(m_wachtend, {}))
                h.resume();
        },
        Qt::QueuedConnection);
}

void NepSecretStore::laatGaan()
{
    m_vast = false;
    wek();
}

QCoro::Task<SecretStore::Lezing> NepSecretStore::lees(QString service, QString account)
{
    Later later{this};
    co_await later;
    log << QStringLiteral("lees ") + account;
    if (vergrendeld || leesFaalt.contains(account))
        co_return Mislukt{QStringLiteral("vergrendeld")};
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        co_return NietGevonden{};
    co_return Gevonden{it.value()};
}

QCoro::Task<SecretStore::Uitkomst> NepSecretStore::schrijf(QString service, QString account, QByteArray waarde)
{
    Later later{this};
    co_await later;
    log << QStringLiteral("schrijf ") + account + QLatin1Char(' ') + QString::fromUtf8(waarde);
    if (vergrendeld || schrijfFaalt.contains(account))
        co_return Mislukt{QStringLiteral("vergrendeld")};
    if (const auto anders = schrijftAnders.constFind(account); anders != schrijftAnders.constEnd()) {
        if (!*anders) {
            m_items.remove({service, account});
            co_return Gelukt{};
        }
        waarde = **anders;
    }
    m_items.insert({service, account}, waarde);
    co_return Gelukt{};
}

QCoro::Task<SecretStore::Uitkomst> NepSecretStore::verwijder(QString service, QString account)
{
    Later later{this};
    co_await later;
    log << QStringLiteral("verwijder ") + account;
    if (vergrendeld)
        co_return Mislukt{QStringLiteral("vergrendeld")};
    m_items.remove({service, account});
    co_return Gelukt{};
}

void NepSecretStore::zet(const QString& service, const QString& account, const QByteArray& waarde)
{
    m_items.insert({service, account}, waarde);
}

std::optional<QByteArray> NepSecretStore::waarde(const QString& service, const QString& account) const
{
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        return std::nullopt;
    return it.value();
}

QStringList NepSecretStore::accounts(const QString& service) const
{
    QStringList uit;
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it.key().first == service)
            uit << it.key().second;
    return uit;
}
