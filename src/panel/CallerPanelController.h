#pragma once

#include "base/Taak.h"
#include "calls/PanelBediening.h"
#include "card/KaartMaat.h"
#include "card/KaartPanel.h"
#include "panel/PanelState.h"
#include "panel/PanelVenster.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class CallCenter;
class Instellingen;
class Klok;
class Kleurvoorkeur;
class QJSEngine;
class QQmlEngine;
class Schermen;
struct Scherm;

// Owns the floating caller panel: makes it on first use, places it at the top
// right of the screen under the pointer (or where the user dragged it), slides
// the card in and out, follows the card's height and tells the coordinator
// when the pointer is over the card.
class CallerPanelController : public QObject, public PanelBediening, public KaartPanel {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The transparent margin around the card in the window, room for its shadows.
    Q_PROPERTY(int rand READ randWaarde CONSTANT)
    Q_PROPERTY(bool zichtbaar READ zichtbaar NOTIFY zichtbaarGewijzigd)
    Q_PROPERTY(bool muisErboven READ muisErboven NOTIFY muisErbovenGewijzigd)
    Q_PROPERTY(bool heeftEigenPlek READ heeftEigenPlek NOTIFY eigenPlekGewijzigd)

public:
    // Geometry in device-independent pixels. The margin is the room the
    // card's shadows need to fade out: over a white desktop the larger one
    // (blur 14, 10 down, half opaque in the dark) is gone, not one colour
    // step left, at the panel's edge below the card.
    static constexpr int rand = 48;
    static constexpr int panelBreedte = KaartMaat::breedte + 2 * rand;
    static constexpr int schermMarge = 12;
    static constexpr int beginHoogte = 300;
    static constexpr int leegHoogte = 20; // the container without a line

    struct Diensten {
        Klok* klok = nullptr;
        Schermen* schermen = nullptr;
        Instellingen* instellingen = nullptr;
        // The desktop's light/dark preference, for "systeem"; null: light.
        Kleurvoorkeur* kleurvoorkeur = nullptr;
        // Told when the pointer enters or leaves the card; null: nobody.
        CallCenter* callCenter = nullptr;
        // Makes the window, once, on first use.
        std::function<std::unique_ptr<PanelVenster>(PanelState&, PanelVenster::Meldingen)> maakVenster;
    };

    explicit CallerPanelController(Diensten diensten, QObject* ouder = nullptr);
    ~CallerPanelController() override;
    static CallerPanelController& shared();
    static CallerPanelController* create(QQmlEngine*, QJSEngine*);

    void toon() override;
    void verberg() override;
    bool muisErboven() const override { return m_muisErboven; }
    void sluit() override { verberg(); }
    bool heeftEigenPlek() const override { return m_eigenPlek.has_value(); }
    // Forgets the dragged place; a shown panel goes back to the default place.
    Q_INVOKABLE void herstelPlek() override;

    static int randWaarde() { return rand; }
    bool zichtbaar() const { return m_zichtbaar; }
    std::optional<QPoint> eigenPlek() const { return m_eigenPlek; }
    PanelState& state() { return m_state; }

Q_SIGNALS:
    void zichtbaarGewijzigd();
    void muisErbovenGewijzigd();
    void eigenPlekGewijzigd();

private:
    PanelVenster& maakPanel();
    void zetOpScherm();
    // Light or dark for the window, from "weergave" and the desktop.
    void pasWeergaveToe();
    std::optional<QRect> doelFrame();
    // The window at `plek` with the card `boven` below its top edge, on `scherm`.
    QRect frameOp(const Scherm& scherm, QPoint plek, int boven);
    std::optional<Scherm> eigenScherm(QPoint plek) const;
    void hoogteGewijzigd(qreal hoogte);
    void hover(bool erin);
    void verplaatst(bool naSlepen);
    void zetZichtbaar(bool zichtbaar);
    void zetMuisErboven(bool erboven);
    void zetEigenPlek(std::optional<QPoint> plek);
    void plaats(const QRect& frame);

    Diensten m_d;
    PanelState m_state;
    bool m_muisErboven = false;
    std::unique_ptr<PanelVenster> m_panel;
    bool m_zichtbaar = false;
    // Shown, waiting for the events in hand to be handled.
    bool m_toonGepland = false;
    // The window is up (shown or sliding out).
    bool m_opScherm = false;
    qreal m_inhoudHoogte = beginHoogte;
    Taak m_verbergTaak;
    std::optional<QPoint> m_eigenPlek;
    // Where the window's top-left corner belongs: put there by us or dragged
    // there by the user. What X11 reports right after mapping is the window
    // in a frame the window manager has not placed yet (0,0): not a place.
    std::optional<QPoint> m_plek;
};
