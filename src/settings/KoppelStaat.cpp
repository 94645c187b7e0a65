#include "settings/KoppelStaat.h"

#include "base/Instellingen.h"
#include "service/SleutelOpslag.h"
#include "service/VelmorClient.h"
#include "service/VelmorOAuth.h"
#include "settings/InstellingDiensten.h"

KoppelStaat::KoppelStaat(QObject* ouder) : QObject(ouder) {}

KoppelStaat::~KoppelStaat() = default;

void KoppelStaat::setDiensten(InstellingDiensten* diensten)
{
    if (m_diensten || !diensten)
        return;
    m_diensten = diensten;
    const auto& b = diensten->bronnen();
    m_opslag = std::make_unique<SleutelOpslag>(*b.client);
    connect(m_opslag.get(), &SleutelOpslag::bezigGewijzigd, this, &KoppelStaat::gewijzigd);
    connect(m_opslag.get(), &SleutelOpslag::klaar, this, [this](bool gelukt) {
        if (gelukt)
            m_sleutel.clear();
        m_uitslag = m_opslag->fout().value_or(gekoppeldTekst);
        Q_EMIT gewijzigd();
    });
    connect(b.client, &VelmorClient::koppelingGewijzigd, this, &KoppelStaat::herlees);
    if (b.oauth)
        connect(b.oauth, &OAuthBron::koppelingGewijzigd, this, &KoppelStaat::herlees);
    if (VelmorOAuth* oauth = aanmelding()) {
        connect(oauth, &VelmorOAuth::bezigGewijzigd, this, &KoppelStaat::gewijzigd);
        connect(oauth, &VelmorOAuth::foutGewijzigd, this, &KoppelStaat::gewijzigd);
    }
    m_stand = stand();
    Q_EMIT dienstenGewijzigd();
    Q_EMIT gewijzigd();
}

VelmorOAuth* KoppelStaat::aanmelding() const
{
    return m_diensten ? qobject_cast<VelmorOAuth*>(m_diensten->bronnen().oauth) : nullptr;
}

int KoppelStaat::stand() const
{
    if (!m_diensten)
        return Los;
    const auto& b = m_diensten->bronnen();
    if (b.oauth && b.oauth->isGekoppeld())
        return Login;
    return b.instellingen->velmorHeeftMcpSleutel() ? Sleutel : Los;
}

void KoppelStaat::herlees()
{
    const int nu = stand();
    // A result under the key field belongs to the link it made: once the
    // link changes it says nothing true any more.
    if (nu != m_stand)
        m_uitslag.clear();
    m_stand = nu;
    Q_EMIT gewijzigd();
}

QString KoppelStaat::titel() const
{
    return stand() == Login ? QStringLiteral("Gekoppeld via login") : QStringLiteral("Gekoppeld met een MCP-sleutel");
}

QString KoppelStaat::sub() const
{
    return stand() == Login ? QStringLiteral("Je bent ingelogd met je eigen Velmor-account.")
                            : QStringLiteral("De sleutel staat in je sleutelbos.");
}

QString KoppelStaat::knop() const
{
    return stand() == Login ? QStringLiteral("Ontkoppel") : QStringLiteral("Verwijder de sleutel");
}

bool KoppelStaat::aanmeldBezig() const
{
    const VelmorOAuth* oauth = aanmelding();
    return oauth && oauth->bezig();
}

QString KoppelStaat::aanmeldFout() const
{
    const VelmorOAuth* oauth = aanmelding();
    return oauth ? oauth->fout() : QString();
}

void KoppelStaat::setSleutel(const QString& sleutel)
{
    if (sleutel == m_sleutel)
        return;
    m_sleutel = sleutel;
    Q_EMIT gewijzigd();
}

bool KoppelStaat::kanBewaren() const { return !sleutelBezig() && !m_sleutel.trimmed().isEmpty(); }

bool KoppelStaat::sleutelBezig() const { return m_opslag && m_opslag->bezig(); }

QString KoppelStaat::voorbeeld() const { return VelmorClient::mcpVoorvoegsel + QChar(0x2026); }

void KoppelStaat::koppel()
{
    if (VelmorOAuth* oauth = aanmelding())
        oauth->koppel();
}

void KoppelStaat::annuleer()
{
    if (VelmorOAuth* oauth = aanmelding())
        oauth->annuleer();
}

void KoppelStaat::ontkoppel()
{
    if (!m_diensten)
        return;
    const auto& b = m_diensten->bronnen();
    if (b.oauth && b.oauth->isGekoppeld()) {
        if (VelmorOAuth* oauth = aanmelding())
            oauth->ontkoppel();
        return;
    }
    // The flag drops at once; the vault follows.
    b.client->setMcpSleutel(std::nullopt);
}

void KoppelStaat::bewaar()
{
    if (m_opslag)
        m_opslag->bewaar(m_sleutel);
}
