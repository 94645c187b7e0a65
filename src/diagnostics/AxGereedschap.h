#pragma once

#include "base/Bestanden.h"
#include "diagnostics/Debug.h"

#include <memory>
#include <optional>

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
// user alone (0600): the reports hold callers' numbers and names. A report
// that cannot be written says why (fout()): the tool then fails.
class Verslag {
public:
    explicit Verslag(QString pad);
    ~Verslag();
    Verslag(const Verslag&) = delete;
    Verslag& operator=(const Verslag&) = delete;

    // Why the report cannot be written, or why its last write failed: the
    // system's error number.
    std::optional<int> fout() const { return m_fout; }
    // Replaces what the report holds; false when it failed.
    bool schrijf(const QByteArray& inhoud);
    // Adds to the end; false when it could not be added now.
    bool voegToe(const QByteArray& inhoud);

private:
    QString m_pad;
    bool m_doorgeven = false;
    int m_fd = -1;
    std::unique_ptr<HeelBestand> m_heel;
    std::optional<int> m_fout;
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
// time stamp for every change of the app's dump. Stops at once when the
// first line cannot be written; a change that could not be added is tried
// again at the next pass, and when none went in after it, the report's
// fout() says why.
void axVolg(Accessibility& ax, const AxVolg& tool, Klok& klok, Verslag& verslag);

// Texts as a list: ["a", "b"].
QString tussenHaken(const QStringList& teksten);

} // namespace Debug
