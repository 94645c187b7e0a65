#pragma once

#include "platform/Kleurvoorkeur.h"

#include <QDBusConnection>
#include <QDBusVariant>

// The XDG desktop portal's "color-scheme" (org.freedesktop.appearance):
// 1 means the desktop prefers dark; 0 (no preference), 2 (light) or no portal
// at all mean light. The value is read without blocking and followed through
// the portal's SettingChanged signal.
class PortaalKleurvoorkeur final : public Kleurvoorkeur {
    Q_OBJECT
public:
    explicit PortaalKleurvoorkeur(QDBusConnection bus, QObject* ouder = nullptr);

    bool donker() const override { return m_donker; }

    static constexpr const char* dienst = "org.freedesktop.portal.Desktop";
    static constexpr const char* pad = "/org/freedesktop/portal/desktop";
    static constexpr const char* interfaceNaam = "org.freedesktop.portal.Settings";

private Q_SLOTS:
    void instellingGewijzigd(const QString& naamruimte, const QString& sleutel, const QDBusVariant& waarde);

private:
    void lees(const char* methode);
    void zet(const QVariant& waarde);

    QDBusConnection m_bus;
    bool m_donker = false;
    bool m_gewijzigdVoorAntwoord = false;
};
