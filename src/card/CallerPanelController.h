#pragma once

#include "app/CallDiensten.h"
#include "base/Taak.h"
#include "card/PaneelVenster.h"
#include "card/PanelState.h"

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
class CallerPanelController : public QObject, public PaneelBediening {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool zichtbaar READ zichtbaar NOTIFY zichtbaarGewijzigd)
    Q_PROPERTY(bool muisErboven READ muisErboven NOTIFY muisErbovenGewijzigd)
    Q_PROPERTY(bool heeftEigenPlek READ heeftEigenPlek NOTIFY eigenPlekGewijzigd)

public:
    // Geometry in device-independent pixels.
    static constexpr int kaartBreedte = 440;
    static constexpr int rand = 18; // transparent margin around the card, room for its shadows
    static constexpr int paneelBreedte = kaartBreedte + 2 * rand;
    static constexpr int schermMarge = 12;
    static constexpr int beginHoogte = 300;
    static constexpr int leegHoogte = 20; // the container without a line

    struct Diensten {
        Klok* klok = nullptr;
        Schermen* schermen = nullptr;
        Instellingen* instellingen = nullptr;
        // The desktop's light/dark preference, for "systeem"; null: light.
        Kleurvoorkeur* kleurvoorkeur = nullptr;
        // The coordinator, asked when needed: it is made after the panel.
        std::function<CallCenter*()> callCenter;
        // Makes the window, once, on first use.
        std::function<std::unique_ptr<PaneelVenster>(PanelState&, PaneelVenster::Meldingen)> maakVenster;
    };

    explicit CallerPanelController(Diensten diensten, QObject* ouder = nullptr);
    ~CallerPanelController() override;
    static CallerPanelController& shared();
    static CallerPanelController* create(QQmlEngine*, QJSEngine*);

    void toon() override;
    void verberg() override;
    bool muisErboven() const override { return m_muisErboven; }
    bool zichtbaar() const { return m_zichtbaar; }
    std::optional<QPoint> eigenPlek() const { return m_eigenPlek; }
    bool heeftEigenPlek() const { return m_eigenPlek.has_value(); }
    PanelState& state() { return m_state; }

    // Forgets the dragged place; a shown panel goes back to the default place.
    Q_INVOKABLE void herstelPlek();
    // Applies the appearance setting ("weergave") to the window.
    Q_INVOKABLE void pasWeergaveToe();

Q_SIGNALS:
    void zichtbaarGewijzigd();
    void muisErbovenGewijzigd();
    void eigenPlekGewijzigd();

private:
    PaneelVenster& maakPanel();
    std::optional<QRect> doelFrame();
    int hoogteOp(const Scherm& scherm, int top) const;
    std::optional<Scherm> eigenScherm(QPoint plek) const;
    void hoogteGewijzigd(qreal hoogte);
    void hover(bool erin);
    void verplaatst(bool naSlepen);
    void zetZichtbaar(bool zichtbaar);
    void zetMuisErboven(bool erboven);
    void zetEigenPlek(std::optional<QPoint> plek);

    Diensten m_d;
    PanelState m_state;
    bool m_muisErboven = false;
    std::unique_ptr<PaneelVenster> m_panel;
    bool m_zichtbaar = false;
    qreal m_inhoudHoogte = beginHoogte;
    Taak m_verbergTaak;
    std::optional<QPoint> m_eigenPlek;
};
