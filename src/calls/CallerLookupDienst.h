/*
 * Lets the coordinator run caller lookups through the LookupDienst interface, by passing its calls
 * on to CallerLookup and the client.
 */
#pragma once

#include "calls/LookupDienst.h"
#include "service/CallerLookup.h"

// The caller lookup against the service, for the coordinator's lines.
class CallerLookupDienst final : public LookupDienst {
public:
    CallerLookupDienst(VelmorClient& client, Klok& klok) : m_client(client), m_klok(klok) {}

    QCoro::Task<> run(QString nummer, std::optional<QString> elevateNaam,
                      std::function<void(const CallerProfile&)> publiceer, Token token) override
    {
        return CallerLookup::run(m_client, m_klok, std::move(nummer), std::move(elevateNaam), std::move(publiceer),
                                 std::move(token));
    }
    // Waits on the client as a whole, not on one particular lookup.
    QCoro::Task<> verstuurd(std::chrono::milliseconds hoogstens) override { return m_client.verstuurd(hoogstens); }

private:
    // Held by reference, so both must outlive this object.
    VelmorClient& m_client;
    Klok& m_klok;
};
