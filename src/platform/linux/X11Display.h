#pragma once

// As Xlib declares it; Xlib itself stays out of headers, its macros (None,
// Bool, Status) clash with Qt's names.
typedef struct _XDisplay Display;

// The X display Qt's windows live on; null on other platforms (Wayland,
// offscreen).
Display* x11Display();
