#pragma once

#include "calls/TipsDienst.h"
#include "service/GespreksTips.h"
#include "service/VelmorClient.h"

// Live tips from the service, for the coordinator's poll.
class GespreksTipsDienst final : public TipsDienst {
public:
    explicit GespreksTipsDienst(VelmorClient& client) : m_client(client) {}

    QCoro::Task<GespreksTips::Antwoord> haal(QString gesprek, std::optional<QString> sinds, Token token) override
    {
        return GespreksTips::haal(m_client, std::move(gesprek), std::move(sinds), std::move(token));
    }
    bool uit() const override { return GespreksTips::uit(); }
    bool isGekoppeld() const override { return m_client.isGekoppeld(); }

private:
    VelmorClient& m_client;
};
