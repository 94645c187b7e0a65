#pragma once

#include "settings/InstellingDeel.h"
#include "settings/InstellingDiensten.h"
#include "sources/ElevateLogLezer.h"
#include "theme/Opstarten.h"
#include "theme/Toon.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class BronToegang;

// The settings window's one state: the section shown, the attention dots,
// the sidebar's footer and everything the telephony section says. It reads
// its services' published state as it changes, and what publishes nothing
// (access, Elevate's settings files, the installed apps, the login item)
// every 2 s while the window shows, and at once when it is shown again.
//
//     InstellingStaat { id: staat; diensten: venster.diensten; zichtbaar: venster.visible }
class InstellingStaat : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The services to read; null means the app's own.
    Q_PROPERTY(InstellingDiensten* diensten READ diensten WRITE setDiensten NOTIFY dienstenGewijzigd)
    Q_PROPERTY(int deel READ deel WRITE setDeel NOTIFY deelGewijzigd)
    // The window shows: only then the re-check runs.
    Q_PROPERTY(bool zichtbaar READ zichtbaar WRITE setZichtbaar NOTIFY zichtbaarGewijzigd)
    Q_PROPERTY(Opstarten* opstarten READ opstarten NOTIFY dienstenGewijzigd)

    // One Bool per section, in sidebar order: its row shows the dot.
    Q_PROPERTY(QVariantList aandachten READ aandachtLijst NOTIFY standGewijzigd)
    Q_PROPERTY(bool toegang READ toegang NOTIFY standGewijzigd)
    Q_PROPERTY(bool toegankelijk READ toegankelijk NOTIFY standGewijzigd)
    Q_PROPERTY(bool toetsen READ toetsen NOTIFY standGewijzigd)
    Q_PROPERTY(bool heeftSleutel READ heeftSleutel NOTIFY standGewijzigd)
    // The sidebar's footer: the download button's label (empty: no button)
    // and the version line.
    Q_PROPERTY(QString downloadTekst READ downloadTekst NOTIFY standGewijzigd)
    Q_PROPERTY(QString versieRegel READ versieRegel NOTIFY standGewijzigd)

    // The telephony section: the sources card's rows, each a map of "icoon",
    // "titel", "sub" and "status"; the call-control card's status; the note
    // (empty: none); the footer line (empty: none). A status is a map of
    // "soort" ("badge", "stil" or "toegang", the access button), "tekst"
    // and "toon".
    Q_PROPERTY(QVariantList bronRijen READ bronRijenLijst NOTIFY standGewijzigd)
    Q_PROPERTY(QVariantMap bediening READ bedieningMap NOTIFY standGewijzigd)
    Q_PROPERTY(QString notitie READ notitie NOTIFY standGewijzigd)
    Q_PROPERTY(QString laatsteGesprek READ laatsteGesprek NOTIFY standGewijzigd)

public:
    static constexpr std::chrono::milliseconds tikInterval{2000};

    struct Status {
        enum class Soort { badge, stil, toegang };
        Soort soort = Soort::stil;
        QString tekst;
        Toon::Waarde toon = Toon::neutraal;
        bool operator==(const Status&) const = default;
    };
    struct Rij {
        QString icoon;
        QString titel;
        QString sub;
        Status status;
        bool operator==(const Rij&) const = default;
    };

    explicit InstellingStaat(QObject* ouder = nullptr);
    explicit InstellingStaat(InstellingDiensten& diensten, QObject* ouder = nullptr);
    ~InstellingStaat() override;

    void classBegin() override {}
    void componentComplete() override;

    InstellingDiensten* diensten() const { return m_diensten; }
    void setDiensten(InstellingDiensten* diensten);
    int deel() const { return m_deel; }
    // One of the six sections; anything else is ignored.
    void setDeel(int deel);
    bool zichtbaar() const { return m_zichtbaar; }
    void setZichtbaar(bool zichtbaar);
    Opstarten* opstarten() const { return m_opstarten.get(); }

    // The sidebar row of the section shows the attention dot.
    Q_INVOKABLE bool aandacht(int deel) const;
    // Every present source has the access it needs.
    bool toegang() const { return m_stand.toegang; }
    bool toegankelijk() const;
    bool toetsen() const;
    bool heeftSleutel() const { return m_stand.heeftSleutel; }
    QString downloadTekst() const { return m_stand.downloadTekst; }
    QString versieRegel() const { return m_stand.versieRegel; }
    QString elevateNaam() const { return m_stand.elevateNaam; }
    const QList<Rij>& bronRijen() const { return m_stand.rijen; }
    const Status& bedieningStatus() const { return m_stand.bediening; }
    QString notitie() const { return m_stand.notitie; }
    QString laatsteGesprek() const { return m_stand.laatsteGesprek; }

    // One re-check: access, Elevate's settings files, the installed apps and
    // the login item.
    void tik();
    Q_INVOKABLE void openDownload();
    // Asks for the access Elevate's call control uses.
    Q_INVOKABLE void vraagToegang();

Q_SIGNALS:
    void dienstenGewijzigd();
    void deelGewijzigd();
    void zichtbaarGewijzigd();
    void standGewijzigd();
    // A re-check ran: the sections read again what publishes nothing.
    void getikt();

private:
    struct Gelezen {
        bool sneltoetsenAan = false;
        bool xelionGeinstalleerd = false;
        bool teamsGeinstalleerd = false;
        bool elevateAanwezig = false;
        QString elevateNaam;
    };
    struct Stand {
        bool toegang = true;
        bool heeftSleutel = false;
        QList<bool> aandacht;
        QString downloadTekst;
        QString versieRegel;
        QString elevateNaam;
        QList<Rij> rijen;
        Status bediening;
        QString notitie;
        QString laatsteGesprek;
        bool toegankelijk = false;
        bool toetsen = false;
        bool operator==(const Stand&) const = default;
    };

    void verbind();
    void leesApps();
    void herbereken();
    Stand bereken() const;
    void plan();
    ElevateLogLezer::Status elevateStatus() const;
    QVariantList aandachtLijst() const;
    QVariantList bronRijenLijst() const;
    QVariantMap bedieningMap() const;

    QPointer<InstellingDiensten> m_diensten;
    bool m_verbonden = false;
    int m_deel = InstellingDeel::telefonie;
    bool m_zichtbaar = false;
    quint64 m_tik = 0;
    std::unique_ptr<BronToegang> m_toegang;
    std::unique_ptr<Opstarten> m_opstarten;
    Gelezen m_gelezen;
    Stand m_stand;
};
