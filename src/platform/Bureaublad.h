#pragma once

class QRegion;
class QWindow;

// What the desktop does for the app's floating panel.
class Bureaublad {
public:
    virtual ~Bureaublad() = default;

    // A compositing manager blends translucent windows with what lies behind
    // them. Without one, transparent pixels show black.
    virtual bool samengesteld() const = 0;

    // After the window is mapped: keep it on every workspace and out of the
    // task bar and the pager.
    virtual void opElkBureaublad(QWindow& venster) = 0;

    // Only `gebied` (window coordinates) of the window takes the pointer;
    // clicks elsewhere reach the windows below it, as on its transparent
    // parts. An empty region lets every click through.
    virtual void zetInvoer(QWindow& venster, const QRegion& gebied) = 0;

    static Bureaublad& systeem();
};
