#pragma once

#include "service/GesprekData.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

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

// True once the service turned out to have no tips tool; stays true until
// the app restarts.
bool uit();
void zetUit();

} // namespace GespreksTips
