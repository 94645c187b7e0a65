#include "panel/KaartPlaats.h"

#include "base/Log.h"
#include "card/HuidigeLijn.h"

#include <QQmlContext>

class KaartPlaats::Kweker : public QQmlIncubator {
public:
    explicit Kweker(KaartPlaats& plaats) : QQmlIncubator(Asynchronous), m_plaats(plaats) {}

protected:
    void setInitialState(QObject* object) override
    {
        // In the scene at its full width before its bindings run, so that
        // they lay it out once; unseen until it is given the line to show.
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            item->setVisible(false);
            item->setParent(&m_plaats);
            item->setParentItem(&m_plaats);
            item->setWidth(m_plaats.width());
        }
    }
    void statusChanged(Status status) override { m_plaats.gemaakt(status); }

private:
    KaartPlaats& m_plaats;
};

KaartPlaats::KaartPlaats(QQuickItem* ouder) : QQuickItem(ouder) {}

KaartPlaats::~KaartPlaats()
{
    // A card half made goes with its incubator.
    m_kweker.reset();
    delete m_item.data();
}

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

bool KaartPlaats::bezig() const { return m_kweker && m_kweker->isLoading(); }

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
    // A card that could not be made will not be made the next time.
    if (!m_kaart || bezig() || m_mislukt)
        return;
    // Made at once (in this polish pass, whose layouts then include it), or
    // in steps; once made, the next polish gives it the line of that moment.
    m_kweker = std::make_unique<Kweker>(*this);
    m_kweker->setInitialProperties({{QStringLiteral("lijn"), QVariant::fromValue(lijn)}});
    m_kaart->create(*m_kweker, qmlContext(this));
}

void KaartPlaats::gemaakt(QQmlIncubator::Status status)
{
    if (status == QQmlIncubator::Loading || status == QQmlIncubator::Null)
        return;
    auto* item = qobject_cast<QQuickItem*>(m_kweker->object());
    if (status == QQmlIncubator::Error || !item) {
        QStringList fouten;
        for (const QQmlError& fout : m_kweker->errors())
            fouten.append(fout.toString());
        print(QStringLiteral("[panel] kaart niet gemaakt: ") + fouten.join(QLatin1Char(' ')));
        delete m_kweker->object();
        m_mislukt = true;
    } else {
        m_item = item;
        connect(item, &QQuickItem::implicitHeightChanged, this, &KaartPlaats::volgHoogte);
    }
    // Called from within the incubator: it goes once that has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!bezig())
                m_kweker.reset();
        },
        Qt::QueuedConnection);
    polish();
    Q_EMIT kaartGemaakt();
}

void KaartPlaats::geometryChange(const QRectF& nieuw, const QRectF& oud)
{
    QQuickItem::geometryChange(nieuw, oud);
    if (m_item && nieuw.width() != oud.width())
        m_item->setWidth(nieuw.width());
}

void KaartPlaats::ruimOp()
{
    m_kweker.reset();
    m_mislukt = false;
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
