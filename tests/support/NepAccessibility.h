#pragma once

#include "platform/Accessibility.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

// The desktop's accessibility as an in-memory tree loaded from a small JSON
// fixture (tests/support/fixtures/ax/<name>.json):
//
//   {"apps": [{"bundleID": "nl.xelion.xelion8", "AXRole": "AXApplication",
//              "AXWindows": [{"AXRole": "AXWindow", "AXIdentifier": "activeCall",
//                             "AXChildren": [{"AXRole": "AXButton", "AXTitle": "Opnemen"}]}]}]}
//
// Every key of a node is an attribute: a text, a number (true and false are
// 1 and 0) or a list of nodes. Work runs at once on the calling thread, or,
// with `uitgesteld`, only when the test calls voerUit().
class NepAccessibility : public Accessibility {
public:
    bool vertrouwdAan = true;
    bool drukLukt = true;
    bool uitgesteld = false;
    // The apps stop answering: every element reads as nothing.
    bool vastgelopen = false;
    // Of every element pressed: its title, else its identifier, else its
    // description.
    QStringList gedrukt;
    int lezingen = 0; // apps() calls: one per look

    // Replaces the tree with the fixture's.
    void laad(const QString& naam);
    void laadJson(const QJsonObject& boom);
    void leeg() { laadJson({}); }
    // Runs the work handed in while `uitgesteld`; the number run.
    int voerUit();

    void opDraad(std::function<void()> werk) override;
    bool vertrouwd() override { return vertrouwdAan; }
    QList<AXElement> apps(const QString& bundleID) override;
    Waarde waarde(const AXElement& element, const QString& attribuut) override;
    bool druk(const AXElement& element) override;
    bool reageertNiet(const AXElement&) override { return vastgelopen; }
    void zetBoomAan(const AXElement&) override {}
    QList<AXElement> zoekRol(const AXElement& wortel, const QString& rol, int maxAantal = 0,
                             int maxBezocht = 4000) override;
    bool laatstVertrouwd() override { return vertrouwdAan; }

private:
    struct Knoop;
    QList<std::shared_ptr<const Knoop>> m_apps;
    QList<std::function<void()>> m_wachtend;
};
