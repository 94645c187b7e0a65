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
// 1 and 0) or a list of nodes; but for two that say how the page made it:
// "nieuw" (a new object, never one of the tree before) and "stil" (a plain
// wrapper: put in, shown or taken out, the browser tells nothing of it).
//
// Every element is an object with an id of its own, as on the bus: a handle
// names it as long as it is in the tree, and reads as nothing once it went.
// laad() keeps the objects the page kept, as a page's framework does: under
// each kept node, the children that are alike in whole stay (the longest run
// in order), and between those one of the same role at its turn is the same
// object, changed in place; the rest went and came new. Work runs at once on
// the calling thread, or, with `uitgesteld`, only when the test calls
// voerUit(); work handed in with voorrang() then runs at the next read of an
// element, as in the real layer, or first in voerUit().
//
// With `meldt` the tree tells what the desktop's layer hears: each laad()
// that adds or removes an app moves appStand(); a child added or removed
// (unless "stil") and an element renamed, described anew or, as shown text,
// given another text moves its app's inhoudStand() and is kept for
// gewijzigdSinds() and hernoemdSinds(); nothing else is told. wekBij() wakes
// through the event loop. With `zwijgt` a laad() tells nothing, as when the
// bus drops what the app sent.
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
    int zoekopdrachten = 0;         // zoekRol() and zoekRolDoorApp() calls
    int doorzocht = 0;              // the elements those searches covered
    int gelezen = 0;                // waarde() calls
    QHash<QString, int> gelezenPer; // the same, per attribute
    int kinderenGegeven = 0;        // elements in the lists those gave
    // Called with every waarde() call, before it is answered.
    std::function<void()> bijLezen;
    bool meldt = false;
    bool zwijgt = false;
    int wachtend() const { return int(m_wachten.size()); } // wekBij() not yet woken

    // Forgets the changes told so far, as the layer does when more come
    // than it keeps: gewijzigdSinds() from before now gives nothing.
    void vergeet() { m_vergetenTot = m_stand; }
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
    std::optional<AXElement> kind(const AXElement& element, qsizetype index) override;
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
    struct Plaats {
        const Gegeven* gegeven = nullptr;
        quint64 ouder = 0; // 0 for an app
        quint64 app = 0;
    };
    void voerVoorrangUit();
    const Gegeven* zoek(const AXElement& element) const;
    AXElement element(quint64 id) const;
    QList<AXElement> loop(const AXElement& wortel, const QString& rol, int maxAantal, int maxBezocht);
    // Gives the new tree the ids of the objects it kept, and tells what changed.
    void koppel(const QList<std::shared_ptr<Gegeven>>& voor, const QList<std::shared_ptr<Gegeven>>& na);
    void stap(std::optional<quint64> app);
    bool isGewekt(const Wekker& wekker) const;

    QList<std::shared_ptr<Gegeven>> m_apps;
    QHash<quint64, Plaats> m_plaatsen;
    quint64 m_volgendeId = 1;
    QList<std::function<void()>> m_wachtend;
    QList<std::function<void()>> m_voorrang;

    quint64 m_stand = 0;
    quint64 m_vergetenTot = 0;
    quint64 m_appStand = 0;
    QHash<quint64, quint64> m_inhoudStand; // app → stand
    struct Hernoemd {
        quint64 stand;
        quint64 app;
        quint64 id;
    };
    QList<Hernoemd> m_hernoemd;
    struct Gewijzigd {
        quint64 stand;
        quint64 app;
        quint64 ouder;
        quint64 kind;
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
