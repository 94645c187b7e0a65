#include "service/DienstKoppeling.h"

#include "base/Instellingen.h"
#include "service/OAuthBron.h"
#include "service/SleutelOpslag.h"
#include "service/VelmorClient.h"
#include "service/VelmorOAuth.h"

DienstKoppeling::DienstKoppeling(QObject* ouder) : QObject(ouder) {}

DienstKoppeling::~DienstKoppeling() = default;

void DienstKoppeling::verbind(VelmorClient& client, OAuthBron* oauth, Instellingen& instellingen)
{
    if (m_client)
        return;
    m_client = &client;
    m_oauth = oauth;
    m_instellingen = &instellingen;
    m_opslag = std::make_unique<SleutelOpslag>(client);
    connect(m_opslag.get(), &SleutelOpslag::bezigGewijzigd, this, &DienstKoppeling::gewijzigd);
    connect(m_opslag.get(), &SleutelOpslag::klaar, this, [this](bool gelukt) {
        if (gelukt)
            m_sleutel.clear();
        m_uitslag = m_opslag->fout().value_or(gekoppeldTekst);
        Q_EMIT gewijzigd();
        Q_EMIT bewaard(gelukt);
    });
    connect(&client, &VelmorClient::koppelingGewijzigd, this, &DienstKoppeling::herlees);
    if (oauth)
        connect(oauth, &OAuthBron::koppelingGewijzigd, this, &DienstKoppeling::herlees);
    if (VelmorOAuth* aanmelding = this->aanmelding()) {
        connect(aanmelding, &VelmorOAuth::bezigGewijzigd, this, &DienstKoppeling::gewijzigd);
        connect(aanmelding, &VelmorOAuth::foutGewijzigd, this, &DienstKoppeling::gewijzigd);
    }
    m_stand = stand();
    Q_EMIT gewijzigd();
}

VelmorOAuth* DienstKoppeling::aanmelding() const { return qobject_cast<VelmorOAuth*>(m_oauth.data()); }

int DienstKoppeling::stand() const
{
    if (!m_client || !m_instellingen)
        return Los;
    if (m_oauth && m_oauth->isGekoppeld())
        return Login;
    return m_instellingen->velmorHeeftMcpSleutel() ? Sleutel : Los;
}

void DienstKoppeling::herlees()
{
    const int nu = stand();
    // A result under the key field belongs to the link it made: once the
    // link changes it says nothing true any more.
    if (nu != m_stand)
        m_uitslag.clear();
    m_stand = nu;
    Q_EMIT gewijzigd();
}

QString DienstKoppeling::titel() const
{
    return stand() == Login ? QStringLiteral("Gekoppeld via login") : QStringLiteral("Gekoppeld met een MCP-sleutel");
}

QString DienstKoppeling::sub() const
{
    return stand() == Login ? QStringLiteral("Je bent ingelogd met je eigen Velmor-account.")
                            : QStringLiteral("De sleutel staat in je sleutelbos.");
}

QString DienstKoppeling::knop() const
{
    return stand() == Login ? QStringLiteral("Ontkoppel") : QStringLiteral("Verwijder de sleutel");
}

bool DienstKoppeling::aanmeldBezig() const
{
    const VelmorOAuth* oauth = aanmelding();
    return oauth && oauth->bezig();
}

QString DienstKoppeling::aanmeldFout() const
{
    const VelmorOAuth* oauth = aanmelding();
    return oauth ? oauth->fout() : QString();
}

void DienstKoppeling::setSleutel(const QString& sleutel)
{
    if (sleutel == m_sleutel)
        return;
    m_sleutel = sleutel;
    Q_EMIT gewijzigd();
}

bool DienstKoppeling::kanBewaren() const { return !sleutelBezig() && !m_sleutel.trimmed().isEmpty(); }

bool DienstKoppeling::sleutelBezig() const { return m_opslag && m_opslag->bezig(); }

QString DienstKoppeling::sleutelFout() const { return m_opslag ? m_opslag->fout().value_or(QString()) : QString(); }

QString DienstKoppeling::voorbeeld() const { return VelmorClient::mcpVoorvoegsel + QChar(0x2026); }

void DienstKoppeling::koppel()
{
    if (VelmorOAuth* oauth = aanmelding())
        oauth->koppel();
}

void DienstKoppeling::annuleer()
{
    if (VelmorOAuth* oauth = aanmelding())
        oauth->annuleer();
}

void DienstKoppeling::ontkoppel()
{
    if (!m_client)
        return;
    if (m_oauth && m_oauth->isGekoppeld()) {
        if (VelmorOAuth* oauth = aanmelding())
            oauth->ontkoppel();
        return;
    }
    // The flag drops at once; the vault follows.
    m_client->setMcpSleutel(std::nullopt);
}

bool DienstKoppeling::bewaar() { return m_opslag && m_opslag->bewaar(m_sleutel); }
