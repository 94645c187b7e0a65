#pragma once

#include "platform/Accessibility.h"

#include <atomic>

// The desktop's accessibility as it is, counting the elements read and the
// looks at the apps on the bus; with `zelfZoeken` false as for an app that
// cannot search its own tree, so that every search of a watcher walks it.
class TellendeAccessibility final : public Accessibility {
public:
    explicit TellendeAccessibility(Accessibility& ax, bool zelfZoeken = true) : m_ax(ax), m_zelfZoeken(zelfZoeken) {}
    std::atomic<int> gelezen{0};
    std::atomic<int> appLijsten{0};

    void opDraad(std::function<void()> werk) override { m_ax.opDraad(std::move(werk)); }
    void voorrang(std::function<void()> werk) override { m_ax.voorrang(std::move(werk)); }
    bool vertrouwd() override { return m_ax.vertrouwd(); }
    QList<AXElement> apps(const QString& bundleID) override
    {
        ++appLijsten;
        return m_ax.apps(bundleID);
    }
    Waarde waarde(const AXElement& element, const QString& attribuut) override
    {
        ++gelezen;
        return m_ax.waarde(element, attribuut);
    }
    bool druk(const AXElement& element) override { return m_ax.druk(element); }
    bool reageertNiet(const AXElement& element) override { return m_ax.reageertNiet(element); }
    void zetBoomAan(const AXElement& app) override { m_ax.zetBoomAan(app); }
    QList<AXElement> zoekRol(const AXElement& wortel, const QString& rol, int maxAantal, int maxBezocht) override
    {
        return m_ax.zoekRol(wortel, rol, maxAantal, maxBezocht);
    }
    std::optional<QList<AXElement>> zoekRolDoorApp(const AXElement& wortel, const QString& rol, int maxAantal) override
    {
        if (!m_zelfZoeken)
            return std::nullopt;
        return m_ax.zoekRolDoorApp(wortel, rol, maxAantal);
    }
    bool laatstVertrouwd() override { return m_ax.laatstVertrouwd(); }
    QList<App> alleApps() override { return m_ax.alleApps(); }
    std::optional<quint64> appStand() override { return m_ax.appStand(); }
    std::optional<quint64> inhoudStand(const AXElement& inApp) override { return m_ax.inhoudStand(inApp); }
    std::optional<QList<AXElement>> hernoemdSinds(const AXElement& inApp, quint64 stand) override
    {
        return m_ax.hernoemdSinds(inApp, stand);
    }
    std::optional<QList<Wijziging>> gewijzigdSinds(const AXElement& inApp, quint64 stand, quint64 tot) override
    {
        return m_ax.gewijzigdSinds(inApp, stand, tot);
    }
    quint64 wekBij(QObject* ontvanger, const Wekker& wekker, std::function<void()> wek) override
    {
        return m_ax.wekBij(ontvanger, wekker, std::move(wek));
    }
    void wekNiet(quint64 id) override { m_ax.wekNiet(id); }

private:
    Accessibility& m_ax;
    const bool m_zelfZoeken;
};
