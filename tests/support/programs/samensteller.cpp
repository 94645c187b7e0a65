// Stands in for a compositing manager: owns the selection _NET_WM_CM_S<n> of
// the default screen until it is stopped, as a running compositor does.
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <unistd.h>

int main()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "samensteller: no X display\n");
        return 1;
    }
    const std::string naam = "_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy));
    const Window venster = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy, XInternAtom(dpy, naam.c_str(), False), venster, CurrentTime);
    XSync(dpy, False);
    std::printf("eigenaar\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
