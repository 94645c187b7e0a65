#pragma once

#include "panel/PanelVenster.h"

#include <QQuickWindow>
#include <QRectF>
#include <QRegion>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Bureaublad;
class KaartPlaats;
class PanelState;
class QQmlEngine;
class QQmlIncubationController;
class QQuickItem;

// The panel's window: frameless, above other windows, never focused, with the
// card container as its content. Where a compositing manager blends windows
// it is transparent around the card (room for the shadows); where none does,
// it is opaque and cut to the card's rounded shape.
class CallerPanel : public QQuickWindow, public PanelVenster {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the panel controller makes it")
    // A compositing manager blends the window: the margin around the card
    // shows what lies below, and the card's shadows fall on it.
    Q_PROPERTY(bool samengesteld READ samengesteld NOTIFY samengesteldGewijzigd)

public:
    CallerPanel(PanelState& state, Bureaublad& bureaublad, Meldingen meldingen);
    ~CallerPanel() override;

    QRect frame() const override { return geometry(); }
    void zetFrame(const QRect& frame) override;
    void naarVoren() override;
    void verberg() override;
    void zetDonker(bool donker) override;
    bool samengesteld() const { return m_samengesteld; }

    // The container's reports.
    Q_INVOKABLE void kaartHoogte(qreal hoogte);
    Q_INVOKABLE void kaartHover(bool erin);
    // Where the card is drawn now, in window coordinates.
    Q_INVOKABLE void meldKaart(const QRectF& vlak);
    // The user pressed the card's background and started to drag.
    Q_INVOKABLE void beginSlepen();

Q_SIGNALS:
    void samengesteldGewijzigd();

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    KaartPlaats* plaats() const;
    void kiesVorm();
    void werkMaskerBij();
    void maakSchermafdruk();
    void afdrukAlsKaartStaat(const QString& pad);

    PanelState& m_state;
    Bureaublad& m_bureaublad;
    // Outlives the engine it makes objects for.
    std::unique_ptr<QQmlIncubationController> m_kweektijd;
    std::unique_ptr<QQmlEngine> m_engine;
    QQuickItem* m_inhoud = nullptr;
    bool m_slepen = false;
    // Up as soon as the card being made is made.
    bool m_wachtOpKaart = false;
    bool m_samengesteld = true;
    bool m_vormGekozen = false;
    bool m_donker = false;
    QRectF m_kaart;
    // What was last given to the window system as the clickable region;
    // at first nothing it could have been given.
    QRegion m_invoer{QRect(-1, -1, 1, 1)};
    bool m_afdrukGedaan = false;
    bool m_afdrukGenomen = false;
};
