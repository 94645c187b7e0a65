// What reading other apps through the accessibility layer costs, against
// real apps on a private desktop (run it inside scripts/test-env):
//  - finding every button of a browser page of about 8,000 elements, with
//    their names (Debian's chromium, which can search itself);
//  - finding the 3CX call area on that page (its buttons sit after all the
//    others, so every button of the page is looked at);
//  - walking a Qt window of about 8,000 elements, per element (Qt cannot
//    search itself, so a search there is a walk).
//
//   scripts/test-env build/bench_ax
#include "platform/linux/AtspiAccessibility.h"
#include "sources/AXLezer.h"
#include "sources/DriecxVenster.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QString browser = QStringLiteral("bench.chromium");
const QString qtVenster = QStringLiteral("bench.qtvenster");
constexpr int paginaRijen = 660; // twelve elements a row
constexpr int paginaKnoppen = 68;
// What the whole page exposes at least: most of a row's twelve elements.
constexpr int paginaMinimum = paginaRijen * 10;
constexpr int qtPanelen = 80; // of 100 widgets each

AtspiAccessibility* ax = nullptr;
// For setting up and counting only: patient with apps that are slow to answer
// for a while after they start.
AtspiAccessibility* geduldig = nullptr;

template <typename Werk>
auto opDraad(Werk werk, Accessibility* op = nullptr)
{
    std::optional<decltype(werk())> uit;
    QSemaphore klaar;
    (op ? op : ax)->opDraad([&] {
        uit = werk();
        klaar.release();
    });
    klaar.acquire();
    return *uit;
}

AXElement app(const QString& bundleID, Accessibility* op = nullptr)
{
    return opDraad([&] { return (op ? op : ax)->apps(bundleID).value(0); }, op);
}

QString pagina()
{
    QString html = QStringLiteral("<!doctype html><html><head><title>bench</title></head><body>");
    for (int i = 0; i < paginaRijen; ++i) {
        html += QStringLiteral("<div><p>Beller %1</p><span>06123%2</span><a href='#r%1'>open</a>")
                    .arg(i)
                    .arg(i, 5, 10, QLatin1Char('0'));
        if (i % (paginaRijen / paginaKnoppen) == 0 && i / (paginaRijen / paginaKnoppen) < paginaKnoppen)
            html += QStringLiteral("<button>Opnemen %1</button>").arg(i);
        html += QStringLiteral("<ul><li>a</li><li>b</li></ul></div>");
    }
    // The call area of the web client, last in document order.
    html += QStringLiteral("<div><span>06-12345678</span><button>Answer</button><button>Decline</button></div>");
    return html + QStringLiteral("</body></html>");
}

// Every element under `wortel`, counted by a walk without bounds.
int tel(const AXElement& wortel)
{
    return opDraad(
        [&] {
            int n = 0;
            std::function<void(const AXElement&, int)> stap = [&](const AXElement& e, int diepte) {
                ++n;
                if (diepte < 80)
                    for (const AXElement& k : AXLezer::kinderen(*geduldig, e, QStringLiteral("AXChildren")))
                        stap(k, diepte + 1);
            };
            stap(wortel, 0);
            return n;
        },
        geduldig);
}

AXElement paginaDocument;
AXElement paginaVenster;

void knoppenVanPagina(benchmark::State& state)
{
    int gevonden = 0;
    for (auto _ : state) {
        gevonden = opDraad([&] {
            int n = 0;
            for (const AXElement& knop : ax->zoekRol(paginaDocument, QStringLiteral("AXButton")))
                n += AXLezer::attr(*ax, knop, QStringLiteral("AXTitle")).has_value() ? 1 : 0;
            return n;
        });
    }
    state.counters["knoppen"] = gevonden;
    state.counters["elementen"] = double(state.range(0));
}

void alleenZoeken(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            opDraad([&] { return ax->zoekRol(paginaDocument, QStringLiteral("AXButton")).size(); }));
}

void gebiedZoeken(benchmark::State& state)
{
    int gebieden = 0;
    for (auto _ : state)
        gebieden += opDraad([&] { return DriecxVenster::zoekGebied(*ax, paginaVenster).has_value() ? 1 : 0; });
    state.counters["gevonden"] = double(gebieden) / double(state.iterations());
    state.counters["elementen"] = double(state.range(0));
}

void qtVensterLopen(benchmark::State& state)
{
    const AXElement qt = app(qtVenster);
    AXLezer::Wandeling w;
    w.maxDiepte = 80;
    w.maxKinderen = 100000;
    w.label = [](Accessibility& a, const AXElement& e) { return AXLezer::label(a, e, {QStringLiteral("AXTitle")}); };
    qsizetype gevonden = 0;
    QElapsedTimer tijd;
    tijd.start();
    for (auto _ : state)
        gevonden = opDraad([&] {
            const auto v = AXLezer::loop(*ax, qt, w);
            return v.teksten.size() + v.knoppen.size();
        });
    const double elementen = double(state.range(0));
    state.counters["elementen"] = elementen;
    state.counters["gelezen"] = double(gevonden);
    state.counters["ms_per_element"] = double(tijd.elapsed()) / double(state.iterations()) / elementen;
}

bool wachtTot(const std::function<bool()>& klaar, int seconden)
{
    QDeadlineTimer binnen(seconden * 1000);
    while (!binnen.hasExpired()) {
        if (klaar())
            return true;
        QThread::msleep(250);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    AtspiAccessibility::Opties o;
    o.identiteiten = {{browser, {}, {QStringLiteral("chromium")}}, {qtVenster, {}, {QStringLiteral("axqtvenster")}}};
    ax = new AtspiAccessibility(o);
    o.wachttijd = std::chrono::seconds(20);
    geduldig = new AtspiAccessibility(o);

    QTemporaryDir map;
    QFile html(map.filePath(QStringLiteral("pagina.html")));
    if (!html.open(QIODevice::WriteOnly) || html.write(pagina().toUtf8()) < 0)
        return 1;
    html.close();

    // A real window under the test display, with its own profile and none of
    // the traffic it would start on its own; as root it needs --no-sandbox.
    QProcess chromium;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ACCESSIBILITY_ENABLED"), QStringLiteral("1"));
    // Its own temporary files (its singleton's folder among them) go with ours.
    QDir().mkpath(map.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("TMPDIR"), map.filePath(QStringLiteral("tmp")));
    chromium.setProcessEnvironment(env);
    chromium.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    chromium.setStandardOutputFile(QProcess::nullDevice());
    chromium.start(QStringLiteral("chromium"),
                   {QStringLiteral("--no-sandbox"), QStringLiteral("--force-renderer-accessibility"),
                    QStringLiteral("--password-store=basic"),
                    QStringLiteral("--user-data-dir=") + map.filePath("profiel"), QStringLiteral("--no-first-run"),
                    QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                    QStringLiteral("--disable-sync"), QStringLiteral("--disable-quic"), QStringLiteral("--disable-gpu"),
                    QStringLiteral("--window-size=1200,900"), QUrl::fromLocalFile(html.fileName()).toString()});

    // Qt shows an app on the bus only without AT_SPI_BUS_ADDRESS.
    QProcess qt;
    auto qtEnv = QProcessEnvironment::systemEnvironment();
    qtEnv.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    qtEnv.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    qtEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    qt.setProcessEnvironment(qtEnv);
    qt.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    qt.start(QCoreApplication::applicationDirPath() + QStringLiteral("/axqtvenster"), {QString::number(qtPanelen)});
    // Before the folder goes, on every way out: asked to quit, chromium ends
    // its helpers and removes what it made.
    const auto stop = qScopeGuard([&] {
        chromium.terminate();
        if (!chromium.waitForFinished(20000)) {
            chromium.kill();
            chromium.waitForFinished();
        }
        qt.kill();
        qt.waitForFinished();
    });

    // The page is exposed bit by bit, and a count can hold still for a while
    // halfway (3,299 of about 8,000 once): its last buttons first, then until
    // a count of all its elements reaches what the page holds at least and
    // holds still, so every run measures the same page.
    AXElement document;
    int paginaElementen = 0;
    const bool paginaKlaar = wachtTot(
        [&] {
            const AXElement c = app(browser, geduldig);
            if (!c.isGeldig()
                || opDraad([&] { return geduldig->zoekRol(c, QStringLiteral("AXButton")).size(); }, geduldig)
                    < paginaKnoppen + 2)
                return false;
            document = opDraad([&] { return geduldig->zoekRol(c, QStringLiteral("AXWebArea"), 1).value(0); }, geduldig);
            const int nu = document.isGeldig() ? tel(document) : 0;
            const bool stil = nu >= paginaMinimum && nu == paginaElementen;
            paginaElementen = nu;
            return stil;
        },
        180);
    const bool qtKlaar = wachtTot([] { return app(qtVenster, geduldig).isGeldig(); }, 60);
    if (!paginaKlaar || !qtKlaar) {
        std::fprintf(stderr, "bench_ax: %s did not show up on the accessibility bus\n",
                     paginaKlaar ? "the Qt window" : "chromium's page");
        return 1;
    }
    // "--boom": the start of both trees, to see what the apps show.
    if (QCoreApplication::arguments().contains(QStringLiteral("--boom"))) {
        for (const QString& b : {browser, qtVenster})
            std::printf("%s\n%s\n", qPrintable(b),
                        qPrintable(opDraad([&] { return AXLezer::dump(*ax, b, std::nullopt, 40); })));
    }
    const int qtElementen = tel(app(qtVenster, geduldig));
    std::printf("bench_ax: pagina %d elementen, Qt-venster %d elementen\n", paginaElementen, qtElementen);
    // The elements of one backend are its own.
    const AXElement browserVoorBench = app(browser);
    paginaDocument = opDraad([&] { return ax->zoekRol(browserVoorBench, QStringLiteral("AXWebArea"), 1).value(0); });
    benchmark::RegisterBenchmark("knoppenVanPagina", knoppenVanPagina)
        ->Arg(paginaElementen)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    paginaVenster =
        opDraad([&] { return AXLezer::kinderen(*ax, browserVoorBench, QStringLiteral("AXWindows")).value(0); });
    benchmark::RegisterBenchmark("gebiedZoeken", gebiedZoeken)
        ->Arg(paginaElementen)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("alleenZoeken", alleenZoeken)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("qtVensterLopen", qtVensterLopen)
        ->Arg(qtElementen)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete ax;
    delete geduldig;
    return 0;
}
