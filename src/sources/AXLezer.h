#pragma once

#include "platform/Accessibility.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// What the windowed sources share in reading another app's window: single
// attributes, the walk that collects a window's texts and buttons, the call
// timer, and a text dump of an app's tree. Everything here runs on the
// accessibility thread (Accessibility::opDraad).
namespace AXLezer {

// The attribute as text: a text as it is, a number as its decimal text;
// nothing when it is absent, of another kind, or could not be read.
std::optional<QString> attr(Accessibility& ax, const AXElement& element, const QString& naam);
// The attribute as elements; empty when it is anything else.
QList<AXElement> kinderen(Accessibility& ax, const AXElement& element, const QString& naam);
// The attribute as one element ("AXParent"); nothing when it is anything else.
std::optional<AXElement> element(Accessibility& ax, const AXElement& element, const QString& naam);

struct Knop {
    QString label; // lower case
    AXElement el;
};

struct Vondst {
    QStringList teksten;          // of each shown text, in walk order
    QList<Knop> knoppen;          // in walk order
    QList<qsizetype> tekstenVoor; // per button: how many texts came before it
};

// The bounds of one walk and how it labels buttons.
struct Wandeling {
    int maxDiepte = 11; // the window itself lies at 0
    int maxKinderen = 100;
    int maxElementen = 0; // 0: no budget
    std::function<QString(Accessibility&, const AXElement&)> label;
};

// Visits the element and then its children, depth first, within the bounds:
// the value of every "AXStaticText" (trimmed of blanks, not of line breaks)
// and every "AXButton" with its label.
Vondst loop(Accessibility& ax, const AXElement& wortel, const Wandeling& wandeling);

// The present values of the attributes, in this order, joined with one
// blank, in lower case.
QString label(Accessibility& ax, const AXElement& element, const QStringList& attributen);

// The whole text is a running call's timer: "0:07", "12:34" or "1:02:03".
bool isTimer(const QString& tekst);
// The text without blanks and tabs around it; line breaks stay.
QString zonderBlanken(const QString& tekst);

// What the desktop has told of the apps of these bundle identifiers, as one
// value to hold against the last look's: its count of apps and each app's
// count of changes. The same value: none of them changed in between. Nothing
// where the desktop does not tell (then only a new read finds a change).
struct Stand {
    quint64 apps = 0;
    QList<std::pair<AXElement, quint64>> inhoud;
    bool operator==(const Stand&) const = default;
};
std::optional<Stand> stand(Accessibility& ax, const QStringList& bundleIDs);

// What was read of the elements that searches of one app's window found
// (their labels, their titles), kept from one search to the next: a large
// page holds thousands of them, and few change. Where the app tells which
// elements it renamed, those are read again; where it does not, everything
// is, now and then.
class Geheugen {
public:
    // Before a search in the app of `inApp`; `verversen`: how old what was
    // read may grow where the app does not tell of renames.
    void begin(Accessibility& ax, const AXElement& inApp, qint64 nu, std::chrono::milliseconds verversen);
    // What `lees` gives for the element: read at its first search only.
    QString tekst(const AXElement& element, const std::function<QString(const AXElement&)>& lees);
    // What was read of it and holds, without reading; kept for the next search.
    std::optional<QString> gekend(const AXElement& element);
    // The app told that it renamed the element since the last search.
    bool isHernoemd(const AXElement& element) const { return m_hernoemd.contains(element); }
    // After the search: forgets the elements it did not come across.
    void eind();

private:
    std::optional<quint64> m_stand;
    std::optional<qint64> m_allesGelezen;
    QHash<AXElement, QString> m_voor;
    QHash<AXElement, QString> m_nu;
    QSet<AXElement> m_hernoemd;
};

// The roles read in one look, shared by its readers: what a page changed is
// read by each search of it and by the watch on its top, and a change that
// cannot hold a call (a clock's text put anew) costs one question, not one
// for each. A look is short: roles do not change under it.
class Rollen {
public:
    std::optional<QString> rol(Accessibility& ax, const AXElement& element);
    // Before the next look.
    void vergeet() { m_rollen.clear(); }

private:
    QHash<AXElement, std::optional<QString>> m_rollen;
};

// A browser window's tab strip, kept per window: only the tab in front
// shows its page, but every tab is in the strip with its name, and the one in
// front is selected. The strip is searched for once per window.
class Tabbladen {
public:
    explicit Tabbladen(Accessibility& ax) : m_ax(ax) {}
    // The window holds a tab whose name passes `past`: one behind another,
    // or the one in front where the window's title has not followed yet
    // (a tab brought to the front selects it before the title changes).
    bool heeftTab(const AXElement& venster, const std::function<bool(const QString&)>& past);
    // Forgets every window but these.
    void behoud(const QList<AXElement>& vensters);

private:
    QList<AXElement> tabs(const AXElement& venster, bool opnieuw);

    Accessibility& m_ax;
    QList<std::pair<AXElement, QList<AXElement>>> m_stroken; // window → its tab strips
};

// One line per element of the app's windows (those whose title contains
// `venster`, when given), indented two blanks per level: role, subrole,
// identifier and quoted title, value and description; at most `maxRegels`
// lines, 60 levels and 300 children per element. "(niet actief)" when the app
// does not run. The text of a password field is never written.
QString dump(Accessibility& ax, const QString& bundleID, const std::optional<QString>& venster, int maxRegels);

} // namespace AXLezer
