#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

// One screen as the panel places itself on it, in Qt's global coordinates
// (device-independent pixels, y growing downwards).
struct Scherm {
    QRect frame;
    // Without panels, docks and bars: where windows may go.
    QRect beschikbaar;
    bool operator==(const Scherm&) const = default;
};

// The screens and the pointer.
class Schermen {
public:
    virtual ~Schermen() = default;

    virtual QPoint muis() const = 0;
    // In the system's order.
    virtual QList<Scherm> alle() const = 0;
    virtual std::optional<Scherm> hoofd() const = 0;

    static Schermen& systeem();

    // The screen under the pointer; else the main one; else the first.
    std::optional<Scherm> onderMuis() const;
    // The screen whose frame holds the point; nothing when none does.
    std::optional<Scherm> met(QPoint punt) const;
};
