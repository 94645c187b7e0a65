#pragma once

#include "base/Klok.h"
#include "service/CallerProfile.h"
#include "service/VelmorClient.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// What the service knows about the number of one call line, built step by
// step: the caller's conversations of the last 30 days, the analysis of the
// newest one, the fields of every CRM lookup source, and, while the newest
// conversation's summary is still being written, a fresh state every 4 seconds.
namespace CallerLookup {

using Publiceer = std::function<void(const CallerProfile&)>;

// Looks `nummer` up and hands every new state of the profile to `publiceer`,
// on the GUI thread; returns when the lookup is done. Never fails: failures
// end up in the profile. Once it sees `token` cancelled it publishes nothing
// more, except the one state that a cancelled first details request still
// completes.
QCoro::Task<> run(VelmorClient& client, Klok& klok, QString nummer, std::optional<QString> elevateNaam,
                  Publiceer publiceer, Token token = {});
QCoro::Task<> run(QString nummer, std::optional<QString> elevateNaam, Publiceer publiceer, Token token = {});

// The analysis of one conversation ("gesprek_details"); nothing when the
// answer holds none.
QCoro::Task<VelmorClient::Uitkomst<std::optional<GesprekDetails>>> details(VelmorClient& client, QString gesprekId,
                                                                           Token token = {});

// The two numbers belong to the same line. Numbers that both carry a country
// code ("+", "00", or a single leading "0" for the Netherlands; a "(0)" after
// the country code left out) are compared whole; otherwise, as the softphone
// or the service may have left the country code off, the last 9 digits
// decide. Fewer than 7 digits on either side match nothing.
bool zelfdeNummer(const QString& a, const QString& b);

} // namespace CallerLookup
