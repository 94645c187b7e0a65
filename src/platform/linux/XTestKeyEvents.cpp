#include "platform/KeyEvents.h"

#include "base/Klok.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace std::chrono_literals;

namespace {

// Key presses through the XTEST extension of the X display, on a connection
// of its own, so that they work whatever Qt draws on (XWayland included).
// They reach X11 clients only: a native Wayland window never sees them.
class XTestKeyEvents final : public KeyEvents {
public:
    bool toegang() override { return verbinding() && m_xtest; }

    QString ontbreekt() override
    {
        if (toegang())
            return {};
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return QStringLiteral("er is geen X-scherm (DISPLAY is leeg)");
        if (!m_dpy)
            return QStringLiteral("het X-scherm is niet bereikbaar");
        return QStringLiteral("het X-scherm kent de XTEST-uitbreiding niet");
    }

    bool druk(Qt::KeyboardModifiers wijzigers, Qt::Key toets) override
    {
        if (!toegang())
            return false;
        const KeySym sym = keysym(toets);
        if (sym == NoSymbol)
            return false;
        static constexpr std::array<std::pair<Qt::KeyboardModifier, KeySym>, 4> wijzigerToetsen{{
            {Qt::ControlModifier, XK_Control_L},
            {Qt::ShiftModifier, XK_Shift_L},
            {Qt::AltModifier, XK_Alt_L},
            {Qt::MetaModifier, XK_Super_L},
        }};
        std::vector<KeyCode> codes;
        for (const auto& [wijziger, wsym] : wijzigerToetsen)
            if (wijzigers.testFlag(wijziger))
                codes.push_back(XKeysymToKeycode(m_dpy, wsym));
        codes.push_back(XKeysymToKeycode(m_dpy, sym));
        // A key the keyboard map lacks cannot be typed.
        if (std::find(codes.cbegin(), codes.cend(), 0) != codes.cend())
            return false;
        for (KeyCode code : codes)
            XTestFakeKeyEvent(m_dpy, code, True, CurrentTime);
        for (auto it = codes.crbegin(); it != codes.crend(); ++it)
            XTestFakeKeyEvent(m_dpy, *it, False, CurrentTime);
        XFlush(m_dpy);
        return true;
    }

private:
    static KeySym keysym(Qt::Key toets)
    {
        // Lower case: with Shift held the client reads the capital.
        if (toets >= Qt::Key_A && toets <= Qt::Key_Z)
            return XK_a + (toets - Qt::Key_A);
        if (toets >= Qt::Key_0 && toets <= Qt::Key_9)
            return XK_0 + (toets - Qt::Key_0);
        return NoSymbol;
    }

    static void verbindingWeg(Display*, void* zelf)
    {
        // The X server went away (XWayland can be restarted): forget the
        // connection instead of letting Xlib end the process.
        static_cast<XTestKeyEvents*>(zelf)->m_weg = true;
    }

    bool verbinding()
    {
        if (m_dpy && m_weg)
            m_dpy = nullptr; // unusable now; closing it would write to it
        if (m_dpy)
            return true;
        // A display that is not there is asked again after a while, not at
        // every redraw of the card.
        const qint64 nu = Klok::systeem().monotoon();
        if (m_geprobeerd && nu - *m_geprobeerd < opnieuw.count())
            return false;
        m_geprobeerd = nu;
        m_weg = false;
        m_dpy = XOpenDisplay(nullptr);
        if (!m_dpy)
            return false;
        XSetIOErrorExitHandler(m_dpy, &XTestKeyEvents::verbindingWeg, this);
        int event = 0, fout = 0, hoofd = 0, sub = 0;
        m_xtest = XTestQueryExtension(m_dpy, &event, &fout, &hoofd, &sub) == True;
        return true;
    }

    static constexpr auto opnieuw = 5000ms;
    Display* m_dpy = nullptr;
    bool m_xtest = false;
    bool m_weg = false;
    std::optional<qint64> m_geprobeerd;
};

} // namespace

KeyEvents& KeyEvents::systeem()
{
    static XTestKeyEvents keyEvents;
    return keyEvents;
}
