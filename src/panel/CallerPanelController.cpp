#include "panel/CallerPanelController.h"

#include "base/Instellingen.h"
#include "base/Klok.h"
#include "base/Log.h"
#include "calls/CallCenter.h"
#include "panel/CallerPanel.h"
#include "platform/Bureaublad.h"
#include "platform/Kleurvoorkeur.h"
#include "platform/Schermen.h"
#include "theme/Weergave.h"

#include <QJSEngine>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {
constexpr auto uitschuifTijd = 300ms;
} // namespace

CallerPanelController::CallerPanelController(Diensten diensten, QObject* ouder)
    : QObject(ouder), m_d(std::move(diensten))
{}

CallerPanelController::~CallerPanelController() = default;

CallerPanelController& CallerPanelController::shared()
{
    static auto* panel = new CallerPanelController([] {
        Diensten d;
        d.klok = &Klok::systeem();
        d.schermen = &Schermen::systeem();
        d.instellingen = &Instellingen::shared();
        d.kleurvoorkeur = &Kleurvoorkeur::shared();
        d.callCenter = &CallCenter::shared();
        d.maakVenster = [](PanelState& state, PanelVenster::Meldingen meldingen) -> std::unique_ptr<PanelVenster> {
            return std::make_unique<CallerPanel>(state, Bureaublad::systeem(), std::move(meldingen));
        };
        return d;
    }());
    return *panel;
}

CallerPanelController* CallerPanelController::create(QQmlEngine*, QJSEngine*)
{
    auto* panel = &shared();
    QJSEngine::setObjectOwnership(panel, QJSEngine::CppOwnership);
    return panel;
}

PanelVenster& CallerPanelController::maakPanel()
{
    if (m_panel)
        return *m_panel;
    QPointer<CallerPanelController> zelf(this);
    PanelVenster::Meldingen meldingen;
    meldingen.hoogte = [zelf](qreal h) {
        if (zelf)
            zelf->hoogteGewijzigd(h);
    };
    meldingen.hover = [zelf](bool erin) {
        if (zelf)
            zelf->hover(erin);
    };
    meldingen.verplaatst = [zelf](bool naSlepen) {
        if (zelf)
            zelf->verplaatst(naSlepen);
    };
    m_panel = m_d.maakVenster(m_state, std::move(meldingen));
    if (m_d.kleurvoorkeur)
        connect(m_d.kleurvoorkeur, &Kleurvoorkeur::gewijzigd, this, &CallerPanelController::pasWeergaveToe);
    connect(m_d.instellingen, &Instellingen::gewijzigd, this, [this](const QString& naam) {
        if (naam == QLatin1String("weergave"))
            pasWeergaveToe();
    });
    pasWeergaveToe();
    return *m_panel;
}

void CallerPanelController::toon()
{
    m_verbergTaak.annuleer();
    PanelVenster& panel = maakPanel();
    if (m_zichtbaar) {
        if (!m_toonGepland)
            panel.naarVoren();
        return;
    }
    if (!m_d.schermen->onderMuis() && !m_eigenPlek) {
        print(QStringLiteral("[panel] geen scherm om de kaart op te tonen"));
        return;
    }
    zetZichtbaar(true);
    if (m_toonGepland)
        return;
    // The window goes up once the events in hand are handled: a backlog of
    // calls read at once shows only the line still wanted then, and a line
    // that was over by then never shows the window at all.
    m_toonGepland = true;
    QMetaObject::invokeMethod(this, &CallerPanelController::zetOpScherm, Qt::QueuedConnection);
}

void CallerPanelController::zetOpScherm()
{
    m_toonGepland = false;
    if (!m_zichtbaar || !m_panel)
        return;
    const auto frame = doelFrame();
    if (!frame) {
        print(QStringLiteral("[panel] geen scherm om de kaart op te tonen"));
        zetZichtbaar(false);
        return;
    }
    // Up from here on: the window may handle events while it makes its
    // card, and a hide that comes in then must take it down again.
    m_opScherm = true;
    plaats(*frame);
    m_panel->naarVoren();
    // The window is on screen with the card still out before it slides in.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_zichtbaar && !m_toonGepland)
                m_state.zetIngeschoven(true);
        },
        Qt::QueuedConnection);
}

void CallerPanelController::verberg()
{
    if (!m_zichtbaar)
        return;
    zetZichtbaar(false);
    zetMuisErboven(false);
    m_state.zetIngeschoven(false);
    // Never put on screen: nothing to slide out or take down.
    if (!m_opScherm)
        return;
    QPointer<CallerPanelController> zelf(this);
    Klok* klok = m_d.klok;
    m_verbergTaak.start([zelf, klok](Token token) -> QCoro::Task<> {
        auto wacht = klok->slaap(uitschuifTijd, token);
        const bool uitgeslapen = co_await wacht;
        if (!uitgeslapen || !zelf || zelf->m_zichtbaar || !zelf->m_panel)
            co_return;
        zelf->m_opScherm = false;
        zelf->m_panel->verberg();
    });
}

std::optional<Scherm> CallerPanelController::eigenScherm(QPoint plek) const
{
    // The middle of the card's top edge: where the user holds it to drag.
    return m_d.schermen->met(plek + QPoint(rand + KaartMaat::breedte / 2, m_state.boven()));
}

QRect CallerPanelController::frameOp(const Scherm& scherm, QPoint plek, int boven)
{
    // The card keeps the screen margin from the bottom of the visible area;
    // a taller card scrolls inside the panel. The margin below the card
    // stops at the visible area's edge, as the one above does at the top:
    // a window manager moves a window that reaches beyond the screen.
    const QRect& vf = scherm.beschikbaar;
    const int kaartTop = plek.y() + boven;
    const int kaartHoogte =
        std::max(std::min(int(m_inhoudHoogte), vf.y() + vf.height() - schermMarge - kaartTop), leegHoogte);
    const int onder = std::clamp(vf.y() + vf.height() - kaartTop - kaartHoogte, 0, rand);
    m_state.zetMarges(boven, onder);
    return QRect(plek, QSize(panelBreedte, boven + kaartHoogte + onder));
}

std::optional<QRect> CallerPanelController::doelFrame()
{
    std::optional<Scherm> scherm;
    if (m_eigenPlek) {
        scherm = eigenScherm(*m_eigenPlek);
        if (!scherm) // its screen is gone
            zetEigenPlek(std::nullopt);
    }
    if (m_eigenPlek)
        return frameOp(*scherm, *m_eigenPlek, m_state.boven());
    scherm = m_d.schermen->onderMuis();
    if (!scherm)
        return std::nullopt;
    // The card 12 inside the top right; the window's margin above it stops
    // at the top of the visible area.
    const QRect& vf = scherm->beschikbaar;
    const QPoint kaart(vf.x() + vf.width() - schermMarge - KaartMaat::breedte, vf.y() + schermMarge);
    const int boven = std::min(rand, kaart.y() - vf.y());
    return frameOp(*scherm, QPoint(kaart.x() - rand, kaart.y() - boven), boven);
}

void CallerPanelController::hoogteGewijzigd(qreal hoogte)
{
    const qreal h = std::ceil(hoogte);
    if (h <= 10 || std::abs(h - m_inhoudHoogte) <= 0.5)
        return;
    m_inhoudHoogte = h;
    if (!m_panel)
        return;
    // Grows and shrinks downwards; the top edge stays where it is.
    const QPoint plek = m_plek.value_or(m_panel->frame().topLeft());
    auto scherm = eigenScherm(plek);
    if (!scherm)
        scherm = m_d.schermen->onderMuis();
    if (!scherm)
        return;
    m_panel->zetFrame(frameOp(*scherm, plek, m_state.boven()));
}

void CallerPanelController::hover(bool erin)
{
    // A card sliding out under a resting pointer is not the user's doing.
    if (!m_zichtbaar)
        return;
    zetMuisErboven(erin);
    CallCenter* cc = m_d.callCenter;
    if (!cc)
        return;
    if (erin) {
        cc->annuleerSluiten();
    } else if (const auto lijn = cc->huidige(); lijn && lijn->staat == Lijn::Staat::beeindigd) {
        cc->planSluiten();
    }
}

void CallerPanelController::verplaatst(bool naSlepen)
{
    if (m_panel && m_zichtbaar && naSlepen) {
        m_plek = m_panel->frame().topLeft();
        zetEigenPlek(m_plek);
    }
}

void CallerPanelController::herstelPlek()
{
    zetEigenPlek(std::nullopt);
    if (m_zichtbaar && m_panel)
        if (const auto frame = doelFrame())
            plaats(*frame);
}

void CallerPanelController::pasWeergaveToe()
{
    if (!m_panel)
        return;
    switch (Weergave::huidig(*m_d.instellingen)) {
    case Weergave::licht:
        m_panel->zetDonker(false);
        break;
    case Weergave::donker:
        m_panel->zetDonker(true);
        break;
    case Weergave::systeem:
        m_panel->zetDonker(m_d.kleurvoorkeur && m_d.kleurvoorkeur->donker());
        break;
    }
}

void CallerPanelController::zetZichtbaar(bool zichtbaar)
{
    if (zichtbaar == m_zichtbaar)
        return;
    m_zichtbaar = zichtbaar;
    Q_EMIT zichtbaarGewijzigd();
}

void CallerPanelController::zetMuisErboven(bool erboven)
{
    if (erboven == m_muisErboven)
        return;
    m_muisErboven = erboven;
    Q_EMIT muisErbovenGewijzigd();
}

void CallerPanelController::plaats(const QRect& frame)
{
    m_plek = frame.topLeft();
    m_panel->zetFrame(frame);
}

void CallerPanelController::zetEigenPlek(std::optional<QPoint> plek)
{
    if (plek == m_eigenPlek)
        return;
    m_eigenPlek = plek;
    Q_EMIT eigenPlekGewijzigd();
}
