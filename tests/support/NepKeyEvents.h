#pragma once

#include "platform/KeyEvents.h"

#include <QList>

// A desktop that writes down the key presses instead of typing them; with
// `xtest` false it takes none, as an X display without XTEST.
class NepKeyEvents : public KeyEvents {
public:
    struct Aanslag {
        Qt::KeyboardModifiers wijzigers;
        Qt::Key toets;
        bool operator==(const Aanslag&) const = default;
    };
    bool xtest = true;
    QList<Aanslag> gedrukt;

    bool toegang() override { return xtest; }
    QString ontbreekt() override
    {
        return xtest ? QString() : QStringLiteral("het X-scherm kent de XTEST-uitbreiding niet");
    }
    bool druk(Qt::KeyboardModifiers wijzigers, Qt::Key toets) override
    {
        if (!xtest)
            return false;
        gedrukt.append({wijzigers, toets});
        return true;
    }
};
