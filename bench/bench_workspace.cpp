// What the watchers pay to ask the workspace several times a second: one
// look at /proc, the shared snapshot between looks, and finding an app's
// desktop file in the XDG data folders.
#include "base/Klok.h"
#include "base/XdgMappen.h"
#include "platform/linux/Processen.h"
#include "platform/linux/XdgWorkspace.h"

#include <QDir>

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;

namespace {

void scanVanProc(benchmark::State& state)
{
    VirtueleKlok klok;
    Processen processen(QStringLiteral("/proc"), klok);
    for (auto _ : state) {
        klok.vooruit(Processen::maxLeeftijd);
        benchmark::DoNotOptimize(processen.programmas());
    }
    state.counters["processen"] = double(QDir(QStringLiteral("/proc")).entryList(QDir::Dirs).size());
}
BENCHMARK(scanVanProc)->Unit(benchmark::kMicrosecond);

void gedeeldeMomentopname(benchmark::State& state)
{
    VirtueleKlok klok;
    Processen processen(QStringLiteral("/proc"), klok);
    XdgWorkspace ws({}, processen);
    for (auto _ : state)
        benchmark::DoNotOptimize(ws.draait(QStringLiteral("net.serverdata.elevate")));
}
BENCHMARK(gedeeldeMomentopname)->Unit(benchmark::kMicrosecond);

void desktopBestandZoeken(benchmark::State& state)
{
    VirtueleKlok klok;
    Processen processen(QStringLiteral("/proc"), klok);
    XdgWorkspace ws(XdgMappen::dataMappen(), processen);
    for (auto _ : state)
        benchmark::DoNotOptimize(ws.isGeinstalleerd(QStringLiteral("net.serverdata.ascend.uc.desktop")));
}
BENCHMARK(desktopBestandZoeken)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
