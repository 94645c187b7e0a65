#include "theme/Opstarten.h"

#include "base/Log.h"
#include "platform/LoginItem.h"

Opstarten::Opstarten(QObject* ouder) : Opstarten(LoginItem::systeem(), ouder) {}

Opstarten::Opstarten(LoginItem& item, QObject* ouder) : QObject(ouder), m_item(item), m_aan(item.aan()) {}

void Opstarten::setVoorbeeld(bool voorbeeld)
{
    if (voorbeeld == m_voorbeeld)
        return;
    m_voorbeeld = voorbeeld;
    Q_EMIT voorbeeldGewijzigd();
}

void Opstarten::kies(bool nieuw)
{
    if (nieuw == m_aan)
        return;
    zet(nieuw);
    if (m_voorbeeld)
        return;
    const LoginItem::Uitkomst uitkomst = nieuw ? m_item.registreer() : m_item.deregistreer();
    if (const auto* mislukt = std::get_if<LoginItem::Mislukt>(&uitkomst)) {
        print(nieuw ? "[app] Starten bij inloggen aanzetten lukte niet:"
                    : "[app] Starten bij inloggen uitzetten lukte niet:",
              mislukt->reden);
        zet(!nieuw);
    }
}

void Opstarten::herlees()
{
    if (m_item.aan() != m_aan)
        zet(!m_aan);
}

void Opstarten::zet(bool aan)
{
    m_aan = aan;
    Q_EMIT aanGewijzigd();
}
