/*
 * Fetches Qt's own X connection, so callers borrow it and must not close it.
 */
#include "platform/linux/X11Display.h"

#include <QGuiApplication>

Display* x11Display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
