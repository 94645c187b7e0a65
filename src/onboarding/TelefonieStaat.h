#pragma once

#include "base/Taak.h"
#include "onboarding/OnboardingDiensten.h"
#include "onboarding/SysteemRegel.h"
#include "sources/TelefonieDetectie.h"
#include "sources/VensterBron.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

// The introduction's phone system: the softphone found (first after a short
// search while its step shows), the three watchers, and the blocks, the
// footnote and the done step's line drawn from them. A preview holds a
// running Elevate UC and reaches nothing.
class TelefonieStaat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of OnboardingStaat")
    Q_PROPERTY(bool zoekt READ zoekt NOTIFY gewijzigd)
    Q_PROPERTY(QString elevateNaam READ elevateNaam NOTIFY gewijzigd)
    // The blocks (SysteemBlok::kaart) and the footnote.
    Q_PROPERTY(QVariantList blokken READ blokkenQml NOTIFY gewijzigd)
    Q_PROPERTY(QString voetnoot READ voetnootQml NOTIFY gewijzigd)
    Q_PROPERTY(QString detectieTekst READ detectieTekstQml NOTIFY gewijzigd)

public:
    // What the step is drawn from.
    struct Stand {
        TelefonieDetectie detectie = TelefonieDetectie::Zoekt{};
        QString elevateNaam;
        bool xelionAanwezig = false;
        VensterBron::Status xelion = VensterBron::Status::geenApp;
        VensterBron::Status driecx = VensterBron::Status::geenApp;
        VensterBron::Status teams = VensterBron::Status::geenApp;
        bool voorbeeld = false;

        // A watcher listens (a preview counts none).
        bool luistert() const;
    };
    static QList<SysteemBlok> blokken(const Stand& stand);
    static QString voetnoot(const Stand& stand);
    static QString detectieTekst(const Stand& stand);

    static constexpr std::chrono::milliseconds zoekTijd{1400};

    explicit TelefonieStaat(QObject* ouder = nullptr);

    // Once: the services (a preview gets none) and the clock of the search.
    void begin(const OnboardingDiensten::Bronnen& bronnen, bool voorbeeld, Klok& klok);

    bool zoekt() const { return std::holds_alternative<TelefonieDetectie::Zoekt>(m_detectie); }
    const TelefonieDetectie& detectie() const { return m_detectie; }
    QString elevateNaam() const { return m_elevateNaam; }
    Stand stand() const;
    QVariantList blokkenQml() const;
    QString voetnootQml() const { return voetnoot(stand()); }
    QString detectieTekstQml() const { return detectieTekst(stand()); }

    // Its step shows (or not): a search still open runs until it ends in a
    // detection; leaving cuts it short.
    void bijStap(bool hier);
    // One tick of the refresh: detection (once searched), the Elevate name
    // and Xelion's install read again.
    void ververs();

Q_SIGNALS:
    void gewijzigd();

private:
    QCoro::Task<> zoek(Token token);
    TelefonieDetectie detecteer() const;
    QString leesElevateNaam() const;
    bool leesXelionGeinstalleerd() const;

    OnboardingDiensten::Bronnen m_b;
    bool m_voorbeeld = false;
    // Guarded: a test's clock may go before the view that used it.
    QPointer<Klok> m_klok;
    TelefonieDetectie m_detectie = TelefonieDetectie::Zoekt{};
    QString m_elevateNaam;
    bool m_xelionGeinstalleerd = false;
    Taak m_zoeken;
};
