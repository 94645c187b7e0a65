#include "platform/Kleurvoorkeur.h"

#include "platform/linux/PortaalKleurvoorkeur.h"

#include <QDBusConnection>

namespace {
Kleurvoorkeur* vervanger = nullptr;
}

Kleurvoorkeur& Kleurvoorkeur::shared()
{
    if (vervanger)
        return *vervanger;
    static auto* desktop = new PortaalKleurvoorkeur(QDBusConnection::sessionBus());
    return *desktop;
}

void Kleurvoorkeur::vervang(Kleurvoorkeur* bron) { vervanger = bron; }
