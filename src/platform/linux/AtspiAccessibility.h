#pragma once

#include "platform/Accessibility.h"
#include "platform/linux/AppIdentiteit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>
#include <optional>

// Accessibility through AT-SPI 2, spoken over D-Bus by this layer itself on
// its own thread. libatspi is not used: it keeps process-wide state and
// hooks the connections it opens to apps onto the default GLib context,
// which in a Qt app is the GUI thread's. Every call carries a short time-out,
// and an app that let one lapse is left alone for a while, so that a hung
// app costs the thread one time-out, not one per element. Apps are matched
// to bundle identifiers by the executable of the process behind their bus
// name (the identity table). Properties.GetAll is never sent: a Qt 6.4 app
// crashed on it.
class AtspiAccessibility final : public Accessibility {
public:
    struct Opties {
        // The accessibility bus; empty: AT_SPI_BUS_ADDRESS, else the address
        // the session bus's accessibility launcher gives.
        QString busAdres;
        std::chrono::milliseconds wachttijd{1000};
        // A search of a whole page of thousands of rows takes the browser
        // half a second, and more when the machine is busy: it is not taken
        // for an app that stopped answering.
        std::chrono::milliseconds zoekWachttijd{5000};
        // How long an app whose answer did not come in time is left alone.
        std::chrono::milliseconds rustNaVastlopen{2000};
        QList<AppIdentiteit> identiteiten = AppIdentiteit::alle();
        QString procMap = QStringLiteral("/proc");
    };

    AtspiAccessibility();
    explicit AtspiAccessibility(Opties opties);
    ~AtspiAccessibility() override;

    void opDraad(std::function<void()> werk) override;
    void voorrang(std::function<void()> werk) override;
    bool vertrouwd() override;
    QList<AXElement> apps(const QString& bundleID) override;
    Waarde waarde(const AXElement& element, const QString& attribuut) override;
    std::optional<AXElement> kind(const AXElement& element, qsizetype index) override;
    bool druk(const AXElement& element) override;
    bool reageertNiet(const AXElement& element) override;
    // AT-SPI has no switch per app: a browser builds its tree of page content
    // when started with accessibility on, or never.
    void zetBoomAan(const AXElement&) override {}
    QList<AXElement> zoekRol(const AXElement& wortel, const QString& rol, int maxAantal = 0,
                             int maxBezocht = 4000) override;
    std::optional<QList<AXElement>> zoekRolDoorApp(const AXElement& wortel, const QString& rol,
                                                   int maxAantal = 0) override;
    bool laatstVertrouwd() override;
    QList<App> alleApps() override;
    std::optional<quint64> appStand() override;
    std::optional<quint64> inhoudStand(const AXElement& inApp) override;
    std::optional<QList<AXElement>> hernoemdSinds(const AXElement& inApp, quint64 stand) override;
    std::optional<QList<Wijziging>> gewijzigdSinds(const AXElement& inApp, quint64 stand, quint64 tot) override;
    quint64 wekBij(QObject* ontvanger, const Wekker& wekker, std::function<void()> wek) override;
    void wekNiet(quint64 id) override;

    // How many renames hernoemdSinds() knows of at most, and how many added
    // or removed children gewijzigdSinds().
    static constexpr int maxHernoemd = 4096;
    static constexpr int maxGewijzigd = 4096;

    // Ends the thread; work handed in afterwards is dropped.
    void stop();

private:
    struct Knoop;
    std::optional<QDBusConnection> bus();
    std::optional<QDBusMessage> roep(const QString& dienst, const QString& pad, const QString& interface,
                                     const QString& methode, const QVariantList& args = {}, bool* onbekend = nullptr,
                                     std::optional<std::chrono::milliseconds> wachttijd = std::nullopt);
    std::optional<QDBusMessage> roep(const Knoop& k, const QString& interface, const QString& methode,
                                     const QVariantList& args = {}, bool* onbekend = nullptr,
                                     std::optional<std::chrono::milliseconds> wachttijd = std::nullopt);
    std::optional<QVariant> eigenschap(const Knoop& k, const QString& naam);
    std::optional<QString> tekst(const Knoop& k, const QString& naam);
    std::optional<quint32> rol(const Knoop& k);
    std::optional<QString> axRol(const Knoop& k);
    // The first word of its states.
    std::optional<quint32> staat(const Knoop& k);
    QList<AXElement> kinderen(const Knoop& k);
    std::optional<QString> identifier(const Knoop& k);
    std::optional<qint64> pidVan(const QString& dienst);
    std::optional<QString> programmaVan(const QString& dienst);
    std::optional<QList<AXElement>> zoekMetCollectie(const Knoop& k, const QList<quint32>& rollen, int maxAantal);
    std::optional<QList<std::pair<QString, QString>>> appsOpBus();
    void voerVoorrangUit();
    qint64 nu() const;
    // Follows what the desktop tells on a new connection to its bus.
    void luister(QDBusConnection& verbinding);
    void gebeurtenis(const QDBusMessage& signaal);
    void eigenaarGewijzigd(const QString& naam, const QString& oud, const QString& nieuw);
    // A child added or removed: the paths of the parent and of the child
    // (empty when the app did not tell which).
    struct Gewijzigd {
        quint64 stand = 0;
        QString dienst;
        QString ouder;
        QString kind;
        bool toegevoegd = true;
    };
    // One more step on the scale: of the apps, or of the content of the app
    // behind `dienst` (`hernoemd`: the path of an element renamed there;
    // `gewijzigd`: a child added or removed there); wakes who waited for it.
    void stap(const QString& dienst = {}, const QString& hernoemd = {},
              const std::optional<Gewijzigd>& gewijzigd = std::nullopt);
    bool isGewekt(const Wekker& wekker) const;

    const Opties m_o;
    QThread m_draad;
    QObject* m_werker = nullptr;
    const QString m_busNaam;

    // Only on the accessibility thread.
    std::optional<QDBusConnection> m_verbinding;
    QHash<QString, QString> m_programmas; // bus name → executable, "" when unknown
    QHash<QString, qint64> m_rustTot;     // bus name → until when it is left alone
    QSet<QString> m_zonderCollectie;      // bus names that cannot search themselves
    QHash<quint32, QString> m_rolNamen;
    // The apps on the bus as the registry last listed them, and when: the
    // watchers look together, and one answer serves all of them.
    QList<std::pair<QString, QString>> m_registry;
    qint64 m_registryGelezen = -1;
    bool m_voorrangBezig = false;
    bool m_luistert = false;
    bool m_registryAntwoordt = false;
    qint64 m_volledigGecontroleerd = -1;

    QMutex m_voorrangSlot;
    QList<std::function<void()>> m_voorrang; // under m_voorrangSlot
    std::atomic<bool> m_heeftVoorrang{false};

    // Only on the accessibility thread: who owns the registry's name.
    QString m_registryEigenaar;

    // What the desktop told, and who waits for it.
    std::atomic<bool> m_luistertNaarBus{false};
    QMutex m_standSlot;
    quint64 m_stand = 0; // under m_standSlot, as are the three below
    quint64 m_appStand = 0;
    QHash<QString, quint64> m_inhoudStand; // bus name → stand
    // The latest renames, the oldest first.
    struct Hernoemd {
        quint64 stand;
        QString dienst;
        QString pad;
    };
    QList<Hernoemd> m_hernoemd;
    quint64 m_hernoemdVergeten = 0; // the last stand of those no longer kept
    QList<Gewijzigd> m_gewijzigd;   // the latest, the oldest first
    quint64 m_gewijzigdVergeten = 0;
    struct Wacht {
        quint64 id;
        QPointer<QObject> ontvanger;
        Wekker wekker;
        std::function<void()> wek;
    };
    QList<Wacht> m_wachten;
    quint64 m_volgendeWacht = 1;

    std::atomic<bool> m_vertrouwd{false};
    std::atomic<qint64> m_gecontroleerd{-1};
    std::atomic<bool> m_controleGepland{false};
};
