#include "settings/InstellingDiensten.h"

#include "base/Instellingen.h"
#include "base/Klok.h"
#include "base/XdgMappen.h"
#include "calls/CallCenter.h"
#include "platform/Accessibility.h"
#include "platform/AudioCapture.h"
#include "platform/KeyEvents.h"
#include "platform/LoginItem.h"
#include "platform/Workspace.h"
#include "recording/GesprekOpname.h"
#include "service/UpdateControle.h"
#include "service/VelmorClient.h"
#include "service/VelmorOAuth.h"
#include "sources/DriecxVenster.h"
#include "sources/TeamsVenster.h"
#include "sources/XelionVenster.h"

InstellingDiensten::InstellingDiensten(Bronnen bronnen, QObject* ouder) : QObject(ouder), m_b(std::move(bronnen)) {}

InstellingDiensten& InstellingDiensten::shared()
{
    static auto* diensten = new InstellingDiensten([] {
        Bronnen b;
        b.klok = &Klok::systeem();
        b.instellingen = &Instellingen::shared();
        b.cc = &CallCenter::shared();
        b.xelion = &XelionVenster::shared();
        b.driecx = &DriecxVenster::shared();
        b.teams = &TeamsVenster::shared();
        b.workspace = &Workspace::systeem();
        b.ax = &Accessibility::systeem();
        b.toetsen = &KeyEvents::systeem();
        b.login = &LoginItem::systeem();
        b.oauth = &VelmorOAuth::shared();
        b.client = &VelmorClient::shared();
        b.opname = &GesprekOpname::shared();
        b.update = &UpdateControle::shared();
        b.capture = &AudioCapture::systeem();
        b.logMap = XdgMappen::logMap();
        return b;
    }());
    return *diensten;
}
