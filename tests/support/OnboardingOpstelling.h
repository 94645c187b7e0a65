#pragma once

#include "ClientOpstelling.h"
#include "NepCentrum.h"
#include "NepKeyEvents.h"
#include "NepLoginItem.h"
#include "NepPanel.h"
#include "NepVensterBron.h"
#include "NepWorkspace.h"
#include "onboarding/OnboardingDiensten.h"
#include "service/VelmorOAuth.h"
#include "sources/ElevateMerk.h"
#include "sources/XelionVenster.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>

#include <memory>

// Every item of a view, the root first.
inline QList<QQuickItem*> alleItems(QQuickItem* wortel)
{
    QList<QQuickItem*> uit{wortel};
    for (QQuickItem* kind : wortel->childItems())
        uit << alleItems(kind);
    return uit;
}

// The onboarding's services as fakes on the client's virtual clock: a
// desktop with the apps the test installs and runs, key posting, Elevate's
// log status and settings files, the three watchers, the service client,
// the login item and a coordinator that records demo calls.
struct OnboardingOpstelling {
    // A watcher whose status the test sets.
    struct Bron : NepVensterBron {
        void zet(Status status) { zetStatus(status); }
    };

    ClientOpstelling c;
    NepWorkspace workspace;
    NepKeyEvents toetsen;
    Bron xelion, driecx, teams;
    NepLoginItem loginItem;
    NepCentrum centrum;
    NepPanel panel;
    ElevateLogLezer::Status elevate = ElevateLogLezer::NietGevonden{};
    QTemporaryDir map;
    std::unique_ptr<OnboardingDiensten> diensten;
    std::unique_ptr<VelmorOAuth> oauth;

    OnboardingOpstelling()
    {
        centrum.maak(&panel);
        maakDiensten();
    }

    // A sign-in against the stand-in, its browser the fake desktop; the
    // services made anew with it.
    VelmorOAuth& inloggen()
    {
        oauth = std::make_unique<VelmorOAuth>(c.instellingen, c.kluis, workspace, c.dienst.adres(), c.klok);
        maakDiensten();
        return *oauth;
    }

    void maakDiensten()
    {
        OnboardingDiensten::Bronnen b;
        b.klok = &c.klok;
        b.instellingen = &c.instellingen;
        b.workspace = &workspace;
        b.toetsen = &toetsen;
        b.elevateStatus = [this] { return elevate; };
        b.elevateInstellingen = [this] { return QStringList{map.filePath(QStringLiteral("storage"))}; };
        b.xelion = &xelion;
        b.driecx = &driecx;
        b.teams = &teams;
        b.client = &c.client;
        b.loginItem = &loginItem;
        b.cc = centrum.cc.get();
        b.oauth = oauth.get();
        diensten = std::make_unique<OnboardingDiensten>(b);
    }

    // Elevate's settings file with the call hotkeys on or off.
    void sneltoetsen(bool aan)
    {
        QFile f(map.filePath(QStringLiteral("storage")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(aan ? R"({"enableCallHotkeys":true})" : R"({"enableCallHotkeys":false})");
        f.close();
        // A new modification time, also within the file system's resolution.
        f.setFileTime(QDateTime::currentDateTime().addSecs(aan ? 10 : 20), QFileDevice::FileModificationTime);
    }
    // Elevate UC installed, running and followed, as far as the test says.
    void elevateUC(bool geinstalleerd, bool draait, bool gevolgd)
    {
        const QString id = ElevateMerk::alle().front().bundleID;
        if (geinstalleerd)
            workspace.geinstalleerd.insert(id);
        if (draait)
            workspace.lopend.insert(id);
        if (gevolgd)
            elevate = ElevateLogLezer::Volgt{{ElevateMerk::alle().front().naam}};
    }
    void xelionGeinstalleerd() { workspace.geinstalleerd.insert(XelionVenster::bundleID); }

    // Nothing reached outside the onboarding.
    bool nietsGedaan() const
    {
        return workspace.gestart.isEmpty() && workspace.geopend.isEmpty() && toetsen.gedrukt.isEmpty()
            && centrum.cc->lijnen().isEmpty() && loginItem.registraties == 0 && loginItem.deregistraties == 0
            && xelion.gedaan.isEmpty() && driecx.gedaan.isEmpty() && teams.gedaan.isEmpty();
    }
};
