#pragma once

#include "panel/PanelVenster.h"

#include <QPoint>
#include <QRect>

#include <optional>

// The panel window as the controller sees it, recording what it was told.
class NepPanelVenster : public PanelVenster {
public:
    using PanelVenster::PanelVenster;
    QRect huidig;
    bool zichtbaar = false;
    int naarVoren_ = 0;
    int frames = 0;
    std::optional<bool> donker;

    QRect frame() const override { return huidig; }
    void zetFrame(const QRect& f) override
    {
        huidig = f;
        ++frames;
    }
    void naarVoren() override
    {
        zichtbaar = true;
        ++naarVoren_;
    }
    void verberg() override { zichtbaar = false; }
    void zetDonker(bool d) override { donker = d; }

    // The user drags the window so that its top-left corner is at `plek`.
    void sleepNaar(QPoint plek)
    {
        huidig.moveTopLeft(plek);
        meldVerplaatst(true);
    }
    // X11 right after mapping: the window in a frame the window manager has
    // not placed yet, which it moves to its place a moment later.
    void meldTussenplek(QPoint plek)
    {
        huidig.moveTopLeft(plek);
        meldVerplaatst(false);
    }
    // The window system reports, late, a move the controller made itself.
    void meldEigenVerplaatsing() { meldVerplaatst(false); }
    // What the card in the window reports.
    void kaartHoogte(qreal h) { meldHoogte(h); }
    void kaartHover(bool erin) { meldHover(erin); }
};
