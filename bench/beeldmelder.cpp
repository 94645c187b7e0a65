// Tells when a process's window appears on the X display, is first drawn and
// goes away, for measuring scripts (bench/ring-to-card). One line per moment,
// stamped with CLOCK_MONOTONIC in seconds, the clock Python's time.monotonic()
// reads:
//   op <t>          the window was mapped
//   beeld <t> WxH   the X server got drawing for it (the size of the damage)
//   kaart <t>       the first drawing after the map that shows some of the
//                   card: at least 100 pixels inside the window's shape that
//                   are not wholly transparent
//   weg <t>         the window was unmapped
//
// usage: beeldmelder <pid> <window title>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

double nu()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

bool isDoel(Display* dpy, Window w, long pid, const std::string& titel)
{
    char* naam = nullptr;
    if (!XFetchName(dpy, w, &naam) || !naam)
        return false;
    const bool zelfdeNaam = titel == naam;
    XFree(naam);
    if (!zelfdeNaam)
        return false;
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = None;
    int formaat = 0;
    unsigned long aantal = 0, over = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &formaat, &aantal, &over, &data) != Success
        || !data)
        return false;
    const long gevonden = aantal == 1 ? long(*reinterpret_cast<unsigned long*>(data)) : -1;
    XFree(data);
    return gevonden == pid;
}

// Pixels of the window that show anything: inside its shape (where a window
// without a compositor is cut to the card) and, for a window with alpha,
// not wholly transparent (where a compositor blends it).
long getekend(Display* dpy, Window w)
{
    XWindowAttributes attr{};
    if (!XGetWindowAttributes(dpy, w, &attr) || attr.width <= 0 || attr.height <= 0)
        return 0;
    int aantal = 0, volgorde = 0;
    XRectangle* vorm = XShapeGetRectangles(dpy, w, ShapeBounding, &aantal, &volgorde);
    XImage* beeld = XGetImage(dpy, w, 0, 0, unsigned(attr.width), unsigned(attr.height), AllPlanes, ZPixmap);
    long som = 0;
    if (beeld) {
        for (int r = 0; r < aantal; ++r) {
            const XRectangle& v = vorm[r];
            for (int y = std::max(0, int(v.y)); y < std::min(attr.height, v.y + v.height); ++y)
                for (int x = std::max(0, int(v.x)); x < std::min(attr.width, v.x + v.width); ++x)
                    if (attr.depth != 32 || (XGetPixel(beeld, x, y) >> 24) != 0)
                        ++som;
        }
        XDestroyImage(beeld);
    }
    if (vorm)
        XFree(vorm);
    return som;
}

// A window that goes away between the event and our question is no error.
int negeer(Display*, XErrorEvent*) { return 0; }

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <pid> <window title>\n", argv[0]);
        return 2;
    }
    const long pid = std::strtol(argv[1], nullptr, 10);
    const std::string titel = argv[2];
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "beeldmelder: no X display\n");
        return 1;
    }
    int damageEvent = 0, damageFout = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageFout)) {
        std::fprintf(stderr, "beeldmelder: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(negeer);
    setvbuf(stdout, nullptr, _IOLBF, 0);

    // A top-level window shows up on the root as mapped (no window manager)
    // or as reparented into the manager's frame.
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    Window doel = None;
    Damage schade = None;
    bool zichtbaar = false;
    bool kaartGezien = false;

    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        const double t = nu();
        if (doel == None) {
            Window kandidaat = None;
            if (e.type == MapNotify)
                kandidaat = e.xmap.window;
            else if (e.type == ReparentNotify)
                kandidaat = e.xreparent.window;
            if (kandidaat == None || !isDoel(dpy, kandidaat, pid, titel))
                continue;
            doel = kandidaat;
            XSelectInput(dpy, doel, StructureNotifyMask);
            schade = XDamageCreate(dpy, doel, XDamageReportNonEmpty);
            XWindowAttributes attr{};
            if (XGetWindowAttributes(dpy, doel, &attr) && attr.map_state == IsViewable) {
                zichtbaar = true;
                kaartGezien = false;
                std::printf("op %.6f\n", t);
            }
            continue;
        }
        // The window's own structure events only: the root reports them too
        // when no window manager has reparented it.
        if (e.type == damageEvent + XDamageNotify) {
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
            if (d.drawable == doel) {
                XDamageSubtract(dpy, schade, None, None);
                if (zichtbaar)
                    std::printf("beeld %.6f %dx%d\n", t, d.area.width, d.area.height);
                if (zichtbaar && !kaartGezien && getekend(dpy, doel) >= 100) {
                    kaartGezien = true;
                    std::printf("kaart %.6f\n", t);
                }
            }
        } else if (e.type == MapNotify && e.xmap.event == doel) {
            zichtbaar = true;
            kaartGezien = false;
            std::printf("op %.6f\n", t);
        } else if (e.type == UnmapNotify && e.xunmap.event == doel) {
            zichtbaar = false;
            std::printf("weg %.6f\n", t);
        } else if (e.type == DestroyNotify && e.xdestroywindow.event == doel) {
            return 0;
        }
    }
}
