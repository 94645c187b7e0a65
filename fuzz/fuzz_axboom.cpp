// A softphone's accessibility tree of any shape: the walks and reads of the
// Xelion, 3CX and Teams sources, and the dump.
#include "FuzzHulp.h"

#include "NepAccessibility.h"
#include "sources/AXLezer.h"
#include "sources/DriecxVenster.h"
#include "sources/XelionVenster.h"

#include <QJsonObject>

VELMOR_FUZZ(axBoom)
{
    static NepAccessibility ax;
    ax.laadJson(invoer.json().toObject());
    for (const QString& bundle : {XelionVenster::bundleID, QStringLiteral("org.chromium.Chromium")}) {
        for (const AXElement& app : ax.apps(bundle)) {
            for (const AXElement& venster : AXLezer::kinderen(ax, app, QStringLiteral("AXWindows"))) {
                XelionVenster::lees(ax, venster);
                DriecxVenster::zoekGebied(ax, venster);
                AXLezer::Wandeling w;
                w.maxElementen = 500;
                w.label = [](Accessibility& a, const AXElement& e) {
                    return AXLezer::label(a, e, {QStringLiteral("AXTitle"), QStringLiteral("AXDescription")});
                };
                AXLezer::loop(ax, venster, w);
            }
        }
        AXLezer::dump(ax, bundle, std::nullopt, 200);
    }
}
