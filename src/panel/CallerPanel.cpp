#include "panel/CallerPanel.h"

#include "base/Log.h"
#include "card/KaartMaat.h"
#include "panel/CallerPanelController.h"
#include "panel/KaartPlaats.h"
#include "panel/PanelState.h"
#include "platform/Bureaublad.h"
#include "platform/Geheugen.h"
#include "theme/Rol.h"

#include <QPainterPath>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QRegion>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int afdrukNa = 700;      // ms after the slide-in began: it has ended
constexpr int afdrukOpnieuw = 200; // ms: not there yet, look again

// Behind the card where the window is opaque.
QColor grond(bool donker) { return Rol::bgDefault.voor(donker); }

// Makes objects in steps of a few milliseconds, each its own turn of the
// event loop, until none is left to make.
class Kweektijd : public QObject, public QQmlIncubationController {
public:
    static constexpr int stap = 8; // ms

    Kweektijd()
    {
        m_beurt.setSingleShot(true);
        m_beurt.setInterval(0);
        connect(&m_beurt, &QTimer::timeout, this, [this] {
            incubateFor(stap);
            if (incubatingObjectCount() > 0)
                m_beurt.start();
        });
    }

protected:
    void incubatingObjectCountChanged(int aantal) override
    {
        if (aantal > 0 && !m_beurt.isActive())
            m_beurt.start();
    }

private:
    QTimer m_beurt;
};

} // namespace

CallerPanel::CallerPanel(PanelState& state, Bureaublad& bureaublad, Meldingen meldingen)
    : PanelVenster(std::move(meldingen)), m_state(state), m_bureaublad(bureaublad),
      m_kweektijd(std::make_unique<Kweektijd>()), m_engine(std::make_unique<QQmlEngine>())
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setTitle(QStringLiteral("Velmor Call"));
    // Always with alpha, so that a compositing manager that starts later can
    // show the transparent margin without a new window.
    QSurfaceFormat formaat = format();
    formaat.setAlphaBufferSize(8);
    setFormat(formaat);
    setColor(Qt::transparent);
    setGeometry(0, 0, CallerPanelController::panelBreedte, CallerPanelController::beginHoogte);

    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->setIncubationController(m_kweektijd.get());
    QQmlComponent component(m_engine.get());
    component.setData("import VelmorCall.Panel\nCallerCardContainer {}\n",
                      QUrl(QStringLiteral("qrc:/panel/Panel.qml")));
    QObject* object =
        component.createWithInitialProperties({{QStringLiteral("panel"), QVariant::fromValue<QObject*>(this)},
                                               {QStringLiteral("panelState"), QVariant::fromValue<QObject*>(&state)}});
    m_inhoud = qobject_cast<QQuickItem*>(object);
    if (!m_inhoud) {
        delete object;
        print(QStringLiteral("[panel] kaart niet geladen: ") + component.errorString().trimmed());
        return;
    }
    m_inhoud->setParentItem(contentItem());
    if (KaartPlaats* p = plaats())
        connect(p, &KaartPlaats::kaartGemaakt, this, [this] {
            if (std::exchange(m_wachtOpKaart, false))
                naarVoren();
        });
}

CallerPanel::~CallerPanel()
{
    // The view goes before its engine.
    delete m_inhoud;
}

KaartPlaats* CallerPanel::plaats() const { return m_inhoud ? m_inhoud->findChild<KaartPlaats*>() : nullptr; }

void CallerPanel::zetFrame(const QRect& frame)
{
    // A placement of our own ends the user's drag; following the card's height
    // keeps the top-left corner and leaves it alone.
    if (frame.topLeft() != geometry().topLeft())
        m_slepen = false;
    setGeometry(frame);
}

void CallerPanel::naarVoren()
{
    // The window system's window exists from here on; the clickable region
    // goes to it once it does.
    create();
    kiesVorm();
    werkMaskerBij();
    if (!isVisible()) {
        // The card of the line to show is made before the window maps: the
        // slide then starts from a card, not from an empty first frame. The
        // first card, made in steps, brings the window up once it is made.
        if (KaartPlaats* p = plaats()) {
            p->bijwerken();
            m_wachtOpKaart = p->bezig();
            if (m_wachtOpKaart)
                return;
        }
        show();
    }
    raise();
    m_bureaublad.opElkBureaublad(*this);
    maakSchermafdruk();
}

void CallerPanel::verberg()
{
    m_slepen = false;
    m_wachtOpKaart = false;
    hide();
    // A finished call's card lets go of all it held; once what it dropped
    // is deleted, the engine, the scene and the heap give the memory back.
    if (KaartPlaats* p = plaats())
        p->rust();
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            return;
        releaseResources();
        m_engine->collectGarbage();
        m_engine->trimComponentCache();
        Geheugen::geefTerug();
    });
}

void CallerPanel::zetDonker(bool donker)
{
    m_donker = donker;
    if (!m_samengesteld)
        setColor(grond(m_donker));
}

void CallerPanel::kaartHoogte(qreal hoogte) { meldHoogte(hoogte); }

void CallerPanel::kaartHover(bool erin) { meldHover(erin); }

void CallerPanel::meldKaart(const QRectF& vlak)
{
    m_kaart = vlak;
    werkMaskerBij();
}

void CallerPanel::beginSlepen()
{
    m_slepen = true;
    startSystemMove();
}

void CallerPanel::moveEvent(QMoveEvent* event)
{
    QQuickWindow::moveEvent(event);
    meldVerplaatst(m_slepen);
}

void CallerPanel::kiesVorm()
{
    const bool samengesteld = m_bureaublad.samengesteld();
    if (m_vormGekozen && samengesteld == m_samengesteld)
        return;
    if (!samengesteld)
        print(QStringLiteral("[panel] geen compositor: de kaart komt in een dicht venster zonder schaduw"));
    m_vormGekozen = true;
    m_samengesteld = samengesteld;
    setColor(m_samengesteld ? QColor(Qt::transparent) : grond(m_donker));
    werkMaskerBij();
    Q_EMIT samengesteldGewijzigd();
}

void CallerPanel::werkMaskerBij()
{
    QPainterPath vorm;
    vorm.addRoundedRect(m_kaart, KaartMaat::hoek, KaartMaat::hoek);
    const QRegion kaart = QRegion(vorm.toFillPolygon().toPolygon()) & QRegion(QRect(QPoint(0, 0), size()));
    // Only the card takes clicks: the margin around it, where the shadow
    // falls, belongs to the windows below.
    if (kaart != m_invoer && handle()) {
        m_invoer = kaart;
        m_bureaublad.zetInvoer(*this, kaart);
    }
    if (m_samengesteld) {
        if (!mask().isEmpty())
            setMask(QRegion());
        return;
    }
    QRegion masker = kaart;
    // An empty mask would show the whole window: keep one pixel instead.
    if (masker.isEmpty())
        masker = QRegion(0, 0, 1, 1);
    setMask(masker);
}

void CallerPanel::maakSchermafdruk()
{
    // For a look at the card on a machine without a desktop (make run). Taken
    // once the card has slid in and been drawn, however slow the machine: a
    // first start there takes a while to make its first card.
    const QString pad = qEnvironmentVariable("VELMOR_CALL_SCHERMAFDRUK");
    if (pad.isEmpty() || m_afdrukGedaan)
        return;
    m_afdrukGedaan = true;
    auto kijk = [this, pad] {
        if (m_state.ingeschoven())
            QTimer::singleShot(afdrukNa, this, [this, pad] { afdrukAlsKaartStaat(pad); });
    };
    connect(&m_state, &PanelState::ingeschovenGewijzigd, this, kijk);
    kijk();
}

void CallerPanel::afdrukAlsKaartStaat(const QString& pad)
{
    if (m_afdrukGenomen)
        return;
    const bool opZijnPlek = isVisible() && m_state.ingeschoven() && !m_kaart.isEmpty()
        && QRectF(QPointF(0, 0), QSizeF(size())).contains(m_kaart);
    if (!opZijnPlek) {
        QTimer::singleShot(afdrukOpnieuw, this, [this, pad] { afdrukAlsKaartStaat(pad); });
        return;
    }
    m_afdrukGenomen = true;
    disconnect(&m_state, &PanelState::ingeschovenGewijzigd, this, nullptr);
    // The picture follows a frame drawn with the card where it is now.
    auto* na = new QObject(this);
    connect(this, &QQuickWindow::frameSwapped, na, [this, pad, na] {
        na->deleteLater();
        QTimer::singleShot(0, this, [this, pad] {
            QScreen* scherm = screen();
            if (scherm && scherm->grabWindow(0).save(pad, "PNG"))
                print(QStringLiteral("[panel] schermafdruk bewaard: ") + pad);
            else
                print(QStringLiteral("[panel] schermafdruk niet bewaard: ") + pad);
        });
    });
    update();
}
