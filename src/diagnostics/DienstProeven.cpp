/*
 * Runs the app's own service calls from a terminal and prints what comes back as plain lines. Two
 * of the probes start with a whole CallerLookup run, keep what its last reported state held, and
 * use the conversation found there for one more request; the third loads the stored secrets and
 * then asks the client to choose a lookup source. All three are coroutines: the client and clock
 * come in by reference and must outlive the task, while the texts are taken by value so that they
 * survive a suspension. Text from the service goes through ontsnapt or geciteerd before it is
 * printed.
 */
#include "diagnostics/DienstProeven.h"

#include "base/Klok.h"
#include "base/Log.h"
#include "diagnostics/AxGereedschap.h"
#include "service/CallerLookup.h"
#include "service/GespreksTips.h"
#include "service/VelmorClient.h"

#include <QJsonDocument>
#include <QLocale>

#include <algorithm>

namespace {

QString soortNaam(Tip::Soort soort)
{
    switch (soort) {
    case Tip::Soort::antwoord:
        return QStringLiteral("Antwoord");
    case Tip::Soort::info:
        return QStringLiteral("Info");
    case Tip::Soort::letOp:
        return QStringLiteral("Let op");
    }
    // Only a value with no case above ends up here; without a default the compiler can warn about
    // a kind that is missing.
    return {};
}

// Outside texts in brackets: each escaped, so that none can end the line.
QString geciteerdTussenHaken(const QStringList& teksten)
{
    QStringList veilig;
    veilig.reserve(teksten.size());
    for (const QString& t : teksten)
        veilig << ontsnapt(t);
    return Debug::tussenHaken(veilig);
}

// Gives the text unescaped, so the caller must escape it before printing. Objects and arrays
// become JSON on one line, and null stays distinct from a value that is absent, which gives a
// question mark.
QString platteTekst(const QJsonValue& waarde)
{
    switch (waarde.type()) {
    case QJsonValue::String:
        return waarde.toString();
    case QJsonValue::Double:
        // Up to fifteen significant digits: 0.1 stays 0.1, where seventeen would give
        // 0.10000000000000001.
        return QString::number(waarde.toDouble(), 'g', 15);
    case QJsonValue::Bool:
        return waarde.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(waarde.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(waarde.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("?");
}

QString statusTekst(const CallerProfile& profiel)
{
    if (const auto* fout = std::get_if<CallerProfile::Fout>(&profiel.status))
        return profiel.statusNaam() + QLatin1Char('(') + geciteerd(fout->melding) + QLatin1Char(')');
    return profiel.statusNaam();
}

} // namespace

namespace Debug {

QCoro::Task<int> tipsProef(VelmorClient& client, Klok& klok, QString nummer)
{
    QList<Gesprek> gesprekken;
    // The callback replaces the list at each reported state, so the last state counts once the run
    // is done. It writes into this coroutine's frame, which stays alive during the await.
    co_await CallerLookup::run(client, klok, nummer, std::nullopt,
                               [&gesprekken](const CallerProfile& profiel) { gesprekken = profiel.gesprekken; });
    if (gesprekken.isEmpty()) {
        print(QStringLiteral("[tips] geen gesprek gevonden"));
        co_return 1;
    }
    const Gesprek gesprek = gesprekken.constFirst();
    print(QStringLiteral("[tips] gesprek ") + ontsnapt(gesprek.id) + QStringLiteral(" (")
          + QLocale::system().toString(gesprek.begin.toLocalTime(), QLocale::ShortFormat) + QLatin1Char(')'));

    const GespreksTips::Antwoord antwoord = co_await GespreksTips::haal(client, gesprek.id, std::nullopt);
    if (const auto* tips = std::get_if<GespreksTips::Tips>(&antwoord)) {
        // arg() fills the literal before the rest is joined on, so a "%1" in the service's text is
        // not taken for a placeholder.
        print(QStringLiteral("[tips] %1 tips, tot=").arg(tips->tips.size())
              + ontsnapt(tips->tot.value_or(QStringLiteral("nil"))));
        for (const Tip& tip : tips->tips)
            print(QStringLiteral("  ") + soortNaam(tip.soort) + QStringLiteral(": ")
                  + ontsnapt(tip.vraag.value_or(QStringLiteral("-"))) + QStringLiteral(" — ") + ontsnapt(tip.tekst)
                  + QStringLiteral(" [") + ontsnapt(tip.bron.value_or(QString())) + QLatin1Char(']'));
    } else if (std::holds_alternative<GespreksTips::GeenToegang>(antwoord)) {
        print(QStringLiteral("[tips] geen toegang / niet gevonden"));
    } else if (std::holds_alternative<GespreksTips::BestaatNiet>(antwoord)) {
        print(QStringLiteral("[tips] tool bestaat niet: functie uit (uit=%1)")
                  .arg(GespreksTips::uit() ? QStringLiteral("true") : QStringLiteral("false")));
    } else {
        print(QStringLiteral("[tips] netwerk- of serverfout"));
    }
    co_return 0;
}

QCoro::Task<int> lookupLinkProef(VelmorClient& client, QString agent)
{
    // Awaited first, so that the sources are listed after the stored secrets have been loaded.
    co_await client.laadGeheimen();
    QStringList namen;
    for (const VelmorClient::LookupBron& bron : client.lookupBronnen())
        namen << bron.naam.value_or(QStringLiteral("token zonder naam"));
    print(QStringLiteral("[lookup-link] opgeslagen: ") + geciteerdTussenHaken(namen));

    const VelmorClient::LookupKeuze keuze = co_await client.kiesLookup(agent, QStringLiteral("?"));
    // The last branch takes what the two tests leave over: std::get throws when the variant holds
    // anything but Fout.
    if (const auto* klaar = std::get_if<VelmorClient::Klaar>(&keuze))
        print(QStringLiteral("[lookup-link] klaar: ") + ontsnapt(klaar->bron.naam.value_or(QStringLiteral("?")))
              + QStringLiteral(" (token aanwezig, %1 tekens)").arg(klaar->bron.token.size()));
    else if (const auto* niet = std::get_if<VelmorClient::NietBruikbaar>(&keuze))
        print(QStringLiteral("[lookup-link] niet bruikbaar: ") + ontsnapt(niet->tekst));
    else
        print(QStringLiteral("[lookup-link] fout: ") + ontsnapt(std::get<VelmorClient::Fout>(keuze).tekst));
    co_return 0;
}

QCoro::Task<int> lookupProef(VelmorClient& client, Klok& klok, QString nummer, qint64 begin)
{
    // `begin` must come from this same clock: 5000 at the start and 7340 now gives 2.34.
    const auto seconden = [&klok, begin] { return double(klok.monotoon() - begin) / 1000.0; };
    std::optional<QString> gesprekId;
    co_await CallerLookup::run(client, klok, nummer, std::nullopt, [&](const CallerProfile& profiel) {
        const auto laatste = profiel.laatste();
        // A state without a conversation clears an id kept from an earlier one, so the request
        // further down follows the last state.
        gesprekId = laatste ? std::optional(laatste->id) : std::nullopt;
        if (const QList<Veld> velden = profiel.alleVelden(); !velden.isEmpty()) {
            QStringList namen;
            // Only a field's source and key are listed, not its value.
            for (const Veld& veld : velden)
                namen << veld.bron + QLatin1Char(':') + veld.sleutel;
            print(QStringLiteral("[lookup] velden: ") + geciteerdTussenHaken(namen));
        }
        // Joined, not filled in with arg(): the service's message may hold "%5F".
        print(QStringLiteral("[lookup] ") + QString::number(seconden(), 'f', 2) + QStringLiteral("s status=")
              + statusTekst(profiel) + QStringLiteral(" gesprekken=") + QString::number(profiel.gesprekken.size())
              + QStringLiteral(" details=") + (profiel.details ? QStringLiteral("ja") : QStringLiteral("nee"))
              + QStringLiteral(" wacht=")
              + (profiel.samenvattingWachten ? QStringLiteral("ja") : QStringLiteral("nee")));
    });
    print(QStringLiteral("[lookup] klaar na %1s").arg(seconden(), 0, 'f', 2));
    print(QStringLiteral("[lookup] caller-lookup tokens: %1").arg(client.lookupTokens().size()));

    QJsonObject argumenten;
    // Without a conversation the request still goes out, with an empty id.
    argumenten.insert(QStringLiteral("gesprek_id"), gesprekId.value_or(QString()));
    const auto details = co_await client.tool(QStringLiteral("gesprek_details"), argumenten);
    const auto* antwoord = std::get_if<QJsonValue>(&details);
    // A failed call or an answer that is no object ends the probe here, still with status 0.
    if (!antwoord || !antwoord->isObject())
        co_return 0;
    const QJsonObject object = antwoord->toObject();
    const QJsonValue agent = object.value(QLatin1String("agent"));
    // toObject() on a plain value gives an empty object, so `naam` is then undefined and `agent`
    // itself is printed: both "Jan" and {"naam": "Jan"} give Jan.
    const QJsonValue naam = agent.toObject().value(QLatin1String("naam"));
    print(QStringLiteral("[lookup] agent: ")
          + ontsnapt(agent.isObject() && !naam.isUndefined() ? platteTekst(naam) : platteTekst(agent)));
    QStringList sleutels = object.value(QLatin1String("analyse")).toObject().keys();
    std::sort(sleutels.begin(), sleutels.end());
    print(QStringLiteral("[lookup] analyse-sleutels: ") + geciteerdTussenHaken(sleutels));
    co_return 0;
}

} // namespace Debug
