#pragma once

#include "platform/Bureaublad.h"

#include <QRegion>

// A desktop with or without a compositing manager, as the test says.
class NepBureaublad : public Bureaublad {
public:
    bool samen = false;
    int opElk = 0;
    bool samengesteld() const override { return samen; }
    void opElkBureaublad(QWindow&) override { ++opElk; }
    // The region that last took the pointer.
    QRegion invoer;
    void zetInvoer(QWindow&, const QRegion& gebied) override { invoer = gebied; }
};
