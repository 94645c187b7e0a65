#include "diagnostics/Debug.h"

#include "base/Bestanden.h"
#include "base/Klok.h"
#include "base/Log.h"
#include "diagnostics/AxGereedschap.h"
#include "diagnostics/DienstProeven.h"
#include "diagnostics/NummerTest.h"
#include "diagnostics/OpnameTest.h"
#include "diagnostics/Snapshot.h"
#include "platform/Accessibility.h"
#include "platform/KeyEvents.h"
#include "service/UpdateControle.h"
#include "service/VelmorClient.h"
#include "sources/ElevateLogLezer.h"

#include <QCoreApplication>
#include <QUrl>

#include <sys/stat.h>

namespace Debug {

namespace {

// The values after the first occurrence of `vlag`, when at least `aantal`
// follow it; whatever they look like, also another flag.
std::optional<QStringList> waardenNa(const QStringList& args, const QString& vlag, qsizetype aantal)
{
    const qsizetype plek = args.indexOf(vlag);
    if (plek < 0 || args.size() - plek - 1 < aantal)
        return std::nullopt;
    return args.mid(plek + 1, aantal);
}

// The argument after the first occurrence of `optie`, when one follows.
std::optional<QString> optie(const QStringList& args, const QString& naam)
{
    if (const auto waarden = waardenNa(args, naam, 1))
        return waarden->constFirst();
    return std::nullopt;
}

int voerUit(const OpnameTest& test, int&, char*[]) { return opnameTest(test); }

// Runs a tool of the accessibility bus inside the event loop, so that the
// accessibility thread is ended the usual way when it is done.
template <typename Werk>
int metAccessibility(int& argc, char* argv[], Werk werk)
{
    QCoreApplication app(argc, argv);
    QMetaObject::invokeMethod(
        &app,
        [&werk] {
            werk(Accessibility::systeem());
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    return QCoreApplication::exec();
}

int voerUit(const Toegang&, int& argc, char* argv[])
{
    return metAccessibility(argc, argv, [](Accessibility& ax) { print(toegangsRegel(ax, KeyEvents::systeem())); });
}

// The report's file is taken first, as a shell takes it: a path that takes
// no file ends the tool at once, before any work. A report that is not
// written in the end fails the tool too: the line says why.
template <typename Werk>
int metVerslag(const QString& naam, const QString& pad, int& argc, char* argv[], Werk werk)
{
    Verslag verslag(pad);
    const auto mislukt = [&] {
        Log::schrijfFout(QLatin1Char('[') + naam + QStringLiteral("] fout: ") + geciteerd(pad) + QStringLiteral(": ")
                         + bestandsReden(*verslag.fout()));
        return 1;
    };
    if (verslag.fout())
        return mislukt();
    const int status = metAccessibility(argc, argv, [&](Accessibility& ax) { werk(ax, verslag); });
    return verslag.fout() ? mislukt() : status;
}

int voerUit(const AxTijd& tool, int& argc, char* argv[])
{
    return metVerslag(QStringLiteral("ax-tijd"), tool.bestand, argc, argv,
                      [&tool](Accessibility& ax, Verslag& verslag) { axTijd(ax, tool, verslag); });
}

int voerUit(const AxTitels& tool, int& argc, char* argv[])
{
    return metVerslag(QStringLiteral("ax-titels"), tool.bestand, argc, argv,
                      [](Accessibility& ax, Verslag& verslag) { axTitels(ax, verslag); });
}

int voerUit(const AxVolg& tool, int& argc, char* argv[])
{
    return metVerslag(QStringLiteral("ax-volg"), tool.bestand, argc, argv,
                      [&tool](Accessibility& ax, Verslag& verslag) { axVolg(ax, tool, Klok::systeem(), verslag); });
}

QString soortNaam(unsigned soort)
{
    switch (soort) {
    case S_IFIFO:
        return QStringLiteral("een FIFO");
    case S_IFCHR:
    case S_IFBLK:
        return QStringLiteral("een apparaat");
    case S_IFDIR:
        return QStringLiteral("een map");
    case S_IFSOCK:
        return QStringLiteral("een socket");
    }
    return QStringLiteral("geen gewoon bestand");
}

int voerUit(const Replay& replay, int&, char*[])
{
    const auto gelezen = ElevateLogLezer::leesBestand(replay.bestand);
    if (const auto* geen = std::get_if<ElevateLogLezer::GeenGewoonBestand>(&gelezen)) {
        print(QStringLiteral("[replay] ") + geciteerd(replay.bestand) + QStringLiteral(" is ") + soortNaam(geen->soort)
              + QStringLiteral("; alleen een gewoon bestand wordt gelezen"));
        return 1;
    }
    for (const auto& event : std::get<QList<ElevateEvent>>(gelezen))
        print(event);
    return 0;
}

int voerUit(const XelionNummerTest&, int&, char*[])
{
    for (const QString& regel : xelionNummerTest())
        print(regel);
    return 0;
}

// Prints what the update check finds; a failed check says why and ends
// with status 1.
QCoro::Task<int> controleer(UpdateCheck check)
{
    const UpdateControle::Uitslag uitslag = co_await UpdateControle::haal(QUrl(check.adres), check.versie);
    if (const auto* nieuw = std::get_if<UpdateControle::Nieuw>(&uitslag)) {
        print(QStringLiteral("nieuwer: ") + ontsnapt(nieuw->versie) + QStringLiteral(" → ")
              + nieuw->download.toString(QUrl::FullyEncoded));
    } else if (const auto* mislukt = std::get_if<UpdateControle::Mislukt>(&uitslag)) {
        print(QStringLiteral("update-controle mislukt: ") + mislukt->reden);
        co_return 1;
    } else {
        print(QStringLiteral("geen nieuwere versie"));
    }
    co_return 0;
}

// Ends the process's loop with the tool's status.
QCoro::Task<> eindig(std::function<QCoro::Task<int>()> proef)
{
    const int status = co_await proef();
    QCoreApplication::exit(status);
}

int naStart(int& argc, char* argv[], std::function<QCoro::Task<int>()> proef)
{
    QCoreApplication app(argc, argv);
    // Started from the loop, so that a tool that ends at once still ends it.
    QMetaObject::invokeMethod(
        &app, [proef = std::move(proef)] { eindig(proef); }, Qt::QueuedConnection);
    return QCoreApplication::exec();
}

int voerUit(const UpdateCheck& check, int& argc, char* argv[])
{
    return naStart(argc, argv, [check] { return controleer(check); });
}

int voerUit(const Tips& tool, int& argc, char* argv[])
{
    return naStart(argc, argv,
                   [nummer = tool.nummer] { return tipsProef(VelmorClient::shared(), Klok::systeem(), nummer); });
}

int voerUit(const LookupLink& tool, int& argc, char* argv[])
{
    return naStart(argc, argv, [agent = tool.agent] { return lookupLinkProef(VelmorClient::shared(), agent); });
}

int voerUit(const Lookup& tool, int& argc, char* argv[])
{
    // The timing starts when the flag is seen.
    const qint64 begin = Klok::systeem().monotoon();
    return naStart(argc, argv, [nummer = tool.nummer, begin] {
        return lookupProef(VelmorClient::shared(), Klok::systeem(), nummer, begin);
    });
}

int voerUit(const Snapshot& tool, int& argc, char* argv[]) { return snapshot(tool.map, argc, argv); }

} // namespace

QStringList argumenten(int argc, char* argv[])
{
    QStringList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

std::optional<Gereedschap> kies(const QStringList& args)
{
    if (const auto waarden = waardenNa(args, QStringLiteral("--opname-test"), 3))
        return OpnameTest{waarden->at(0), waarden->at(1), waarden->at(2), args.contains(QStringLiteral("zonder-mic"))};
    if (args.contains(QStringLiteral("--toegang")))
        return Toegang{};
    if (args.contains(QStringLiteral("--xelion-nummer-test")))
        return XelionNummerTest{};
    if (const auto waarden = waardenNa(args, QStringLiteral("--ax-tijd"), 2))
        return AxTijd{waarden->at(0), waarden->at(1)};
    if (const auto waarden = waardenNa(args, QStringLiteral("--ax-titels"), 1))
        return AxTitels{waarden->at(0)};
    if (const auto waarden = waardenNa(args, QStringLiteral("--ax-volg"), 2))
        return AxVolg{waarden->at(0), waarden->at(1),
                      optie(args, QStringLiteral("--ax-app")).value_or(QStringLiteral("nl.xelion.xelion8")),
                      optie(args, QStringLiteral("--ax-venster"))};
    // Only when its first value reads as an address; else the next flags.
    if (const auto waarden = waardenNa(args, QStringLiteral("--update-check"), 2))
        if (!waarden->at(0).isEmpty() && QUrl(waarden->at(0), QUrl::StrictMode).isValid())
            return UpdateCheck{waarden->at(0), waarden->at(1)};
    if (const auto waarden = waardenNa(args, QStringLiteral("--replay"), 1))
        return Replay{waarden->at(0)};
    if (const auto nummer = optie(args, QStringLiteral("--tips")))
        return Tips{*nummer};
    if (const auto agent = optie(args, QStringLiteral("--lookup-link")))
        return LookupLink{*agent};
    if (const auto nummer = optie(args, QStringLiteral("--lookup")))
        return Lookup{*nummer};
    if (const auto map = optie(args, QStringLiteral("--snapshot")))
        return Snapshot{*map};
    return std::nullopt;
}

int draai(const Gereedschap& gereedschap, int& argc, char* argv[])
{
    return std::visit([&](const auto& tool) { return voerUit(tool, argc, argv); }, gereedschap);
}

} // namespace Debug
