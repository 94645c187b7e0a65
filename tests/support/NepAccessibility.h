#pragma once

#include "platform/Accessibility.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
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
//
// With `meldt` the tree tells of its changes as a desktop does: each laad()
// that adds or removes an app moves appStand(), each that changes an app's
// tree moves its inhoudStand() (and keeps the elements whose "AXTitle" or
// "AXDescription" changed for hernoemdSinds()), and wekBij() wakes through
// the event loop. A child added at the end of a list, or taken from its end,
// is told with its parent (gewijzigdSinds()); any other change, such as an
// attribute or a child in the middle, without a child. With `zwijgt` a
// laad() tells nothing, as when the bus drops what the app sent.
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
    int doorzocht = 0;      // the elements those searches covered
    int gelezen = 0;        // waarde() calls
    // Called with every waarde() call, before it is answered.
    std::function<void()> bijLezen;
    bool meldt = false;
    bool zwijgt = false;
    int wachtend() const { return int(m_wachten.size()); } // wekBij() not yet woken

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
    std::optional<quint64> appStand() override;
    std::optional<quint64> inhoudStand(const AXElement& inApp) override;
    std::optional<QList<AXElement>> hernoemdSinds(const AXElement& inApp, quint64 stand) override;
    std::optional<QList<Wijziging>> gewijzigdSinds(const AXElement& inApp, quint64 stand, quint64 tot) override;
    quint64 wekBij(QObject* ontvanger, const Wekker& wekker, std::function<void()> wek) override;
    void wekNiet(quint64 id) override;
    // Each app with its "bundleID" as id, its "AXTitle" as name and its
    // "pid", those of one id together.
    QList<App> alleApps() override;

private:
    struct Knoop;
    struct Gegeven;
    void voerVoorrangUit();
    const Gegeven* zoek(const AXElement& element) const;
    QList<AXElement> loop(const AXElement& wortel, const QString& rol, int maxAantal, int maxBezocht);
    // What changed from the tree before to the one loaded.
    void vergelijk(const QList<std::shared_ptr<const Gegeven>>& voor);
    void stap(std::optional<int> app);
    bool isGewekt(const Wekker& wekker) const;

    QList<std::shared_ptr<const Gegeven>> m_apps;
    QList<std::function<void()>> m_wachtend;
    QList<std::function<void()>> m_voorrang;

    quint64 m_stand = 0;
    quint64 m_appStand = 0;
    QHash<int, quint64> m_inhoudStand; // app → stand
    struct Hernoemd {
        quint64 stand;
        int app;
        QList<std::pair<QString, int>> pad;
    };
    QList<Hernoemd> m_hernoemd;
    struct Gewijzigd {
        quint64 stand;
        int app;
        QList<std::pair<QString, int>> ouder;
        std::optional<QList<std::pair<QString, int>>> kind; // nothing: not told
        bool toegevoegd;
    };
    QList<Gewijzigd> m_gewijzigd;
    struct Wacht {
        quint64 id;
        QPointer<QObject> ontvanger;
        Wekker wekker;
        std::function<void()> wek;
    };
    QList<Wacht> m_wachten;
    quint64 m_volgendeWacht = 1;
};
