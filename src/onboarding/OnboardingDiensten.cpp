#include "onboarding/OnboardingDiensten.h"

#include "base/Instellingen.h"
#include "base/Klok.h"
#include "calls/CallCenter.h"
#include "platform/KeyEvents.h"
#include "platform/LoginItem.h"
#include "platform/Workspace.h"
#include "service/VelmorClient.h"
#include "service/VelmorOAuth.h"
#include "sources/DriecxVenster.h"
#include "sources/ElevateBediening.h"
#include "sources/TeamsVenster.h"
#include "sources/XelionVenster.h"

OnboardingDiensten::OnboardingDiensten(Bronnen bronnen, QObject* ouder) : QObject(ouder), m_b(std::move(bronnen)) {}

OnboardingDiensten& OnboardingDiensten::shared()
{
    static auto* diensten = new OnboardingDiensten([] {
        Bronnen b;
        b.klok = &Klok::systeem();
        b.instellingen = &Instellingen::shared();
        b.workspace = &Workspace::systeem();
        b.toetsen = &KeyEvents::systeem();
        b.elevateStatus = [] { return CallCenter::shared().elevateStatus(); };
        b.elevateInstellingen = [] { return ElevateBediening::instellingen(); };
        b.xelion = &XelionVenster::shared();
        b.driecx = &DriecxVenster::shared();
        b.teams = &TeamsVenster::shared();
        b.client = &VelmorClient::shared();
        b.oauth = &VelmorOAuth::shared();
        b.loginItem = &LoginItem::systeem();
        b.cc = &CallCenter::shared();
        return b;
    }());
    return *diensten;
}
