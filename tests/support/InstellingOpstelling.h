#pragma once

#include "NepAccessibility.h"
#include "NepGeluid.h"
#include "NepKeyEvents.h"
#include "NepLoginItem.h"
#include "NepLookup.h"
#include "NepOAuth.h"
#include "NepOpname.h"
#include "NepPanel.h"
#include "NepSecretStore.h"
#include "NepTips.h"
#include "NepVensterBron.h"
#include "NepWorkspace.h"
#include "base/Instellingen.h"
#include "calls/CallCenter.h"
#include "recording/GesprekOpname.h"
#include "service/Kluis.h"
#include "service/UpdateControle.h"
#include "service/VelmorClient.h"
#include "settings/InstellingDiensten.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// An Elevate log watcher that reads nothing: the test tells the coordinator
// what it follows.
class NepLogWatcher : public ElevateLogWatcher {
public:
    NepLogWatcher() : ElevateLogWatcher(QList<ElevateLogLezer::LogMap>{}) {}
    void start() override {}
};

// The settings window's services, all fakes on one virtual clock, which the
// test sets by hand: the sources, the desktop's access, Elevate's settings
// files, the service link, recording and the update check.
struct InstellingOpstelling {
    // The process the recording takes for Teams, once the test lets it play.
    static constexpr qint32 teamsPid = 4242;

    QTemporaryDir map;
    VirtueleKlok klok;
    Instellingen instellingen{map.filePath(QStringLiteral("instellingen.conf"))};
    NepLookup lookup;
    NepTips tips{klok};
    NepGeluid geluid;
    NepPanel panel;
    nep_opname::Diensten opnameDiensten;
    GesprekOpname opname{{klok,
                          instellingen,
                          opnameDiensten.workspace,
                          {opnameDiensten.capture, opnameDiensten.schrijver, klok},
                          [](qint32 pid, const QString&) { return pid == teamsPid; }}};
    NepVensterBron xelion, driecx, teams;
    NepWorkspace workspace;
    NepAccessibility ax;
    NepKeyEvents toetsen;
    NepLoginItem login;
    NepSecretStore opslag;
    Kluis kluis{opslag};
    NepOAuth oauth;
    VelmorClient client{instellingen, kluis, oauth, klok};
    std::unique_ptr<UpdateControle> update;
    NepLogWatcher* watcher = nullptr;
    std::unique_ptr<CallCenter> cc;
    std::unique_ptr<InstellingDiensten> diensten;

    // What the telephony section is to show: the desktop's access, the
    // brands whose logs are followed, the apps installed, the watchers and,
    // per settings file of Elevate, its hotkeys (nothing: no file).
    struct Bronnen {
        bool toegankelijk = true;
        bool toetsen = true;
        QStringList gevolgd;
        QSet<QString> geinstalleerd;
        VensterBron::Status xelion = VensterBron::Status::geenApp;
        VensterBron::Status driecx = VensterBron::Status::geenApp;
        VensterBron::Status teams = VensterBron::Status::geenApp;
        QList<std::optional<bool>> sneltoetsen{std::nullopt, std::nullopt};
    };

    // `manifest`: where the update check looks (nothing: it never looks).
    explicit InstellingOpstelling(std::optional<QUrl> manifest = std::nullopt);
    ~InstellingOpstelling();

    // Elevate's settings files: one per brand, in brand order.
    QString elevateInstellingen(int merk) const;
    // Writes the call-hotkeys switch into a brand's settings file.
    void zetSneltoetsen(int merk, bool aan);
    // The coordinator follows these brands' logs (none: not found).
    void volg(const QStringList& merken);
    // A call event comes in, now on the virtual clock.
    void gesprek();
    // A Teams recording that could not start because the sound server went
    // away; its error stays. False when no error came.
    [[nodiscard]] bool mislukteOpname();
    void zet(const Bronnen& bronnen);

private:
    int m_geschreven = 0;
};
