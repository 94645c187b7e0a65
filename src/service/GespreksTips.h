#pragma once

#include "base/Klok.h"
#include "service/GesprekData.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

class VelmorClient;

// Live tips of one conversation of the AI agent.
namespace GespreksTips {

// The outcome of one fetch.
struct Tips {
    QList<Tip> tips;
    std::optional<QString> tot; // the cursor to send back as "sinds"
};
struct GeenToegang {};
struct BestaatNiet {};
struct Mislukt {};
using Antwoord = std::variant<Tips, GeenToegang, BestaatNiet, Mislukt>;

// The tips of `gesprek` after the cursor `sinds`, with one "gesprek_tips"
// call. Never fails: every failure is an outcome. Switches tips off when the
// service has no such tool.
QCoro::Task<Antwoord> haal(VelmorClient& client, QString gesprek, std::optional<QString> sinds, Token token = {});
QCoro::Task<Antwoord> haal(QString gesprek, std::optional<QString> sinds, Token token = {});

// The tool's answer: the tips in the service's order and the cursor.
Tips leesTips(const QJsonValue& antwoord);

// True once the service turned out to have no tips tool; stays true until
// the app restarts.
bool uit();
void zetUit();

} // namespace GespreksTips
