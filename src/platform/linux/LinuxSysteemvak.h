#pragma once

#include "platform/Systeemvak.h"

#include <QDBusConnection>
#include <QTimer>

class QDBusServiceWatcher;

// A tray host on this desktop: a StatusNotifierWatcher on the session bus
// that reports a registered host (followed through its signals), or, on X11,
// an XEmbed tray (the owner of _NET_SYSTEM_TRAY_S<screen>, looked for once a
// second until either kind of tray is there).
class LinuxSysteemvak final : public Systeemvak {
    Q_OBJECT
public:
    explicit LinuxSysteemvak(QDBusConnection bus, QObject* ouder = nullptr);

    bool aanwezig() const override { return m_statusNotifier || m_xembed; }
    // In $XDG_DATA_HOME/icons/hicolor/scalable/apps, rewritten only when it differs.
    void zetSymbool(const QString& naam, const QByteArray& svg) override;

    static constexpr const char* watcher = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPad = "/StatusNotifierWatcher";

private Q_SLOTS:
    void leesHost();

private:
    void zet(bool& vlag, bool waarde);
    void kijkXEmbed();

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_dienst = nullptr;
    QTimer m_xembedTimer;
    bool m_statusNotifier = false;
    bool m_xembed = false;
};
