/*
 * Holds the choices in one of two places, settled in begin: the shared objects when it keeps a
 * pointer to them, else its own members. Getters and setters test the same pointer, so a choice is
 * read back from where it was written. Changes made in those objects from elsewhere reach the view
 * too, because begin forwards their signals to gewijzigd.
 */
#include "onboarding/TonenKeuzes.h"

#include "base/Instellingen.h"
#include "theme/Opstarten.h"

TonenKeuzes::TonenKeuzes(QObject* ouder) : QObject(ouder) {}

// Defined here because the unique_ptr needs the full Opstarten to delete it, and the header only
// declares that class.
TonenKeuzes::~TonenKeuzes() = default;

void TonenKeuzes::begin(const OnboardingDiensten::Bronnen& b, bool voorbeeld)
{
    if (voorbeeld) {
        // It starts from the store it was given, and stores nothing.
        if (const Instellingen* instellingen = b.instellingen) {
            // Copies suffice: m_instellingen stays null on this path, so every later read and
            // write goes to these members.
            m_inkomend = instellingen->toonInkomend();
            m_uitgaand = instellingen->toonUitgaand();
            m_bijOvergaan = instellingen->toonBijOvergaan();
            m_weergave = instellingen->weergave();
        }
        Q_EMIT gewijzigd();
        return;
    }
    m_instellingen = b.instellingen;
    if (b.loginItem) {
        m_opstartenKeuze = std::make_unique<Opstarten>(*b.loginItem);
        connect(m_opstartenKeuze.get(), &Opstarten::aanGewijzigd, this, &TonenKeuzes::gewijzigd);
    }
    if (m_instellingen)
        connect(m_instellingen, &Instellingen::waardenGewijzigd, this, &TonenKeuzes::gewijzigd);
    Q_EMIT gewijzigd();
}

bool TonenKeuzes::toonInkomend() const { return m_instellingen ? m_instellingen->toonInkomend() : m_inkomend; }

bool TonenKeuzes::toonUitgaand() const { return m_instellingen ? m_instellingen->toonUitgaand() : m_uitgaand; }

bool TonenKeuzes::toonBijOvergaan() const { return m_instellingen ? m_instellingen->toonBijOvergaan() : m_bijOvergaan; }

QString TonenKeuzes::weergave() const { return m_instellingen ? m_instellingen->weergave() : m_weergave; }

bool TonenKeuzes::opstarten() const { return m_opstartenKeuze ? m_opstartenKeuze->aan() : m_opstarten; }

void TonenKeuzes::zetToon(const QString& sleutel, bool aan)
{
    // While incoming is off, its checkbox keeps its value.
    if (sleutel == QLatin1String("toonBijOvergaan") && !toonInkomend())
        return;
    Instellingen* instellingen = m_instellingen;
    // Both arms of ?: must be void, as the setter's call is, hence the cast around the assignment.
    if (sleutel == QLatin1String("toonInkomend"))
        instellingen ? instellingen->setToonInkomend(aan) : void(m_inkomend = aan);
    else if (sleutel == QLatin1String("toonUitgaand"))
        instellingen ? instellingen->setToonUitgaand(aan) : void(m_uitgaand = aan);
    else if (sleutel == QLatin1String("toonBijOvergaan"))
        instellingen ? instellingen->setToonBijOvergaan(aan) : void(m_bijOvergaan = aan);
    Q_EMIT gewijzigd();
}

void TonenKeuzes::kiesWeergave(const QString& weergave)
{
    if (m_instellingen)
        m_instellingen->setWeergave(weergave);
    else
        m_weergave = weergave;
    Q_EMIT gewijzigd();
}

void TonenKeuzes::kiesOpstarten(bool aan)
{
    // The preview's switch moves and registers nothing.
    if (!m_opstartenKeuze) {
        m_opstarten = aan;
        Q_EMIT gewijzigd();
        return;
    }
    // No signal is sent here: gewijzigd follows when Opstarten emits aanGewijzigd.
    m_opstartenKeuze->kies(aan);
}
