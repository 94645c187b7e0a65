// How long a ringing line waits for what the service knows: from the
// coordinator's lookup to the first profile with the caller's conversations,
// and to the finished profile with its CRM fields. The stand-in answers every
// request after 50 ms; the caller is on the first page; one CRM source.
//
// Each repetition is one lookup; the aggregates give the median and p95 of
// the time to the finished profile (the manual time) and of "gesprekken_ms".
//
// lusBijStilleDienst: the same lookup against a service that takes every
// request and never answers. A timer due every 10 ms notes how late it runs,
// from the ring until the card shows the lookup's failure; "langste_ms" is the
// longest delay of the event loop in that time. Beside it, for comparison,
// the same loop for 20 s with nothing to do: what the machine itself costs.

#include "NepOAuth.h"
#include "NepSecretStore.h"
#include "VelmorDienst.h"
#include "base/Instellingen.h"
#include "calls/CallCenter.h"
#include "calls/CallerLookupDienst.h"
#include "service/Kluis.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

struct Opstelling {
    QTemporaryDir map;
    Instellingen instellingen{map.filePath(QStringLiteral("velmor.conf"))};
    NepSecretStore opslag;
    Kluis kluis{opslag};
    NepOAuth oauth;
    VelmorDienst dienst;
    VelmorClient client{instellingen, kluis, oauth};
    CallerLookupDienst lookup{client, Klok::systeem()};
    std::unique_ptr<CallCenter> centrum;

    explicit Opstelling(bool stil = false)
    {
        if (stil)
            dienst.zetRegel([](const VelmorDienst::Verzoek&) { return VelmorDienst::Antwoord::stil(); });
        dienst.laadVoorbeeld(QStringLiteral(VELMOR_FIXTURES "/velmor-dienst.json"));
        dienst.zetVertraging(50ms);
        dienst.start();
        instellingen.setVelmorBase(dienst.adres());
        oauth.gekoppeld = true;
        dienst.voegSleutelToe(std::get<QString>(oauth.toegang));
        QCoro::waitFor(client.setLookupBronnen(
            {VelmorClient::LookupBron{QStringLiteral("lk_demo_sanne"), std::nullopt, std::nullopt}}));

        CallCenter::Diensten d;
        d.klok = &Klok::systeem();
        d.instellingen = &instellingen;
        d.lookup = &lookup;
        centrum = std::make_unique<CallCenter>(std::move(d));
    }
};

double p95(const std::vector<double>& waarden)
{
    std::vector<double> v = waarden;
    std::sort(v.begin(), v.end());
    return v[std::size_t(std::ceil(0.95 * double(v.size()))) - 1];
}

void lookupTotKlaar(benchmark::State& state)
{
    static Opstelling o;
    static int lijnNr = 0;
    for (auto _ : state) {
        const QString id = QStringLiteral("bench-%1").arg(++lijnNr);
        QElapsedTimer klok;
        std::optional<qint64> gesprekken, klaar;
        QEventLoop lus;
        const auto verbinding = QObject::connect(o.centrum.get(), &CallCenter::lijnenGewijzigd, &lus, [&] {
            const CallerProfile& p = o.centrum->lijnen().value(id).profiel;
            if (!gesprekken && !p.gesprekken.isEmpty())
                gesprekken = klok.nsecsElapsed();
            if (!klaar && std::holds_alternative<CallerProfile::Klaar>(p.status) && !p.crm.isEmpty()) {
                klaar = klok.nsecsElapsed();
                lus.quit();
            }
        });
        QTimer::singleShot(5s, &lus, &QEventLoop::quit);
        klok.start();
        o.centrum->verwerk(ElevateEvent::Ringing{id, QStringLiteral("+31612345678"), std::nullopt, std::nullopt});
        lus.exec();
        QObject::disconnect(verbinding);
        o.centrum->verwerk(ElevateEvent::Ended{id});
        if (!gesprekken || !klaar) {
            state.SkipWithError("geen volledig profiel binnen 5 s");
            break;
        }
        state.SetIterationTime(double(*klaar) / 1e9);
        state.counters["gesprekken_ms"] = double(*gesprekken) / 1e6;
    }
}
BENCHMARK(lookupTotKlaar)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(60)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", p95);

void lusBijStilleDienst(benchmark::State& state)
{
    const bool bellen = state.range(0) != 0;
    static Opstelling o(true);
    static int lijnNr = 0;
    for (auto _ : state) {
        const QString id = QStringLiteral("stil-%1").arg(++lijnNr);
        QElapsedTimer sinds;
        qint64 vorige = 0, langste = 0, langsteBij = 0;
        QTimer tik;
        tik.setTimerType(Qt::PreciseTimer);
        tik.setInterval(10ms);
        QObject::connect(&tik, &QTimer::timeout, [&] {
            const qint64 nu = sinds.nsecsElapsed();
            if (nu - vorige - 10'000'000 > langste) {
                langste = nu - vorige - 10'000'000;
                langsteBij = nu;
            }
            vorige = nu;
        });
        bool mislukt = false;
        QEventLoop lus;
        const auto verbinding = QObject::connect(o.centrum.get(), &CallCenter::lijnenGewijzigd, &lus, [&] {
            if (std::holds_alternative<CallerProfile::Fout>(o.centrum->lijnen().value(id).profiel.status)) {
                mislukt = true;
                lus.quit();
            }
        });
        QTimer::singleShot(bellen ? 150s : 20s, &lus, &QEventLoop::quit);
        sinds.start();
        tik.start();
        if (bellen)
            o.centrum->verwerk(ElevateEvent::Ringing{id, QStringLiteral("+31612345678"), std::nullopt, std::nullopt});
        lus.exec();
        tik.stop();
        QObject::disconnect(verbinding);
        if (bellen)
            o.centrum->verwerk(ElevateEvent::Ended{id});
        if (bellen && !mislukt) {
            state.SkipWithError("de lookup gaf niet op binnen 150 s");
            break;
        }
        state.SetIterationTime(double(sinds.nsecsElapsed()) / 1e9);
        state.counters["langste_ms"] = double(std::max<qint64>(langste, 0)) / 1e6;
        state.counters["langste_na_ms"] = double(langsteBij) / 1e6;
    }
}
BENCHMARK(lusBijStilleDienst)
    ->ArgName("bellen")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
