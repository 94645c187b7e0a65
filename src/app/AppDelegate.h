#pragma once

#include "app/EenInstantie.h"
#include "app/StatusMenu.h"
#include "app/Vensters.h"

#include <QObject>

#include <memory>

// Owns the app's start-up once the event loop runs, the tray icon with its
// status menu, and the two windows.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // `instantie`: this user's one app, which later starts ask to come forward.
    explicit AppDelegate(std::unique_ptr<EenInstantie> instantie = {}, QObject* ouder = nullptr);
    ~AppDelegate() override;

    // Runs once the application loop has started. `args`: the arguments as
    // the process got them, Qt's own options still in place, so that
    // "-reverse" or "-style" never take the app's flags or their places.
    void klaarMetStarten(const QStringList& args);
    // Becomes the one Velmor Call of this user, before any application
    // object exists. False when another one runs: this start asked it to
    // come forward and has nothing left to do.
    static bool neemInstantie(std::unique_ptr<EenInstantie>& instantie);

    // Hands the app's panel to the coordinator and the card.
    static void verbind();

    // The app was started again while it runs: the settings once the
    // onboarding is done or the service linked, else the onboarding.
    void heropen();
    void openOnboarding() { m_vensters.openOnboarding(); }
    void openSettings() { m_vensters.openSettings(); }

    // Finishes running recordings, logs why and ends the process.
    [[noreturn]] static void stop(const QString& reden = {});

private:
    StatusMenu::Stand stand() const;
    void kies(StatusMenu::Actie actie);
    void zonderSysteemvak();

    Vensters m_vensters;
    std::unique_ptr<EenInstantie> m_instantie;
    std::unique_ptr<StatusMenu> m_menu;
};
