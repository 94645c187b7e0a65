#include "TestOmgeving.h"

#include <QFileInfo>

namespace TestOmgeving {

QString ontbreekt(Dienst dienst)
{
    auto leeg = [](const char* naam) { return qEnvironmentVariableIsEmpty(naam); };
    switch (dienst) {
    case Dienst::Beeldscherm:
        return leeg("DISPLAY") ? QStringLiteral("no X display: DISPLAY is not set") : QString();
    case Dienst::SessieBus:
        return leeg("DBUS_SESSION_BUS_ADDRESS") ? QStringLiteral("no D-Bus session bus") : QString();
    case Dienst::ToegankelijkheidsBus:
        return leeg("AT_SPI_BUS_ADDRESS") ? QStringLiteral("no accessibility (AT-SPI) bus") : QString();
    case Dienst::Sleutelbos:
        return leeg("VELMOR_TEST_KEYRING") ? QStringLiteral("no unlocked keyring (Secret Service)") : QString();
    case Dienst::Geluid: {
        const QString server = qEnvironmentVariable("PULSE_SERVER");
        if (server.isEmpty())
            return QStringLiteral("no PulseAudio server: PULSE_SERVER is not set");
        const QString sok = server.startsWith(QLatin1String("unix:")) ? server.mid(5) : QString();
        if (!sok.isEmpty() && !QFileInfo::exists(sok))
            return QStringLiteral("PulseAudio socket %1 is gone").arg(sok);
        return {};
    }
    }
    return {};
}

} // namespace TestOmgeving
