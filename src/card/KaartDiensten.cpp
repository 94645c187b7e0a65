#include "card/KaartDiensten.h"

#include "app/CallCenter.h"
#include "base/Klok.h"
#include "card/CallerPanelController.h"
#include "recording/GesprekOpname.h"
#include "sources/TelefonieBron.h"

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
        b.paneel = &CallerPanelController::shared();
        b.klok = &Klok::systeem();
        return b;
    }());
    return *diensten;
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
