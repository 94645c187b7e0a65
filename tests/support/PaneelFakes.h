#pragma once

#include "card/PaneelVenster.h"
#include "platform/Bureaublad.h"
#include "platform/Schermen.h"

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

// Screens and a pointer that a test sets by hand.
class FakeSchermen : public Schermen {
public:
    QPoint muisPlek;
    QList<Scherm> lijst;
    int hoofdIndex = 0;

    QPoint muis() const override { return muisPlek; }
    QList<Scherm> alle() const override { return lijst; }
    std::optional<Scherm> hoofd() const override
    {
        if (hoofdIndex < 0 || hoofdIndex >= lijst.size())
            return std::nullopt;
        return lijst[hoofdIndex];
    }
};

// The panel window as the controller sees it, recording what it was told.
class FakePaneelVenster : public PaneelVenster {
public:
    using PaneelVenster::PaneelVenster;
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
    // The window system reports, late, a move the controller made itself.
    void meldEigenVerplaatsing() { meldVerplaatst(false); }
    // What the card in the window reports.
    void kaartHoogte(qreal h) { meldHoogte(h); }
    void kaartHover(bool erin) { meldHover(erin); }
};

// A desktop with or without a compositing manager, as the test says.
class FakeBureaublad : public Bureaublad {
public:
    bool samen = false;
    int opElk = 0;
    bool samengesteld() const override { return samen; }
    void opElkBureaublad(QWindow&) override { ++opElk; }
};
