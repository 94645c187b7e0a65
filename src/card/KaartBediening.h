#pragma once

#include "base/Taak.h"
#include "calls/Lijn.h"
#include "card/KaartDiensten.h"
#include "sources/ElevateEvent.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The logic behind one caller card: what its header says, which call buttons
// it offers, what a button press does, the copy toast and the access hint.
// A card on the panel (`opPanel`) acts on the live app; any other card (a
// preview, a picture) keeps its effects to itself.
class KaartBediening : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Lijn lijn READ lijn WRITE setLijn NOTIFY lijnGewijzigd)
    Q_PROPERTY(bool opPanel READ opPanel WRITE setOpPanel NOTIFY opPanelGewijzigd)
    // The services to act on; null means the app's own.
    Q_PROPERTY(KaartDiensten* diensten READ dienstenOfNull WRITE setDiensten NOTIFY dienstenGewijzigd)

    Q_PROPERTY(QString titel READ titel NOTIFY lijnGewijzigd)
    // The text under the title; empty when there is none.
    Q_PROPERTY(QString subregel READ subregel NOTIFY lijnGewijzigd)
    // The copyable number line sits under the title.
    Q_PROPERTY(bool nummerRegel READ nummerRegel NOTIFY lijnGewijzigd)
    Q_PROPERTY(QString nummerTekst READ nummerTekst NOTIFY lijnGewijzigd)
    // The lookup runs and has found nothing yet: the loading placeholder.
    Q_PROPERTY(bool laden READ laden NOTIFY lijnGewijzigd)
    Q_PROPERTY(QString pilLabel READ pilLabel NOTIFY lijnGewijzigd)
    // The running time or the call's length; empty when there is none.
    Q_PROPERTY(QString pilTijd READ pilTijd NOTIFY pilTijdGewijzigd)
    // The call buttons, left to right: "weigeren", "opnemen", "ophangen".
    Q_PROPERTY(QStringList knoppen READ knoppen NOTIFY knoppenGewijzigd)
    Q_PROPERTY(bool opgenomen READ opgenomen NOTIFY opgenomenGewijzigd)
    // The action sent last, for 1.5 s; empty otherwise.
    Q_PROPERTY(QString bezig READ bezig NOTIFY bezigGewijzigd)
    Q_PROPERTY(bool toegangNodig READ toegangNodig NOTIFY toegangGewijzigd)
    Q_PROPERTY(bool toegangHint READ toegangHint NOTIFY toegangGewijzigd)
    // The label of the copy toast now showing; empty when none shows.
    Q_PROPERTY(QString gekopieerd READ gekopieerd NOTIFY gekopieerdGewijzigd)
    // A sign-in to the service runs.
    Q_PROPERTY(bool koppelBezig READ koppelBezig NOTIFY koppelBezigGewijzigd)
    // The panel holding this card was dragged to a place of its own.
    Q_PROPERTY(bool eigenPlek READ eigenPlek NOTIFY eigenPlekGewijzigd)

public:
    explicit KaartBediening(QObject* ouder = nullptr);
    explicit KaartBediening(KaartDiensten& diensten, QObject* ouder = nullptr);
    ~KaartBediening() override;

    void classBegin() override {}
    void componentComplete() override;

    Lijn lijn() const { return m_lijn; }
    void setLijn(const Lijn& lijn);
    bool opPanel() const { return m_opPanel; }
    void setOpPanel(bool opPanel);
    KaartDiensten* dienstenOfNull() const { return m_diensten; }
    void setDiensten(KaartDiensten* diensten);

    QString titel() const;
    QString subregel() const;
    bool nummerRegel() const;
    QString nummerTekst() const { return mooiNummer(m_lijn.nummer); }
    bool laden() const;
    QString pilLabel() const;
    QString pilTijd() const;
    QStringList knoppen() const { return m_knoppen; }
    bool opgenomen() const { return m_opgenomen; }
    QString bezig() const { return m_bezig ? beschrijving(*m_bezig) : QString(); }
    bool toegangNodig() const { return m_toegangNodig; }
    bool toegangHint() const { return m_toegangHint; }
    QString gekopieerd() const { return m_gekopieerd; }
    bool koppelBezig() const { return m_koppelBezig; }
    bool eigenPlek() const { return m_eigenPlek; }
    // The clock of the card's services.
    Klok& klok() const;

    // Fewer than two incoming lines ring.
    bool enigeInkomende() const;
    // The line's source offers the action now.
    bool kan(ElevateActie actie) const;

    // Sends "opnemen", "weigeren" or "ophangen" for this line.
    Q_INVOKABLE void bedien(const QString& actie);
    // Looks this line's caller up again.
    Q_INVOKABLE void zoekOpnieuw();
    // Closes the panel.
    Q_INVOKABLE void sluit();
    // Shows the label + " gekopieerd" for 1.4 s; a new label restarts the time.
    Q_INVOKABLE void flash(const QString& label);
    Q_INVOKABLE void kopieer(const QString& tekst, const QString& label);
    Q_INVOKABLE void kopieerNummer();
    Q_INVOKABLE void kopieerTip(const Tip& tip);
    Q_INVOKABLE void kopieerVeld(const Veld& veld);
    // Name, number, intent and summary of the last conversation.
    Q_INVOKABLE void kopieerSamenvatting();

    // The links of the card; only a card on the panel follows them.
    // A conversation's page (the dashboard when it has none).
    Q_INVOKABLE void openGesprek(const Gesprek& gesprek);
    // The last conversation's page, else the dashboard.
    Q_INVOKABLE void openLaatste();
    Q_INVOKABLE void openCrm();
    // Starts the sign-in to the service.
    Q_INVOKABLE void koppel();
    // Puts the panel back in its default place.
    Q_INVOKABLE void herstelPlek();

Q_SIGNALS:
    void lijnGewijzigd();
    void opPanelGewijzigd();
    void dienstenGewijzigd();
    void pilTijdGewijzigd();
    void knoppenGewijzigd();
    void opgenomenGewijzigd();
    void bezigGewijzigd();
    void toegangGewijzigd();
    void gekopieerdGewijzigd();
    void koppelBezigGewijzigd();
    void eigenPlekGewijzigd();

private:
    // Where this line's call actions go: one table serves what the card
    // offers and what a press does.
    struct Route {
        std::function<bool(ElevateActie)> biedt;
        // Carries the action out; false when it did not reach the softphone.
        std::function<bool(ElevateActie)> doe;
        // A failure here always means missing access.
        bool faaltOpToegang = false;
    };
    Route route() const;

    KaartDiensten& d() const;
    void volg(KaartDiensten& diensten);
    void werkBij();
    void volgTijd(bool andereKlok);
    void volgElevate();
    // A card given another line starts afresh.
    void begin();
    void zetToegangNodig(bool nodig);
    void zetGekopieerd(const QString& label);

    Lijn m_lijn;
    bool m_opPanel = false;
    QPointer<KaartDiensten> m_diensten;
    // Made from QML: set up once all its properties are in.
    bool m_compleet = false;
    QMetaObject::Connection m_volg;
    QStringList m_knoppen;
    bool m_opgenomen = false;
    std::optional<ElevateActie> m_bezig;
    bool m_toegangNodig = false;
    bool m_toegangHint = false;
    QString m_gekopieerd;
    bool m_koppelBezig = false;
    bool m_eigenPlek = false;
    Taak m_tikTaak;
    Taak m_elevateTaak;
    Taak m_bezigTaak;
    Taak m_toastTaak;
};
