#pragma once

#include <QString>
#include <QStringView>

struct CallerProfile;
struct Tip;

// The most of an outside text the app keeps: of a line (a name, a badge, a
// question) and of a paragraph (a summary, a turn, a field's value, a tip).
// A view lays out no more than this, and a line keeps no more of a service
// text than its card can show, however long the service's answer was.
namespace Tekstgrens {

constexpr qsizetype regel = 160;
constexpr qsizetype alinea = 2000;

// `tekst` cut to at most `max` characters, ending in "…" when cut; never
// inside a character made of several code points.
QString ingekort(const QString& tekst, qsizetype max);

// A service text as a view may show it: scrubbed of credentials and cut as
// ingekort cuts it. Only the part the cut keeps is scrubbed, so a text of
// megabytes costs what a short one does.
QString getoond(QStringView tekst, qsizetype max = alinea);

// The profile or tip with every text cut to a paragraph (ids and numbers
// stay whole: they are asked for, not shown).
CallerProfile ingekort(CallerProfile profiel);
Tip ingekort(Tip tip);

} // namespace Tekstgrens
