#pragma once

#include "service/CallerProfile.h"
#include "service/GesprekData.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// One call as the app sees it.
struct Lijn {
    Q_GADGET
public:
    enum class Staat { overgaan, inGesprek, beeindigd };
    Q_ENUM(Staat)

    QString id;
    QString nummer;
    std::optional<QString> elevateNaam;
    std::optional<QString> groep;
    std::optional<QString> gekozen;
    QDateTime overgaanSinds;
    std::optional<QDateTime> opgenomen;
    std::optional<QDateTime> beeindigd;
    Staat staat = Staat::overgaan;
    CallerProfile profiel;
    bool uitgaand = false;
    QList<Tip> tips;

    bool isDemo() const { return id.startsWith(QLatin1String("demo-")); }
    bool operator==(const Lijn&) const = default;
};
