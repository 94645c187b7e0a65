#pragma once

#include "NepCentrum.h"
#include "NepWorkspace.h"
#include "base/Klok.h"
#include "card/KaartBediening.h"
#include "card/KaartDiensten.h"
#include "platform/Accessibility.h"
#include "sources/ElevateEvent.h"

#include <QSemaphore>
#include <QStringList>

#include <memory>

// A browser watcher on the given accessibility, feeding a coordinator and a
// card's services, for the tests that drive a page in chromium. `plek` is
// where the card finds the watcher.
template <typename Venster>
struct BrowserKaart : NepCentrum {
    NepPanel panel;
    NepWorkspace workspace;
    std::unique_ptr<Venster> venster;
    std::unique_ptr<KaartDiensten> diensten;
    QStringList events;
    Accessibility& ax;

    BrowserKaart(Accessibility& a, VensterBron* KaartDiensten::Bronnen::*plek) : ax(a)
    {
        maak(&panel);
        venster = std::make_unique<Venster>(a, workspace, Klok::systeem());
        venster->onEvent = [this](const ElevateEvent& e) {
            events << beschrijving(e);
            cc->verwerk(e);
        };
        KaartDiensten::Bronnen b;
        b.cc = cc.get();
        b.panel = &panel;
        b.klok = &klok;
        b.*plek = venster.get();
        b.toegang = [this] { return ax.laatstVertrouwd(); };
        diensten = std::make_unique<KaartDiensten>(std::move(b));
    }
    // What a press of the card's `actie` button on line `id` does.
    void drukOp(const QString& id, const QString& actie)
    {
        KaartBediening kaart(*diensten);
        kaart.setOpPanel(true);
        kaart.setLijn(cc->lijnen().value(id));
        kaart.bedien(actie);
    }
    // A read the watcher left on the accessibility thread uses the
    // workspace: it ends before the workspace goes.
    ~BrowserKaart()
    {
        diensten.reset();
        venster.reset();
        QSemaphore klaar;
        ax.opDraad([&klaar] { klaar.release(); });
        klaar.acquire();
    }
};
