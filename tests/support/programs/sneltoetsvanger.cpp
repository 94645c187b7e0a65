// Holds global hotkeys on the root window, as a softphone does, and prints
// every press and release it receives: "neer Control+Shift+D", "op …".
// Arguments: the letters to grab with Control+Shift (default A D H). Prints
// "klaar" once every grab is in place; ends with 1 when one is taken.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool bezet = false;

int fout(Display*, XErrorEvent* e)
{
    // Another client holds that grab already.
    if (e->error_code == BadAccess)
        bezet = true;
    return 0;
}

std::string wijzigers(unsigned state)
{
    std::string uit;
    if (state & ControlMask)
        uit += "Control+";
    if (state & ShiftMask)
        uit += "Shift+";
    if (state & Mod1Mask)
        uit += "Alt+";
    if (state & Mod4Mask)
        uit += "Super+";
    return uit;
}

} // namespace

int main(int argc, char** argv)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "sneltoetsvanger: no X display\n");
        return 1;
    }
    std::vector<char> letters;
    for (int i = 1; i < argc; ++i)
        letters.push_back(char(std::toupper(static_cast<unsigned char>(argv[i][0]))));
    if (letters.empty())
        letters = {'A', 'D', 'H'};

    XSetErrorHandler(fout);
    const Window root = DefaultRootWindow(dpy);
    // A grab matches only its exact modifier set: take the variants with
    // NumLock (Mod2) and CapsLock (Lock) on too.
    const unsigned varianten[] = {0, Mod2Mask, LockMask, Mod2Mask | LockMask};
    for (char letter : letters) {
        const KeyCode code = XKeysymToKeycode(dpy, XK_a + (letter - 'A'));
        for (unsigned extra : varianten)
            XGrabKey(dpy, code, ControlMask | ShiftMask | extra, root, True, GrabModeAsync, GrabModeAsync);
    }
    XSync(dpy, False);
    if (bezet) {
        std::fprintf(stderr, "sneltoetsvanger: a grab is taken\n");
        return 1;
    }
    std::printf("klaar\n");
    std::fflush(stdout);

    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type != KeyPress && e.type != KeyRelease)
            continue;
        const KeySym sym = XLookupKeysym(&e.xkey, 0);
        const char* naam = XKeysymToString(sym);
        std::string toets = naam ? naam : "?";
        if (toets.size() == 1)
            toets[0] = char(std::toupper(static_cast<unsigned char>(toets[0])));
        std::printf("%s %s%s\n", e.type == KeyPress ? "neer" : "op", wijzigers(e.xkey.state).c_str(), toets.c_str());
        std::fflush(stdout);
    }
}
