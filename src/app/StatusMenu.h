#pragma once

#include "base/Klok.h"
#include "sources/VensterBron.h"

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;
class Systeemvak;

// The app's tray icon and its status menu. The menu is rebuilt each time it
// is about to open, from what the app knows at that moment. Qt decides once
// per process whether a tray exists, so the icon is made only once the
// desktop has a tray host; when none came within 10 s of start,
// geenSysteemvak() says so, once.
class StatusMenu : public QObject {
    Q_OBJECT
public:
    enum class Actie { geen, download, toonLaatste, sluitPaneel, demo, instellingen, stop };
    Q_ENUM(Actie)

    // One item; a separator has no title. Items without an action are status
    // lines, shown disabled.
    struct Regel {
        QString titel;
        Actie actie = Actie::geen;
        bool aan = true;
        static Regel scheiding() { return {}; }
        bool operator==(const Regel&) const = default;
    };

    // A windowed softphone (Xelion, 3CX, Teams) as the menu reports it.
    struct Venster {
        QString naam;
        VensterBron::Status status = VensterBron::Status::geenApp;
        // Without access, say so (3CX shows nothing but its listening line).
        bool meldtGeenToegang = true;
    };

    // What the menu shows.
    struct Stand {
        std::optional<QString> nieuweVersie;
        QString elevateNaam;
        bool elevateVolgt = false;
        QList<Venster> vensters;
        bool gekoppeld = false;
        bool heeftLaatste = false;
        bool paneelZichtbaar = false;
    };

    static QList<Regel> regels(const Stand& stand);

    static constexpr std::chrono::seconds wachtOpSysteemvak{10};

    // `lees` gives the state each time the menu is about to open.
    StatusMenu(Systeemvak& vak, Klok& klok, std::function<Stand()> lees, QObject* ouder = nullptr);
    ~StatusMenu() override;

    // Makes the icon as soon as there is a tray host; once.
    void start();
    bool heeftIcoon() const { return m_icoon != nullptr; }
    QMenu& menu() { return *m_menu; }

Q_SIGNALS:
    void gekozen(StatusMenu::Actie actie);
    void geenSysteemvak();

private:
    void vul();
    void maakIcoon();

    Systeemvak& m_vak;
    Klok& m_klok;
    std::function<Stand()> m_lees;
    // A menu of a tray icon has no parent widget; it lives as long as this.
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icoon = nullptr;
    bool m_gestart = false;
};
