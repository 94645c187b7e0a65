#pragma once

#include "diagnostics/Debug.h"

class Accessibility;
class KeyEvents;
class Klok;

// The tools that look at other apps' windows through the desktop's
// accessibility. They run on the GUI thread and wait for the accessibility
// thread: in this mode nothing else needs the GUI thread.
namespace Debug {

// The file a tool writes its report to, taken as a shell's ">" takes it, before
// the tool starts. What stands at the path and is no regular file (a device, a
// FIFO, a link) is opened now and written into, never replaced, and a FIFO
// nobody reads is found at once instead of waiting for a reader. A regular
// file or a new path gets the whole report at once, by a rename, made for the
// user alone (0600): the reports hold callers' numbers and names. The reports
// are for a person at a terminal: a file that cannot be written is simply not
// there.
class Verslag {
public:
    explicit Verslag(QString pad);
    ~Verslag();
    Verslag(const Verslag&) = delete;
    Verslag& operator=(const Verslag&) = delete;

    // Nobody reads at the other end: the report has nowhere to go.
    bool zonderLezer() const;
    // Replaces what the report holds.
    void schrijf(const QByteArray& inhoud);
    // Adds to the end; false when it could not be opened now.
    bool voegToe(const QByteArray& inhoud);

private:
    QString m_pad;
    bool m_doorgeven = false;
    int m_fd = -1;
    int m_fout = 0;
};

// "AXIsProcessTrusted=<bool> CGPreflightPostEventAccess=<bool>": the
// accessibility bus answers and is switched on; the display takes key presses.
QString toegangsRegel(Accessibility& ax, KeyEvents& toetsen);

// Writes "<n> ms, <n> regels" for each of five dumps of the app.
void axTijd(Accessibility& ax, const AxTijd& tool, Verslag& verslag);

// Writes "<pid> <id> <name>: [<titles>]" for every app whose label names a
// browser or 3CX.
void axTitels(Accessibility& ax, Verslag& verslag);

// Writes "toegang=<bool>" and then, until the time is up, a block with a
// time stamp for every change of the app's dump.
void axVolg(Accessibility& ax, const AxVolg& tool, Klok& klok, Verslag& verslag);

// Texts as a list: ["a", "b"].
QString tussenHaken(const QStringList& teksten);

} // namespace Debug
