#include "service/GespreksTips.h"

#include "base/Log.h"
#include "service/VelmorClient.h"

#include <QJsonArray>
#include <QJsonObject>

#include <atomic>

namespace {

std::atomic_bool tipsUit{false};

// Enough to recognise the error by; more would let the service fill the log.
constexpr qsizetype maxFoutTekst = 300;

// The service's own text on one log line of ours: escaped as every outside
// text in the log is (without the quotes), and cut short.
QString alsLogTekst(const QString& tekst)
{
    QString kort = tekst;
    if (kort.size() > maxFoutTekst) {
        qsizetype lengte = maxFoutTekst;
        if (kort.at(lengte - 1).isHighSurrogate())
            --lengte;
        kort = kort.left(lengte) + QChar(0x2026);
    }
    return ontsnapt(kort);
}

} // namespace

namespace GespreksTips {

bool uit() { return tipsUit.load(); }
void zetUit() { tipsUit.store(true); }

Tips leesTips(const QJsonValue& antwoord)
{
    const QJsonObject object = antwoord.toObject();
    Tips uit;
    for (const QJsonValue& v : objectenLijst(object.value(QLatin1String("tips"))).value_or(QJsonArray()))
        if (auto tip = Tip::lees(v))
            uit.tips.append(*tip);
    if (const QJsonValue tot = object.value(QLatin1String("tot")); tot.isString())
        uit.tot = tot.toString();
    return uit;
}

QCoro::Task<Antwoord> haal(VelmorClient& client, QString gesprek, std::optional<QString> sinds, Token token)
{
    QJsonObject argumenten{{QStringLiteral("gesprek_id"), gesprek}};
    if (sinds)
        argumenten.insert(QStringLiteral("sinds"), *sinds);
    auto vragen = client.tool(QStringLiteral("gesprek_tips"), argumenten, token);
    const VelmorClient::Uitkomst<QJsonValue> uitkomst = co_await vragen;

    // A failure that arrives after the cancel is the cancel's, and says nothing.
    if (std::holds_alternative<VelmorClient::Geannuleerd>(uitkomst) || geannuleerd(token))
        co_return Mislukt{};
    const auto* fout = std::get_if<VelmorClient::Fout>(&uitkomst);
    if (!fout)
        co_return leesTips(std::get<QJsonValue>(uitkomst));

    if (fout->tekst.contains(QLatin1String("niet gevonden of geen toegang"), Qt::CaseInsensitive))
        co_return GeenToegang{};
    // Only a missing tool: other errors may name the tool for their own reasons.
    if (VelmorClient::isOnbekendeTool(fout->tekst)) {
        zetUit();
        print("[tips] gesprek_tips bestaat niet op deze Velmor: uit tot herstart");
        co_return BestaatNiet{};
    }
    print(QStringLiteral("[tips] fout: ") + alsLogTekst(fout->tekst));
    co_return Mislukt{};
}

QCoro::Task<Antwoord> haal(QString gesprek, std::optional<QString> sinds, Token token)
{
    return haal(VelmorClient::shared(), std::move(gesprek), std::move(sinds), std::move(token));
}

} // namespace GespreksTips
