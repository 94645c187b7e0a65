#pragma once

#include <QRect>

#include <functional>

// The window the caller panel lives in, as its controller drives it. The app
// uses CallerPanel; tests hand the controller a fake.
class PaneelVenster {
public:
    virtual ~PaneelVenster() = default;

    // Global position and size, y growing downwards.
    virtual QRect frame() const = 0;
    virtual void zetFrame(const QRect& frame) = 0;
    // On screen in front of other windows, without taking the focus.
    virtual void naarVoren() = 0;
    virtual void verberg() = 0;
    // Light or dark, for what the window itself draws.
    virtual void zetDonker(bool donker) = 0;

    // What the window reports; the controller sets these once.
    std::function<void(qreal)> bijHoogte;  // the card's natural height
    std::function<void(bool)> bijHover;    // the pointer entered (true) or left the card
    // The window moved. `naSlepen`: the move follows a drag by the user, not
    // a placement by the controller (X11 reports those only afterwards).
    std::function<void(bool naSlepen)> bijVerplaatsing;
};
