// What the settings window pays every 2 s on the GUI thread while it shows:
// one re-check (key posting asked, the accessibility trust handed to its
// thread, Elevate's settings files looked at, the installed and running
// softphones found, the login item read) and the statuses worked out again.
// On the desktop's own services, with the running processes read afresh
// each time as they would be 2 s later.

#include "InstellingOpstelling.h"
#include "base/XdgMappen.h"
#include "platform/linux/Processen.h"
#include "platform/linux/XdgWorkspace.h"
#include "settings/InstellingStaat.h"
#include "sources/ElevateBediening.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

struct EchteTik {
    InstellingOpstelling o;
    VirtueleKlok procesKlok;
    Processen processen{QStringLiteral("/proc"), procesKlok};
    XdgWorkspace workspace{XdgMappen::dataMappen(), processen};
    std::unique_ptr<InstellingDiensten> diensten;
    std::unique_ptr<InstellingStaat> staat;

    EchteTik()
    {
        o.zetSneltoetsen(0, false);
        o.zetSneltoetsen(1, true);
        o.volg({QStringLiteral("Elevate UC")});
        auto b = o.diensten->bronnen();
        b.workspace = &workspace;
        b.ax = &Accessibility::systeem();
        b.toetsen = &KeyEvents::systeem();
        b.login = &LoginItem::systeem();
        diensten = std::make_unique<InstellingDiensten>(b);
        staat = std::make_unique<InstellingStaat>(*diensten);
    }
    void tik()
    {
        procesKlok.vooruit(Processen::maxLeeftijd);
        staat->tik();
    }
};

void tweeSecondenTik(benchmark::State& state)
{
    EchteTik t;
    for (auto _ : state)
        t.tik();
    // The trust answers that came back meanwhile.
    QCoreApplication::processEvents();
}
BENCHMARK(tweeSecondenTik)->Unit(benchmark::kMicrosecond);

// The same with one of Elevate's settings files changed since the last tick.
void tikNaGewijzigdBestand(benchmark::State& state)
{
    EchteTik t;
    bool aan = false;
    for (auto _ : state) {
        state.PauseTiming();
        t.o.zetSneltoetsen(0, aan = !aan);
        state.ResumeTiming();
        t.tik();
    }
    QCoreApplication::processEvents();
}
BENCHMARK(tikNaGewijzigdBestand)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
