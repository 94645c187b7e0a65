#include "card/KaartDiensten.h"

#include "base/Klok.h"
#include "calls/CallCenter.h"
#include "platform/Accessibility.h"
#include "platform/KeyEvents.h"
#include "recording/GesprekOpname.h"
#include "sources/ElevateBediening.h"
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
        b.xelion = &XelionVenster::shared();
        // Pressing buttons in other apps' windows needs the desktop's
        // accessibility; typing Elevate's hotkeys needs key events.
        b.toegang = [] { return KeyEvents::systeem().toegang() && Accessibility::systeem().laatstVertrouwd(); };
        return b;
    }());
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
