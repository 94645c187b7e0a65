#pragma once

#include "platform/Accessibility.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    QStringList teksten; // of each shown text, in walk order
    QList<Knop> knoppen; // in walk order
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

// One line per element of the app's windows (those whose title contains
// `venster`, when given), indented two blanks per level: role, subrole,
// identifier and quoted title, value and description; at most `maxRegels`
// lines, 60 levels and 300 children per element. "(niet actief)" when the app
// does not run. The text of a password field is never written.
QString dump(Accessibility& ax, const QString& bundleID, const std::optional<QString>& venster, int maxRegels);

} // namespace AXLezer
