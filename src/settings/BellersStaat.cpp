#include "settings/BellersStaat.h"

#include "service/VelmorClient.h"
#include "settings/InstellingDiensten.h"

#include <QFontDatabase>
#include <QVariantMap>

BellersStaat::BellersStaat(QObject* ouder) : QObject(ouder) {}

void BellersStaat::setDiensten(InstellingDiensten* diensten)
{
    if (m_diensten || !diensten)
        return;
    m_diensten = diensten;
    VelmorClient* client = diensten->bronnen().client;
    connect(client, &VelmorClient::bronnenGewijzigd, this, &BellersStaat::gewijzigd);
    connect(client, &VelmorClient::koppelingGewijzigd, this, &BellersStaat::gewijzigd);
    // The stored list is read once per process; until then there is nothing to show or change.
    client->laadGeheimen();
    Q_EMIT dienstenGewijzigd();
    Q_EMIT gewijzigd();
}

QVariantList BellersStaat::bronnen() const
{
    QVariantList rijen;
    if (!m_diensten)
        return rijen;
    for (const VelmorClient::LookupBron& bron : m_diensten->bronnen().client->lookupBronnen()) {
        const bool genoemd = bron.naam.has_value() && !bron.naam->isEmpty();
        rijen.append(QVariantMap{
            {QStringLiteral("naam"), genoemd ? *bron.naam : QString()},
            {QStringLiteral("kort"), genoemd ? QString() : kort(bron.token)},
            {QStringLiteral("icoon"), genoemd ? QStringLiteral("person.wave.2") : QStringLiteral("key.horizontal")}});
    }
    return rijen;
}

bool BellersStaat::gekoppeld() const { return m_diensten && m_diensten->bronnen().client->isGekoppeld(); }

void BellersStaat::setNieuwToken(const QString& tekst)
{
    if (tekst == m_nieuwToken)
        return;
    m_nieuwToken = tekst;
    Q_EMIT gewijzigd();
}

bool BellersStaat::kanToevoegen() const { return VelmorClient::plakToken(m_nieuwToken).has_value(); }

QString BellersStaat::vasteLetter() { return QFontDatabase::systemFont(QFontDatabase::FixedFont).family(); }

QString BellersStaat::kort(const QString& token) { return token.left(6) + QChar(0x2026) + token.right(4); }

void BellersStaat::voegToe()
{
    if (m_diensten && m_diensten->bronnen().client->voegTokenToe(m_nieuwToken))
        setNieuwToken(QString());
}

void BellersStaat::verwijder(int rij)
{
    if (!m_diensten)
        return;
    VelmorClient* client = m_diensten->bronnen().client;
    if (rij >= 0 && rij < client->lookupBronnen().size())
        client->verwijderBron(client->lookupBronnen().at(rij));
}
