#include "card/KaartDiensten.h"

#include "base/Klok.h"
#include "calls/CallCenter.h"
#include "platform/Accessibility.h"
#include "platform/KeyEvents.h"
#include "platform/Workspace.h"
#include "recording/GesprekOpname.h"
#include "service/VelmorOAuth.h"
#include "sources/DriecxVenster.h"
#include "sources/ElevateBediening.h"
#include "sources/ElevateMerk.h"
#include "sources/TeamsVenster.h"
#include "sources/VensterBron.h"
#include "sources/XelionVenster.h"

#include <QClipboard>
#include <QGuiApplication>

KaartDiensten::KaartDiensten(Bronnen bronnen, QObject* ouder) : QObject(ouder), m_b(std::move(bronnen))
{
    if (m_b.cc) {
        connect(m_b.cc, &CallCenter::lijnenGewijzigd, this, &KaartDiensten::gewijzigd);
        connect(m_b.cc, &CallCenter::elevateSneltoetsenGewijzigd, this, &KaartDiensten::gewijzigd);
    }
    if (m_b.opname)
        connect(m_b.opname, &GesprekOpname::actiefGewijzigd, this, &KaartDiensten::gewijzigd);
    for (VensterBron* bron : {m_b.xelion, m_b.driecx, m_b.teams})
        if (bron)
            connect(bron, &VensterBron::beschikbaarGewijzigd, this, &KaartDiensten::gewijzigd);
}

KaartDiensten& KaartDiensten::shared()
{
    static auto* diensten = new KaartDiensten([] {
        Bronnen b;
        b.cc = &CallCenter::shared();
        b.opname = &GesprekOpname::shared();
        b.klok = &Klok::systeem();
        b.elevate = [](ElevateActie actie) {
            return ElevateBediening::doe(actie, CallCenter::shared().elevateSneltoetsen());
        };
        b.elevateDraait = [] {
            const auto merken = ElevateMerk::alle();
            return std::any_of(merken.cbegin(), merken.cend(),
                               [](const ElevateMerk& m) { return Workspace::systeem().draait(m.bundleID); });
        };
        b.xelion = &XelionVenster::shared();
        b.driecx = &DriecxVenster::shared();
        b.teams = &TeamsVenster::shared();
        // Pressing buttons in other apps' windows needs the desktop's
        // accessibility; typing Elevate's hotkeys needs key events.
        b.toegang = [] { return KeyEvents::systeem().toegang() && Accessibility::systeem().laatstVertrouwd(); };
        b.workspace = &Workspace::systeem();
        b.koppel = [] { VelmorOAuth::shared().koppel(); };
        b.koppelBezig = [] { return VelmorOAuth::shared().bezig(); };
        return b;
    }());
    // The sign-in button's title follows the sign-in.
    [[maybe_unused]] static const auto koppeling =
        connect(&VelmorOAuth::shared(), &VelmorOAuth::bezigGewijzigd, diensten, &KaartDiensten::gewijzigd);
    return *diensten;
}

void KaartDiensten::zetPanel(KaartPanel* panel)
{
    m_b.panel = panel;
    Q_EMIT gewijzigd();
}

VensterBron* KaartDiensten::venster(GesprekId::Bestemming bestemming) const
{
    switch (bestemming) {
    case GesprekId::Bestemming::xelion:
        return m_b.xelion;
    case GesprekId::Bestemming::driecx:
        return m_b.driecx;
    case GesprekId::Bestemming::teams:
        return m_b.teams;
    case GesprekId::Bestemming::demo:
    case GesprekId::Bestemming::elevate:
        break;
    }
    return nullptr;
}

void KaartDiensten::openAdres(const QUrl& adres) const
{
    // What the desktop makes of it is its own affair.
    if (m_b.workspace && adres.isValid())
        m_b.workspace->openAdres(adres);
}

void KaartDiensten::koppel() const
{
    if (m_b.koppel)
        m_b.koppel();
}

void KaartDiensten::kopieer(const QString& tekst) const
{
    if (m_b.klembord) {
        m_b.klembord(tekst);
        return;
    }
    QClipboard* klembord = QGuiApplication::clipboard();
    klembord->clear();
    klembord->setText(tekst);
}
