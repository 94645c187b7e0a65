#pragma once

#include "settings/DeelModel.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The popup section: for which calls the card shows, its look, when it
// closes after a call, the answer sound, and the demo calls. Every choice is
// stored at once in the settings the coordinator and the card read.
//
//     KaartKeuzes { id: keuzes; staat: deel.staat }
class KaartKeuzes : public DeelModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool toonInkomend READ toonInkomend WRITE setToonInkomend NOTIFY gewijzigd)
    Q_PROPERTY(bool toonUitgaand READ toonUitgaand WRITE setToonUitgaand NOTIFY gewijzigd)
    // The checkbox in the incoming card; usable only while that card is on,
    // and it keeps its value meanwhile.
    Q_PROPERTY(bool toonBijOvergaan READ toonBijOvergaan WRITE setToonBijOvergaan NOTIFY gewijzigd)
    Q_PROPERTY(bool bijOvergaanBruikbaar READ toonInkomend NOTIFY gewijzigd)
    // The line about the tray while one of the cards is off; empty otherwise.
    Q_PROPERTY(QString menuRegel READ menuRegel NOTIFY gewijzigd)
    Q_PROPERTY(QString weergave READ weergave WRITE setWeergave NOTIFY gewijzigd)
    Q_PROPERTY(QStringList sluitItems READ sluitItems CONSTANT)
    // The item of the stored delay; -1 for a value none of them stores.
    Q_PROPERTY(int sluitIndex READ sluitIndex NOTIFY gewijzigd)
    Q_PROPERTY(bool geluid READ geluid WRITE setGeluid NOTIFY gewijzigd)
    Q_PROPERTY(QStringList demoKnoppen READ demoKnoppen CONSTANT)

public:
    explicit KaartKeuzes(QObject* ouder = nullptr);
    explicit KaartKeuzes(InstellingStaat& staat, QObject* ouder = nullptr);

    // The "Na ophangen" items and the seconds each stores, in order.
    static const Keuzes& sluitKeuzes();

    bool toonInkomend() const;
    void setToonInkomend(bool aan);
    bool toonUitgaand() const;
    void setToonUitgaand(bool aan);
    bool toonBijOvergaan() const;
    void setToonBijOvergaan(bool aan);
    QString menuRegel() const;
    QString weergave() const;
    void setWeergave(const QString& weergave);
    QStringList sluitItems() const;
    int sluitIndex() const;
    bool geluid() const;
    void setGeluid(bool aan);
    QStringList demoKnoppen() const;

    // Stores the delay of the item; another index changes nothing.
    Q_INVOKABLE void kiesSluiten(int index);
    // Starts a demo call of the button: "In gesprek", "Gaat over", "Met tips".
    Q_INVOKABLE void demo(int knop);

protected:
    void verbind() override;
};
