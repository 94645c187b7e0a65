#pragma once

#include "onboarding/OnboardingDiensten.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Opstarten;

// The introduction's when-to-show step: for which calls the card shows,
// its look, and the launch switch (the windows' one Opstarten). Each choice
// is stored at once in the settings the card reads; a preview starts from
// the store it was given and keeps its choices to itself.
class TonenKeuzes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of OnboardingStaat")
    Q_PROPERTY(bool toonInkomend READ toonInkomend NOTIFY gewijzigd)
    Q_PROPERTY(bool toonUitgaand READ toonUitgaand NOTIFY gewijzigd)
    Q_PROPERTY(bool toonBijOvergaan READ toonBijOvergaan NOTIFY gewijzigd)
    Q_PROPERTY(QString weergave READ weergave NOTIFY gewijzigd)
    Q_PROPERTY(bool opstarten READ opstarten NOTIFY gewijzigd)

public:
    explicit TonenKeuzes(QObject* ouder = nullptr);
    ~TonenKeuzes() override;

    // Once: the services (a preview gets none but the store it starts from).
    void begin(const OnboardingDiensten::Bronnen& bronnen, bool voorbeeld);

    bool toonInkomend() const;
    bool toonUitgaand() const;
    bool toonBijOvergaan() const;
    QString weergave() const;
    bool opstarten() const;

    // A card or the checkbox ("toonInkomend", "toonUitgaand",
    // "toonBijOvergaan"); the checkbox keeps its value while incoming is off.
    Q_INVOKABLE void zetToon(const QString& sleutel, bool aan);
    Q_INVOKABLE void kiesWeergave(const QString& weergave);
    // The launch switch; the preview's only moves.
    Q_INVOKABLE void kiesOpstarten(bool aan);

Q_SIGNALS:
    void gewijzigd();

private:
    // The store written; null in a preview (and without one).
    Instellingen* m_instellingen = nullptr;
    bool m_inkomend = true;
    bool m_uitgaand = true;
    bool m_bijOvergaan = true;
    QString m_weergave = QStringLiteral("systeem");
    bool m_opstarten = false;
    std::unique_ptr<Opstarten> m_opstartenKeuze;
};
