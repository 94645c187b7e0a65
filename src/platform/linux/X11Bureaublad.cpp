/*
 * Keeps a window afloat on an X11 desktop: it tells whether windows are composited, shows a window
 * on every desktop but not in the taskbar or pager, and limits where it takes input. Each method
 * asks for the display anew and without one changes nothing. Wishes about desktops and state go to
 * the window manager as messages, while the input area is set on the window directly. Both setters
 * end with a flush, because Xlib buffers requests.
 */
#include "platform/Bureaublad.h"
#include "platform/linux/X11Display.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QRegion>
#include <QWindow>

#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace {

// An EWMH request to the window manager about one of our windows.
void vraagWindowManager(Display* dpy, Window venster, const char* bericht, long a, long b = 0, long c = 0)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = venster;
    e.xclient.message_type = XInternAtom(dpy, bericht, False);
    // Xlib passes format 32 data as longs, even where a long has 64 bits.
    e.xclient.format = 32;
    e.xclient.data.l[0] = a;
    e.xclient.data.l[1] = b;
    e.xclient.data.l[2] = c;
    e.xclient.data.l[3] = 1; // from an ordinary application
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

class X11Bureaublad final : public Bureaublad {
public:
    bool samengesteld() const override
    {
        Display* dpy = x11Display();
        if (!dpy)
            return true; // Wayland composes every window; offscreen has nothing to show through
        // A compositing manager owns the selection _NET_WM_CM_S<screen>.
        const QByteArray naam = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(dpy));
        const Atom selectie = XInternAtom(dpy, naam.constData(), False);
        return XGetSelectionOwner(dpy, selectie) != 0;
    }

    void opElkBureaublad(QWindow& venster) override
    {
        Display* dpy = x11Display();
        if (!dpy)
            return;
        const auto id = Window(venster.winId());
        // In EWMH this value means all desktops. These messages are for a window already mapped.
        vraagWindowManager(dpy, id, "_NET_WM_DESKTOP", 0xFFFFFFFFL, 1);
        vraagWindowManager(dpy, id, "_NET_WM_STATE", 1 /* add */,
                           long(XInternAtom(dpy, "_NET_WM_STATE_SKIP_TASKBAR", False)),
                           long(XInternAtom(dpy, "_NET_WM_STATE_SKIP_PAGER", False)));
        XFlush(dpy);
    }

    void zetInvoer(QWindow& venster, const QRegion& gebied) override
    {
        Display* dpy = x11Display();
        if (!dpy)
            return;
        int gebeurtenis = 0, fout = 0;
        if (!XShapeQueryExtension(dpy, &gebeurtenis, &fout))
            return;
        // The window system counts device pixels.
        const qreal dpr = venster.devicePixelRatio();
        std::vector<XRectangle> vlakken;
        for (const QRect& r : gebied) {
            // The right edge is inclusive: add one, scale, then subtract one. At ratio 1.5,
            // columns 1 to 3 become 2 to 5, and a neighbour starting at 4 begins at 6, without a
            // gap.
            const QRect p(QPoint(qRound(r.left() * dpr), qRound(r.top() * dpr)),
                          QPoint(qRound((r.right() + 1) * dpr) - 1, qRound((r.bottom() + 1) * dpr) - 1));
            vlakken.push_back({short(p.x()), short(p.y()), ushort(p.width()), ushort(p.height())});
        }
        // Replaces the earlier input area; an empty region lets every click through.
        XShapeCombineRectangles(dpy, Window(venster.winId()), ShapeInput, 0, 0, vlakken.data(), int(vlakken.size()),
                                ShapeSet, Unsorted);
        XFlush(dpy);
    }
};

} // namespace

Bureaublad& Bureaublad::systeem()
{
    static X11Bureaublad bureaublad;
    return bureaublad;
}
