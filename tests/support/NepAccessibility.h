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
// 1 and 0) or a list of nodes. An element is its place in the tree (the app,
// then list name and position at each level), as an app's objects keep their
// paths: after laad() a handle read before names what the new tree holds
// there, and reads as nothing where the new tree has nothing. Its "AXParent"
// is the node above, unless the node gives "AXParent" itself (then it
// cannot be read). Work runs at once on the calling thread, or,
// with `uitgesteld`, only when the test calls voerUit(); work handed in with
// voorrang() then runs at the next read of an element, as in the real layer,
// or first in voerUit().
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
    int lezingen = 0; // apps() calls
    // The apps search their own trees (zoekRolDoorApp answers); otherwise
    // only a walk finds elements by role.
    bool zoektZelf = true;
    int zoekopdrachten = 0; // zoekRol() and zoekRolDoorApp() calls
    int gelezen = 0;        // waarde() calls
    // Called with every waarde() call, before it is answered.
    std::function<void()> bijLezen;

    // Replaces the tree with the fixture's.
    void laad(const QString& naam);
    void laadJson(const QJsonObject& boom);
    void leeg() { laadJson({}); }
    // Runs the work handed in while `uitgesteld`; the number run.
    int voerUit();

    void opDraad(std::function<void()> werk) override;
    void voorrang(std::function<void()> werk) override;
    bool vertrouwd() override { return vertrouwdAan; }
    QList<AXElement> apps(const QString& bundleID) override;
    Waarde waarde(const AXElement& element, const QString& attribuut) override;
    bool druk(const AXElement& element) override;
    bool reageertNiet(const AXElement&) override { return vastgelopen; }
    void zetBoomAan(const AXElement&) override {}
    QList<AXElement> zoekRol(const AXElement& wortel, const QString& rol, int maxAantal = 0,
                             int maxBezocht = 4000) override;
    std::optional<QList<AXElement>> zoekRolDoorApp(const AXElement& wortel, const QString& rol,
                                                   int maxAantal = 0) override;
    bool laatstVertrouwd() override { return vertrouwdAan; }
    // Each app with its "bundleID" as id, its "AXTitle" as name and its
    // "pid", those of one id together.
    QList<App> alleApps() override;

private:
    struct Knoop;
    struct Gegeven;
    void voerVoorrangUit();
    const Gegeven* zoek(const AXElement& element) const;
    QList<AXElement> loop(const AXElement& wortel, const QString& rol, int maxAantal, int maxBezocht);

    QList<std::shared_ptr<const Gegeven>> m_apps;
    QList<std::function<void()>> m_wachtend;
    QList<std::function<void()>> m_voorrang;
};
