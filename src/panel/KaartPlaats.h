#pragma once

#include "card/HuidigeLijn.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

// Where the panel's card sits: the card (`kaart`, whose `lijn` it sets) of
// the line the coordinator has chosen (`bron`). It makes, feeds and hides
// the card only when a frame is about to be drawn, so a burst of lines read
// at once evaluates nothing for the lines replaced before the panel drew
// them, and a hidden panel does nothing. The card is made once and kept:
// another line is the same card given that line, which starts it afresh
// (folded, without the last call's state), so a ringing call costs no card
// to make. Its implicit height is the card's; zero while it shows no line.
// Where the engine spreads its work over the event loop (an incubation
// controller), the first card is made in steps, so the app keeps answering
// while it is made; without one it is made at once.
class KaartPlaats : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HuidigeLijn* bron READ bron WRITE setBron NOTIFY bronGewijzigd)
    Q_PROPERTY(QQmlComponent* kaart READ kaart WRITE setKaart NOTIFY kaartGewijzigd)
    // The card showing the line; null while it shows none.
    Q_PROPERTY(QQuickItem* item READ item NOTIFY itemGewijzigd)
    // While the panel slides out, a line that goes leaves the card as it
    // was: it slides out whole rather than shrinking to an empty strip.
    Q_PROPERTY(bool vasthouden READ vasthouden WRITE setVasthouden NOTIFY vasthoudenGewijzigd)

public:
    explicit KaartPlaats(QQuickItem* ouder = nullptr);
    ~KaartPlaats() override;

    HuidigeLijn* bron() const { return m_bron; }
    void setBron(HuidigeLijn* bron);
    QQmlComponent* kaart() const { return m_kaart; }
    void setKaart(QQmlComponent* kaart);
    QQuickItem* item() const { return m_getoond.isEmpty() ? nullptr : m_item.data(); }
    bool vasthouden() const { return m_vasthouden; }
    void setVasthouden(bool vasthouden);
    // Brings the card up to date now rather than at the next frame: for a
    // window about to be mapped, so that its first frame shows the card.
    void bijwerken();
    // The first card is still being made; `kaartGemaakt` follows.
    bool bezig() const;
    // The panel went away: the card lets go of its line and all it made for
    // it, and is fed anew when the panel comes back.
    void rust();

Q_SIGNALS:
    void bronGewijzigd();
    void kaartGewijzigd();
    void itemGewijzigd();
    void vasthoudenGewijzigd();
    // The card took another line: it starts at its top.
    void andereLijn();
    // The card that was being made is made (or could not be).
    void kaartGemaakt();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF& nieuw, const QRectF& oud) override;

private:
    class Kweker;
    void maak(const Lijn& lijn);
    void gemaakt(QQmlIncubator::Status status);
    void ruimOp();
    void zetGetoond(bool getoond);
    void volgHoogte();

    QPointer<HuidigeLijn> m_bron;
    QPointer<QQmlComponent> m_kaart;
    // The card, once made; kept while the component stays.
    QPointer<QQuickItem> m_item;
    std::unique_ptr<Kweker> m_kweker;
    // The line the card shows; empty while it shows none.
    QString m_getoond;
    bool m_nieuweKaart = false;
    bool m_nieuweGegevens = false;
    bool m_vasthouden = false;
    bool m_mislukt = false;
};
