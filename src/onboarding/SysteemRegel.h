#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// What the right side of a status row shows: a green badge, a yellow badge
// (no spinner), or a button that runs an action of the view that shows the
// row, named by `actie`.
struct RegelStatus {
    enum class Soort { ok, bezig, knop };
    Soort soort = Soort::ok;
    QString tekst;
    QString actie; // only for knop

    static RegelStatus ok(QString tekst) { return {Soort::ok, std::move(tekst), {}}; }
    static RegelStatus bezig(QString tekst) { return {Soort::bezig, std::move(tekst), {}}; }
    static RegelStatus knop(QString tekst, QString actie) { return {Soort::knop, std::move(tekst), std::move(actie)}; }
    bool operator==(const RegelStatus&) const = default;
};

// One status row of the onboarding: a symbol chip, a title, one sentence and
// its status.
struct SysteemRegel {
    QString icoon;
    QString titel;
    QString sub;
    RegelStatus status;
    bool operator==(const SysteemRegel&) const = default;

    // As the QML row reads it: icoon, titel, sub, and status as a map of
    // soort ("ok", "bezig", "knop"), tekst and actie.
    QVariantMap kaart() const;
};

// One block of the telephony step: a row, optionally a note with a text
// button under it, and optionally an indented hint.
struct SysteemBlok {
    struct Notitie {
        QString tekst;
        QString knop;
        QString actie;
        bool operator==(const Notitie&) const = default;
    };
    QString soort; // "elevate", "xelion", "driecx", "teams"
    SysteemRegel regel;
    std::optional<Notitie> notitie;
    QString hint; // empty: none
    bool operator==(const SysteemBlok&) const = default;

    QVariantMap kaart() const;
};
