#pragma once

#include "base/Taak.h"
#include "calls/Lijn.h"
#include "card/KaartRegels.h"
#include "card/TipLijst.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class KaartBediening;
class Klok;

// What the sections under a card's header show for its line and its
// fold-out flags: the tips, the last conversation, the fields, the earlier
// contact, the transcript, the notice and the footer. Each group tells of a
// change only when its content changed, so a new profile redraws only what
// it changed. The clock and the services come from the card's KaartBediening.
class KaartInhoud : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Lijn lijn READ lijn WRITE setLijn NOTIFY lijnGewijzigd)
    Q_PROPERTY(KaartBediening* bediening READ bediening WRITE setBediening NOTIFY bedieningGewijzigd)
    Q_PROPERTY(bool alleTips READ alleTips WRITE setAlleTips NOTIFY alleTipsGewijzigd)
    Q_PROPERTY(bool alleVelden READ alleVelden WRITE setAlleVelden NOTIFY alleVeldenGewijzigd)
    Q_PROPERTY(bool toonTranscript READ toonTranscript WRITE setToonTranscript NOTIFY toonTranscriptGewijzigd)

    Q_PROPERTY(TipLijst* tips READ tipLijst CONSTANT)
    Q_PROPERTY(bool heeftTips READ heeftTips NOTIFY tipsGewijzigd)
    Q_PROPERTY(QString tipsLink READ tipsLink NOTIFY tipsGewijzigd)

    // The last conversation (a gesprek), or undefined.
    Q_PROPERTY(QVariant laatste READ qmlLaatste NOTIFY aiGewijzigd)
    Q_PROPERTY(bool samenvattingWachten READ samenvattingWachten NOTIFY aiGewijzigd)
    Q_PROPERTY(QString aiKop READ aiKop NOTIFY aiGewijzigd)
    Q_PROPERTY(QString aiTijd READ aiTijd NOTIFY aiTijdGewijzigd)
    Q_PROPERTY(QVariantList badges READ qmlBadges NOTIFY aiGewijzigd)
    Q_PROPERTY(QStringList citaten READ citaten NOTIFY aiGewijzigd)

    Q_PROPERTY(QVariantList velden READ qmlVelden NOTIFY veldenGewijzigd)
    Q_PROPERTY(QString veldenRechts READ veldenRechts NOTIFY veldenGewijzigd)
    Q_PROPERTY(QString veldenLink READ veldenLink NOTIFY veldenGewijzigd)

    Q_PROPERTY(QVariantList eerder READ qmlEerder NOTIFY eerderGewijzigd)
    Q_PROPERTY(QString eerderRechts READ eerderRechts NOTIFY eerderGewijzigd)

    Q_PROPERTY(QVariantList beurten READ qmlBeurten NOTIFY beurtenGewijzigd)
    Q_PROPERTY(int transcriptHoogte READ transcriptHoogte NOTIFY beurtenGewijzigd)

    // "", "nietsGevonden", "koppel" or "fout".
    Q_PROPERTY(QString melding READ meldingNaam NOTIFY meldingGewijzigd)
    Q_PROPERTY(QString meldingTekst READ meldingTekst NOTIFY meldingGewijzigd)

    // "Open in Velmor" (the last conversation's page) rather than the dashboard.
    Q_PROPERTY(bool openGesprek READ openGesprek NOTIFY voetGewijzigd)
    // The CRM button's help text; empty: no CRM button.
    Q_PROPERTY(QString crmHulp READ crmHulp NOTIFY voetGewijzigd)
    Q_PROPERTY(bool kopieerbaar READ kopieerbaar NOTIFY voetGewijzigd)

    // The spring of the change that is playing out (the line's profile, its
    // state, its tips, a fold-out): how the sections move aside for it.
    Q_PROPERTY(int veerDuur READ veerDuur NOTIFY veerGewijzigd)
    Q_PROPERTY(QVariantList veerCurve READ veerCurve NOTIFY veerGewijzigd)

public:
    struct Vering {
        qreal respons = 0; // seconds; 0: no animation
        qreal demping = 1;
        bool operator==(const Vering&) const = default;
    };
    static constexpr Vering veerProfiel{0.4, 0.85};
    static constexpr Vering veerStaat{0.35, 0.85};
    static constexpr Vering veerTips{0.5, 0.88};
    static constexpr Vering veerUitvouwen{0.35, 0.9};

    explicit KaartInhoud(QObject* ouder = nullptr);
    explicit KaartInhoud(KaartBediening& bediening, QObject* ouder = nullptr);
    ~KaartInhoud() override;

    void classBegin() override {}
    void componentComplete() override;

    Lijn lijn() const { return m_lijn; }
    void setLijn(const Lijn& lijn);
    KaartBediening* bediening() const { return m_bediening; }
    void setBediening(KaartBediening* bediening);
    bool alleTips() const { return m_alleTips; }
    void setAlleTips(bool alle);
    bool alleVelden() const { return m_alleVelden; }
    void setAlleVelden(bool alle);
    bool toonTranscript() const { return m_toonTranscript; }
    void setToonTranscript(bool toon);

    TipLijst* tipLijst() { return &m_tips; }
    QString tipsLink() const;
    QString aiKop() const { return m_aiKop; }
    QString aiTijd() const { return m_aiTijd; }
    bool heeftTips() const { return !m_lijn.tips.isEmpty(); }
    std::optional<Gesprek> laatste() const { return m_laatste; }
    bool samenvattingWachten() const { return m_samenvattingWachten; }
    QList<KaartBadge> badges() const { return m_badges; }
    QStringList citaten() const { return m_citaten; }
    // The fields worth a tile, all of them; velden() shows the first four
    // while folded.
    QList<Veld> alleGegevens() const { return m_velden; }
    QList<Veld> velden() const;
    QString veldenRechts() const { return m_veldenRechts; }
    QString veldenLink() const;
    QList<Gesprek> eerder() const { return m_eerder; }
    QString eerderRechts() const { return m_eerderRechts; }
    QList<Beurt> beurten() const { return m_beurten; }
    int transcriptHoogte() const { return KaartRegels::transcriptHoogte(int(m_beurten.size())); }
    KaartRegels::Melding melding() const { return m_melding; }
    QString meldingNaam() const;
    QString meldingTekst() const { return m_meldingTekst; }
    bool openGesprek() const { return m_openGesprek; }
    QString crmHulp() const { return m_crmHulp; }
    bool kopieerbaar() const { return m_kopieerbaar; }
    Vering veer() const { return m_veer; }
    int veerDuur() const;
    QVariantList veerCurve() const;

Q_SIGNALS:
    void lijnGewijzigd();
    void bedieningGewijzigd();
    void alleTipsGewijzigd();
    void alleVeldenGewijzigd();
    void toonTranscriptGewijzigd();
    void tipsGewijzigd();
    void aiGewijzigd();
    void aiTijdGewijzigd();
    void veldenGewijzigd();
    void eerderGewijzigd();
    void beurtenGewijzigd();
    void meldingGewijzigd();
    void voetGewijzigd();
    void veerGewijzigd();

private:
    QVariant qmlLaatste() const { return m_laatste ? QVariant::fromValue(*m_laatste) : QVariant(); }
    QVariantList qmlBadges() const;
    QVariantList qmlVelden() const;
    QVariantList qmlEerder() const;
    QVariantList qmlBeurten() const;

    Klok& klok() const;
    void werkBij();
    void werkAiTijdBij();
    void volgAiTijd();
    // Services (and their clock) came or changed: every text anew.
    void opnieuw();
    void zetVeer(Vering veer);

    Lijn m_lijn;
    QPointer<KaartBediening> m_bediening;
    QMetaObject::Connection m_dienstenVolg;
    bool m_compleet = false;
    bool m_alleTips = false;
    bool m_alleVelden = false;
    bool m_toonTranscript = false;

    TipLijst m_tips{KaartRegels::tipsKort};
    std::optional<Gesprek> m_laatste;
    bool m_samenvattingWachten = false;
    QString m_aiKop;
    QString m_aiTijd;
    QList<KaartBadge> m_badges;
    QStringList m_citaten;
    QList<Veld> m_velden;
    QString m_veldenRechts;
    QList<Gesprek> m_eerder;
    QString m_eerderRechts;
    QList<Beurt> m_beurten;
    KaartRegels::Melding m_melding = KaartRegels::Melding::geen;
    QString m_meldingTekst;
    bool m_openGesprek = false;
    QString m_crmHulp;
    bool m_kopieerbaar = false;
    Vering m_veer;
    Taak m_tijdTaak;
};
