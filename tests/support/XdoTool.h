#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>

// xdotool for tests of whole apps on the X display.
namespace XdoTool {

// Its output; `code` gets its exit code. A search walks every window; one
// that closes in the meantime makes it fail with an X error: then it is
// asked again.
inline QString vraag(const QStringList& args, int* code = nullptr)
{
    for (int poging = 0;; ++poging) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        // "--sync" waits for the window manager; without one it would wait for ever.
        if (!p.waitForFinished(15000))
            p.kill();
        if (!p.readAllStandardError().contains("X Error") || poging == 10) {
            if (code)
                *code = p.exitCode();
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        }
    }
}

// A window's frame on the screen.
inline QRect geometrie(const QString& venster)
{
    QRect r;
    for (const QString& regel :
         vraag({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), venster}).split(QLatin1Char('\n'))) {
        const QString sleutel = regel.section(QLatin1Char('='), 0, 0);
        const int waarde = regel.section(QLatin1Char('='), 1).toInt();
        if (sleutel == QLatin1String("X"))
            r.moveLeft(waarde);
        else if (sleutel == QLatin1String("Y"))
            r.moveTop(waarde);
        else if (sleutel == QLatin1String("WIDTH"))
            r.setWidth(waarde);
        else if (sleutel == QLatin1String("HEIGHT"))
            r.setHeight(waarde);
    }
    return r;
}

} // namespace XdoTool
