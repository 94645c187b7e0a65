// What a service text of megabytes costs on its way to the card: a
// conversation's summary read as the card reads it (cut to a paragraph,
// that part scrubbed of credentials), and a failure's text as the client
// reads it. A plain text beside the shapes that make the scrub look
// further: a credential's shape that runs on, the key repeated without a
// break, held tokens packed one after the other, escapes throughout.
#include "base/Geheimen.h"
#include "service/GesprekData.h"
#include "service/VelmorClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype vijfMB = 5 * 1024 * 1024;

const QString sleutel = QStringLiteral("vlm_live_a1B2c3D4e5F6g7H8i9J0");
const QString token = QStringLiteral("crm-bron-0123456789abcdef");

QString escaped(const QString& tekst)
{
    QString uit;
    for (const char c : tekst.toUtf8())
        uit += QLatin1Char('%') + QString::fromLatin1(QByteArray(1, c).toHex());
    return uit;
}

QString herhaald(const QString& stuk, qsizetype lengte) { return stuk.repeated(lengte / stuk.size() + 1).left(lengte); }

QString tekstVan(int soort)
{
    switch (soort) {
    case 0:
        return herhaald(QStringLiteral("De klant belt over de factuur van maart. "), vijfMB);
    case 1:
        return QStringLiteral("Zie vlm_live_") + QString(vijfMB, QLatin1Char('k'));
    case 2:
        return QStringLiteral("Zie ") + herhaald(sleutel, vijfMB);
    case 3:
        return herhaald(token, vijfMB);
    case 4:
        return QStringLiteral("Zie ") + herhaald(escaped(sleutel), vijfMB);
    }
    return {};
}

const char* const namen[] = {"plain", "key shape running on", "key repeated", "tokens packed", "key escaped, repeated"};

void houd()
{
    Geheimen::onthoud(sleutel);
    Geheimen::onthoud(token);
}

} // namespace

// Gesprek::lees of a conversation whose summary is the text.
static void samenvattingLezen(benchmark::State& state)
{
    houd();
    const QJsonValue gesprek(QJsonObject{{QStringLiteral("id"), QStringLiteral("g1")},
                                         {QStringLiteral("nummer"), QStringLiteral("+31612345678")},
                                         {QStringLiteral("samenvatting"), tekstVan(int(state.range(0)))}});
    for (auto _ : state)
        benchmark::DoNotOptimize(Gesprek::lees(gesprek));
    state.SetLabel(namen[state.range(0)]);
}
BENCHMARK(samenvattingLezen)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A 500 whose error text is the text, read as the client reads it (on a
// thread of the pool, past 256 KB).
static void foutLezen(benchmark::State& state)
{
    houd();
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("error"), tekstVan(int(state.range(0)))}}).toJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(VelmorClient::leesToolAntwoord(500, body));
    state.SetLabel(namen[state.range(0)]);
}
BENCHMARK(foutLezen)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The shown part alone, the scrub's own cost.
static void getoondDeel(benchmark::State& state)
{
    houd();
    const QString tekst = tekstVan(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Geheimen::schoon(tekst, 2008));
    state.SetLabel(namen[state.range(0)]);
}
BENCHMARK(getoondDeel)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
