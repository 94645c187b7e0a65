#pragma once

#include "card/HuidigeLijn.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Where the panel's card sits: the card (`kaart`, whose `lijn` it sets) of
// the line the coordinator has chosen (`bron`). It makes, replaces and feeds
// the card only when a frame is about to be drawn, so a burst of lines read
// at once makes no card, and evaluates nothing, for the lines replaced before
// the panel drew them, and a hidden panel makes none. Another line gets a
// fresh card. Its implicit height is the card's; zero without one.
class KaartPlaats : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HuidigeLijn* bron READ bron WRITE setBron NOTIFY bronGewijzigd)
    Q_PROPERTY(QQmlComponent* kaart READ kaart WRITE setKaart NOTIFY kaartGewijzigd)
    // The card now made; null while there is none.
    Q_PROPERTY(QQuickItem* item READ item NOTIFY itemGewijzigd)

public:
    explicit KaartPlaats(QQuickItem* ouder = nullptr);
    ~KaartPlaats() override;

    HuidigeLijn* bron() const { return m_bron; }
    void setBron(HuidigeLijn* bron);
    QQmlComponent* kaart() const { return m_kaart; }
    void setKaart(QQmlComponent* kaart);
    QQuickItem* item() const { return m_item; }
    // Brings the card up to date now rather than at the next frame: for a
    // window about to be mapped, so that its first frame shows the card.
    void bijwerken();

Q_SIGNALS:
    void bronGewijzigd();
    void kaartGewijzigd();
    void itemGewijzigd();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF& nieuw, const QRectF& oud) override;

private:
    void maak();
    void ruimOp();
    void volgHoogte();

    QPointer<HuidigeLijn> m_bron;
    QPointer<QQmlComponent> m_kaart;
    QPointer<QQuickItem> m_item;
    // The line the card in m_item was made for.
    QString m_gemaakt;
    bool m_nieuweKaart = false;
    bool m_nieuweGegevens = false;
};
