#include "app/AppDelegate.h"

#include "app/Afsluiten.h"
#include "base/Instellingen.h"
#include "base/Klok.h"
#include "base/Log.h"
#include "calls/CallCenter.h"
#include "calls/DemoData.h"
#include "card/KaartDiensten.h"
#include "panel/CallerPanelController.h"
#include "platform/Systeemvak.h"
#include "platform/Workspace.h"
#include "recording/GesprekOpname.h"
#include "service/Kluis.h"
#include "service/UpdateControle.h"
#include "service/VelmorClient.h"
#include "service/VelmorOAuth.h"
#include "sources/DriecxVenster.h"
#include "sources/TeamsVenster.h"
#include "sources/TelefonieDetectie.h"
#include "sources/XelionVenster.h"

#include <QCoreApplication>

namespace {

// The windowed softphones as the status menu names them, in menu order.
// Each source joins this list when it exists.
struct MenuBron {
    QString naam;
    VensterBron* bron;
    bool meldtGeenToegang;
};
QList<MenuBron> vensterBronnen()
{
    return {{QStringLiteral("Xelion"), &XelionVenster::shared(), true},
            {QStringLiteral("3CX"), &DriecxVenster::shared(), false},
            {QStringLiteral("Microsoft Teams"), &TeamsVenster::shared(), true}};
}

} // namespace

AppDelegate::AppDelegate(std::unique_ptr<EenInstantie> instantie, QObject* ouder)
    : QObject(ouder), m_vensters(Instellingen::shared()), m_instantie(std::move(instantie))
{
    connect(&m_vensters, &Vensters::stopGevraagd, this, [] { stop(); });
    // After a sign-in in the browser, back to the window it started from.
    connect(&VelmorOAuth::shared(), &VelmorOAuth::naarVoren, &m_vensters, &Vensters::naarVoren);
    if (m_instantie)
        m_instantie->luister([this] { heropen(); });
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::verbind()
{
    // The panel sits above the coordinator and the card, which act on it
    // through interfaces of their own.
    CallerPanelController& panel = CallerPanelController::shared();
    CallCenter::shared().zetPanel(&panel);
    KaartDiensten& kaart = KaartDiensten::shared();
    kaart.zetPanel(&panel);
    QObject::connect(&panel, &CallerPanelController::eigenPlekGewijzigd, &kaart, &KaartDiensten::gewijzigd);
}

void AppDelegate::klaarMetStarten(const QStringList& args)
{
    Afsluiten::vangSignalen([](const QString& reden) { stop(reden); });
    verbind();
    // The stored secrets load in the background; nothing waits for them.
    Kluis::shared().voorverwarm();
    VelmorClient::shared().laadGeheimen();
    CallCenter::shared().start();
    UpdateControle::shared().start();
    GesprekOpname::shared().ruimOp();

    m_menu = std::make_unique<StatusMenu>(Systeemvak::systeem(), Klok::systeem(), [this] { return stand(); });
    connect(m_menu.get(), &StatusMenu::gekozen, this, &AppDelegate::kies);
    connect(m_menu.get(), &StatusMenu::geenSysteemvak, this, &AppDelegate::zonderSysteemvak);
    m_menu->start();

    const qsizetype demo = args.indexOf(QStringLiteral("--demo"));
    if (demo > 0) {
        const bool metTips = args.value(demo + 1) == QLatin1String("tips");
        CallCenter::shared().demo(Lijn::Staat::inGesprek, std::nullopt, metTips ? DemoData::tips() : QList<Tip>{});
    }
    if (args.contains(QStringLiteral("--onboarding"))) {
        openOnboarding();
        return;
    }
    if (!Instellingen::shared().onboardingKlaar() && !VelmorClient::shared().isGekoppeld()) {
        openOnboarding();
        return;
    }
    if (args.contains(QStringLiteral("--instellingen")))
        openSettings();
}

bool AppDelegate::neemInstantie(std::unique_ptr<EenInstantie>& instantie)
{
    auto uitkomst = EenInstantie::neem(EenInstantie::map());
    if (auto* eigen = std::get_if<std::unique_ptr<EenInstantie>>(&uitkomst)) {
        instantie = std::move(*eigen);
        return true;
    }
    if (std::holds_alternative<EenInstantie::Overgedragen>(uitkomst)) {
        print(QStringLiteral("[app] Velmor Call draait al; dat venster komt naar voren"));
        return false;
    }
    if (std::holds_alternative<EenInstantie::GeenAntwoord>(uitkomst)) {
        print(QStringLiteral("[app] Velmor Call draait al, maar antwoordt niet"));
        return false;
    }
    print(QStringLiteral("[app] ") + std::get<EenInstantie::ZonderSlot>(uitkomst).reden
          + QStringLiteral(": deze start let niet op een tweede Velmor Call"));
    return true;
}

void AppDelegate::heropen()
{
    if (Instellingen::shared().onboardingKlaar() || VelmorClient::shared().isGekoppeld())
        openSettings();
    else
        openOnboarding();
}

void AppDelegate::stop(const QString& reden) { Afsluiten::stop(GesprekOpname::shared(), reden); }

StatusMenu::Stand AppDelegate::stand() const
{
    const CallCenter& centrum = CallCenter::shared();
    StatusMenu::Stand stand;
    if (const auto& nieuw = UpdateControle::shared().nieuw())
        stand.nieuweVersie = nieuw->versie;
    stand.elevateNaam = TelefonieDetectie::elevateNaam(centrum.elevateStatus(), Workspace::systeem());
    stand.elevateVolgt = std::holds_alternative<ElevateLogWatcher::Volgt>(centrum.elevateStatus());
    for (const MenuBron& b : vensterBronnen())
        stand.vensters.append({b.naam, b.bron->status(), b.meldtGeenToegang});
    stand.gekoppeld = VelmorClient::shared().isGekoppeld();
    stand.heeftLaatste = centrum.heeftLaatste();
    stand.paneelZichtbaar = CallerPanelController::shared().zichtbaar();
    return stand;
}

void AppDelegate::kies(StatusMenu::Actie actie)
{
    CallCenter& centrum = CallCenter::shared();
    switch (actie) {
    case StatusMenu::Actie::geen:
        break;
    case StatusMenu::Actie::download:
        UpdateControle::shared().openDownload();
        break;
    case StatusMenu::Actie::toonLaatste:
        centrum.toonLaatste();
        break;
    case StatusMenu::Actie::sluitPaneel:
        centrum.annuleerSluiten();
        CallerPanelController::shared().verberg();
        break;
    case StatusMenu::Actie::demo:
        centrum.demo(Lijn::Staat::inGesprek);
        break;
    case StatusMenu::Actie::instellingen:
        openSettings();
        break;
    case StatusMenu::Actie::stop:
        stop();
    }
}

void AppDelegate::zonderSysteemvak()
{
    // Without a tray the settings window is the only way in.
    if (m_vensters.onboardingZichtbaar()) {
        print(QStringLiteral("[app] geen systeemvak gevonden; de introductie staat open"));
        return;
    }
    print(QStringLiteral("[app] geen systeemvak gevonden; de instellingen gaan open"));
    openSettings();
}
