// What the card's views pay per render: a font from the cache, the logo's
// paths, a shadow's blur, a whole small view drawn headless, and the fully
// looked-up caller card: made and drawn, and laid out and drawn again for a
// new profile of its line.

#include "KaartVoorbeelden.h"
#include "calls/DemoData.h"
#include "diagnostics/Afdrukker.h"
#include "theme/Geist.h"
#include "theme/Schaduw.h"
#include "theme/VelmorMerk.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

static void geistUitDeCache(benchmark::State& state)
{
    Geist::shared().ctFont(13, Gewicht::w550);
    for (auto _ : state)
        benchmark::DoNotOptimize(Geist::shared().ctFont(13, Gewicht::w550));
}
BENCHMARK(geistUitDeCache);

static void woordmerkPaden(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(VelmorMerk::woordmerkPad(QRectF(0, 0, 230, 66)));
}
BENCHMARK(woordmerkPaden);

// The shadow of a 440 × 300 card at scale 2, blur radius 14.
static void schaduwVervagen(benchmark::State& state)
{
    QImage alfa(2 * (440 + 88), 2 * (300 + 88), QImage::Format_Alpha8);
    for (auto _ : state) {
        alfa.fill(0);
        Schaduw::vervaag(alfa, 28);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(schaduwVervagen)->Unit(benchmark::kMillisecond);

static void badgeAfdrukken(benchmark::State& state)
{
    Afdrukker afdrukker;
    const Afdrukker::Opdracht opdracht{.type = QStringLiteral("Badge"),
                                       .eigenschappen = {{QStringLiteral("tekst"), QStringLiteral("3:25")}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(afdrukker.maak(opdracht));
}
BENCHMARK(badgeAfdrukken)->Unit(benchmark::kMillisecond);

namespace {

void wachtOpFrame(QQuickWindow& venster)
{
    QEventLoop lus;
    QTimer::singleShot(10000, &lus, &QEventLoop::quit);
    QObject::connect(&venster, &QQuickWindow::frameSwapped, &lus, &QEventLoop::quit);
    venster.update();
    lus.exec();
}

KaartVoorbeelden& voorbeelden()
{
    static KaartVoorbeelden v;
    return v;
}

// The card of a Teams call with everything looked up: the last
// conversation with its badges, six fields, three earlier ones, the
// transcript open, the footer.
KaartVoorbeelden::Voorbeeld volledig()
{
    for (const auto& v : voorbeelden().alle())
        if (v.naam == QLatin1String("Kaart-volledig"))
            return v;
    return {};
}

} // namespace

// Made in a window that is already shown, as the panel makes a card for a
// new line. `range(0)` 0: until its first frame is drawn (software, at 2×),
// waiting for the platform's frame request included; 1: made, without its
// first layout and frame; 2: made, laid out and drawn at once, without that
// wait.
static void volledigeKaartMaken(benchmark::State& state)
{
    Afdrukker afdrukker;
    const auto opdracht = voorbeelden().opdracht(volledig(), false);
    QQuickWindow venster;
    venster.resize(440, 1200);
    venster.show();
    wachtOpFrame(venster);
    QQmlComponent component(&afdrukker.engine());
    component.setData("import VelmorCall.Card\nCallerCard {}\n", QUrl(QStringLiteral("qrc:/bench/Kaart.qml")));
    for (auto _ : state) {
        QObject* object = component.beginCreate(afdrukker.engine().rootContext());
        component.setInitialProperties(object, opdracht.eigenschappen);
        auto* kaart = qobject_cast<QQuickItem*>(object);
        kaart->setParentItem(venster.contentItem());
        component.completeCreate();
        if (state.range(0) == 1)
            state.PauseTiming();
        if (state.range(0) == 2) {
            benchmark::DoNotOptimize(venster.grabWindow());
            state.PauseTiming();
        }
        wachtOpFrame(venster);
        if (state.range(0) == 0)
            state.PauseTiming();
        delete kaart;
        wachtOpFrame(venster);
        state.ResumeTiming();
    }
}
BENCHMARK(volledigeKaartMaken)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The lookup publishes a new profile of the shown line (the summary comes,
// or goes again): the card takes it, lays itself out again and draws the
// frame. `range(0)` 0: up to the frame drawn, waiting for the platform's
// frame request included; 1: the bindings and rules alone, up to the next
// layout; 2: laid out and drawn at once, without that wait.
static void nieuwProfielToepassen(benchmark::State& state)
{
    Afdrukker afdrukker;
    auto voorbeeld = volledig();
    const auto opstelling = afdrukker.stelOp(voorbeelden().opdracht(voorbeeld, false));
    const QDateTime begin = voorbeeld.lijn.profiel.gesprekken.first().begin.addSecs(150);
    Lijn met = voorbeeld.lijn;
    met.profiel = DemoData::profiel(true, begin);
    Lijn zonder = voorbeeld.lijn;
    zonder.profiel = DemoData::profiel(false, begin);
    bool wissel = false;
    for (auto _ : state) {
        wissel = !wissel;
        opstelling->item()->setProperty("lijn", QVariant::fromValue(wissel ? zonder : met));
        if (state.range(0) == 0) {
            wachtOpFrame(*opstelling->venster());
        } else if (state.range(0) == 2) {
            benchmark::DoNotOptimize(opstelling->venster()->grabWindow());
        } else {
            state.PauseTiming();
            wachtOpFrame(*opstelling->venster());
            state.ResumeTiming();
        }
    }
}
BENCHMARK(nieuwProfielToepassen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Afdrukker::bereidProcesVoor();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
