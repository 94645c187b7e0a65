// One tick of the onboarding's 1.5 s refresh on the GUI thread, on the real
// desktop: Elevate's detection (a fresh look at /proc and the apps' desktop
// files, as a tick 1.5 s after the last one gets), the key-posting check on
// the X display and the read of Elevate's settings files. Run it on an X
// display (scripts/test-env) so that the key check asks a real server.
#include "base/Instellingen.h"
#include "base/Klok.h"
#include "base/XdgMappen.h"
#include "onboarding/OnboardingDiensten.h"
#include "onboarding/OnboardingStaat.h"
#include "platform/KeyEvents.h"
#include "platform/linux/Processen.h"
#include "platform/linux/XdgWorkspace.h"
#include "sources/ElevateBediening.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void verversTik(benchmark::State& state)
{
    VirtueleKlok klok;
    Processen processen(QStringLiteral("/proc"), klok);
    XdgWorkspace workspace(XdgMappen::dataMappen(), processen);
    QTemporaryDir map;
    Instellingen instellingen(map.filePath(QStringLiteral("velmor.conf")));
    OnboardingDiensten::Bronnen b;
    b.klok = &klok;
    b.instellingen = &instellingen;
    b.workspace = &workspace;
    b.toetsen = &KeyEvents::systeem();
    b.elevateInstellingen = [] { return ElevateBediening::instellingen(); };
    OnboardingDiensten diensten(b);
    OnboardingStaat staat(diensten, false, OnboardingStap::telefonie);
    klok.vooruit(TelefonieStaat::zoekTijd);
    for (auto _ : state) {
        state.PauseTiming();
        // The last look at /proc is as old as a tick apart.
        klok.vooruit(Processen::maxLeeftijd);
        state.ResumeTiming();
        staat.ververs();
    }
}
BENCHMARK(verversTik)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
