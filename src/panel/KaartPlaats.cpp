#include "panel/KaartPlaats.h"

#include "base/Log.h"
#include "card/HuidigeLijn.h"

#include <QQmlContext>

KaartPlaats::KaartPlaats(QQuickItem* ouder) : QQuickItem(ouder) {}

KaartPlaats::~KaartPlaats() { delete m_item.data(); }

void KaartPlaats::setBron(HuidigeLijn* bron)
{
    if (bron == m_bron)
        return;
    if (m_bron)
        disconnect(m_bron, nullptr, this, nullptr);
    m_bron = bron;
    if (m_bron) {
        // Only noted here: the work waits for the next frame.
        connect(m_bron, &HuidigeLijn::idGewijzigd, this, [this] { polish(); });
        connect(m_bron, &HuidigeLijn::lijnGewijzigd, this, [this] {
            m_nieuweGegevens = true;
            polish();
        });
    }
    Q_EMIT bronGewijzigd();
    polish();
}

void KaartPlaats::setKaart(QQmlComponent* kaart)
{
    if (kaart == m_kaart)
        return;
    m_kaart = kaart;
    m_nieuweKaart = true;
    Q_EMIT kaartGewijzigd();
    polish();
}

void KaartPlaats::setVasthouden(bool vasthouden)
{
    if (vasthouden == m_vasthouden)
        return;
    m_vasthouden = vasthouden;
    Q_EMIT vasthoudenGewijzigd();
    polish();
}

void KaartPlaats::updatePolish() { bijwerken(); }

void KaartPlaats::bijwerken()
{
    const QString id = m_bron && m_bron->heeftLijn() ? m_bron->id() : QString();
    if (m_nieuweKaart) {
        m_nieuweKaart = false;
        ruimOp();
    }
    const bool nieuweGegevens = std::exchange(m_nieuweGegevens, false);
    if (id.isEmpty()) {
        if (!m_vasthouden)
            zetGetoond(false);
        return;
    }
    if (id == m_getoond && m_item) {
        if (nieuweGegevens)
            m_item->setProperty("lijn", QVariant::fromValue(m_bron->lijn()));
        return;
    }
    if (m_item)
        m_item->setProperty("lijn", QVariant::fromValue(m_bron->lijn()));
    else
        maak(m_bron->lijn());
    if (!m_item)
        return;
    m_getoond = id;
    zetGetoond(true);
    Q_EMIT andereLijn();
}

void KaartPlaats::rust()
{
    if (!m_item)
        return;
    zetGetoond(false);
    // What the last call's card made (rows, texts, their nodes) goes; the
    // card itself stays for the next call.
    m_item->setProperty("lijn", QVariant::fromValue(Lijn{}));
    m_nieuweGegevens = true;
}

void KaartPlaats::maak(const Lijn& lijn)
{
    if (!m_kaart)
        return;
    // Made in this polish pass, the card's own layouts are polished in the
    // same pass, before the frame that first shows it.
    QObject* object = m_kaart->beginCreate(qmlContext(this));
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        print(QStringLiteral("[panel] kaart niet gemaakt: ") + m_kaart->errorString().trimmed());
        return;
    }
    m_kaart->setInitialProperties(item, {{QStringLiteral("lijn"), QVariant::fromValue(lijn)}});
    item->setParent(this);
    item->setParentItem(this);
    item->setWidth(width());
    m_kaart->completeCreate();
    m_item = item;
    connect(item, &QQuickItem::implicitHeightChanged, this, &KaartPlaats::volgHoogte);
}

void KaartPlaats::geometryChange(const QRectF& nieuw, const QRectF& oud)
{
    QQuickItem::geometryChange(nieuw, oud);
    if (m_item && nieuw.width() != oud.width())
        m_item->setWidth(nieuw.width());
}

void KaartPlaats::ruimOp()
{
    QQuickItem* oud = m_item;
    m_item = nullptr;
    const bool getoond = !std::exchange(m_getoond, QString()).isEmpty();
    if (!oud)
        return;
    disconnect(oud, nullptr, this, nullptr);
    // Out of the scene at once; deleted once the event in progress is done.
    oud->setVisible(false);
    oud->setParentItem(nullptr);
    oud->deleteLater();
    setImplicitHeight(0);
    if (getoond)
        Q_EMIT itemGewijzigd();
}

void KaartPlaats::zetGetoond(bool getoond)
{
    if (!getoond) {
        const bool was = !std::exchange(m_getoond, QString()).isEmpty();
        if (m_item)
            m_item->setVisible(false);
        setImplicitHeight(0);
        if (was)
            Q_EMIT itemGewijzigd();
        return;
    }
    m_item->setVisible(true);
    volgHoogte();
    Q_EMIT itemGewijzigd();
}

void KaartPlaats::volgHoogte()
{
    if (m_item && !m_getoond.isEmpty())
        setImplicitHeight(m_item->implicitHeight());
}
