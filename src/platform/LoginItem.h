#pragma once

#include <QString>

#include <variant>

// The app as a login item: started by the desktop when the user logs in.
// Calls are quick and synchronous, on the GUI thread.
class LoginItem {
public:
    struct Gelukt {};
    struct Mislukt {
        QString reden; // Dutch, for the log
    };
    using Uitkomst = std::variant<Gelukt, Mislukt>;

    virtual ~LoginItem() = default;

    // The desktop starts the app at login ("enabled").
    virtual bool aan() const = 0;
    // Makes the app start at login; it then counts as aan().
    virtual Uitkomst registreer() = 0;
    // Stops that; removing what is not there succeeds.
    virtual Uitkomst deregistreer() = 0;

    // The user's desktop session: an XDG autostart entry for this program.
    static LoginItem& systeem();
};
