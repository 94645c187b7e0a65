#pragma once

#include "platform/LoginItem.h"

// The login item as an XDG autostart entry: "velmor-call.desktop" in the
// autostart folder of the user's config folder, read again on every call so
// that it follows $XDG_CONFIG_HOME. Enabled means the file is there and
// neither hidden nor switched off.
class XdgLoginItem final : public LoginItem {
public:
    // `programma`: the executable the entry starts.
    explicit XdgLoginItem(QString programma);

    bool aan() const override;
    Uitkomst registreer() override;
    Uitkomst deregistreer() override;

    static QString bestand();
    // The Exec value that starts `programma` with no arguments, quoted and
    // escaped as desktop files require.
    static QString execRegel(const QString& programma);
    // The whole entry.
    static QByteArray inhoud(const QString& programma);

private:
    const QString m_programma;
};
