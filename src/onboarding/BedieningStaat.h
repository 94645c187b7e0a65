#pragma once

#include "onboarding/OnboardingDiensten.h"
#include "onboarding/SysteemRegel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class TelefonieStaat;

// The introduction's call control: the keys the card posts, whether the
// desktop lets the app press them (`toegang`) and whether Elevate's call
// hotkeys are on, with the rows, hint and footnote drawn from them. A
// preview has both.
class BedieningStaat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of OnboardingStaat")
    Q_PROPERTY(bool toegang READ toegang NOTIFY gewijzigd)
    Q_PROPERTY(bool sneltoetsen READ sneltoetsen NOTIFY gewijzigd)
    // The three keys (label, toets), the hotkey and access rows
    // (SysteemRegel::kaart), the hint while access is missing (empty
    // otherwise) and the footnote.
    Q_PROPERTY(QVariantList toetsen READ toetsenQml CONSTANT)
    Q_PROPERTY(QVariantList regels READ regelsQml NOTIFY gewijzigd)
    Q_PROPERTY(QString hint READ hint NOTIFY gewijzigd)
    Q_PROPERTY(QString voetnoot READ voetnoot NOTIFY gewijzigd)

public:
    static QList<std::pair<QString, QString>> toetsen();
    static QList<SysteemRegel> regels(bool toegang, bool sneltoetsen, const QString& elevateNaam);

    explicit BedieningStaat(QObject* ouder = nullptr);

    // Once: the services (a preview gets none); the Elevate name is the
    // phone system's.
    void begin(const OnboardingDiensten::Bronnen& bronnen, bool voorbeeld, TelefonieStaat& telefonie);

    bool toegang() const { return m_toegang; }
    bool sneltoetsen() const { return m_sneltoetsen; }
    // Both there: nothing left to do on the step.
    bool klaar() const { return m_toegang && m_sneltoetsen; }
    QVariantList toetsenQml() const;
    QVariantList regelsQml() const;
    QString hint() const;
    QString voetnoot() const;

    // One tick of the refresh: access and hotkeys read again.
    void ververs();

Q_SIGNALS:
    void gewijzigd();

private:
    QString elevateNaam() const;
    bool leesToegang() const;
    bool leesSneltoetsen() const;

    OnboardingDiensten::Bronnen m_b;
    bool m_voorbeeld = false;
    QPointer<TelefonieStaat> m_telefonie;
    bool m_toegang = false;
    bool m_sneltoetsen = false;
};
