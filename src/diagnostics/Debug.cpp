#include "diagnostics/Debug.h"

#include "base/Log.h"
#include "diagnostics/NummerTest.h"
#include "diagnostics/OpnameTest.h"
#include "service/UpdateControle.h"
#include "sources/ElevateLogLezer.h"

#include <QCoreApplication>
#include <QUrl>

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

int voerUit(const OpnameTest& test, int&, char*[]) { return opnameTest(test); }

int voerUit(const Replay& replay, int&, char*[])
{
    for (const auto& event : ElevateLogLezer::eventsInBestand(replay.bestand))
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
QCoro::Task<> controleer(UpdateCheck check)
{
    const UpdateControle::Uitslag uitslag = co_await UpdateControle::haal(QUrl(check.adres), check.versie);
    int status = 0;
    if (const auto* nieuw = std::get_if<UpdateControle::Nieuw>(&uitslag)) {
        print(QStringLiteral("nieuwer: ") + ontsnapt(nieuw->versie) + QStringLiteral(" → ")
              + nieuw->download.toString(QUrl::FullyEncoded));
    } else if (const auto* mislukt = std::get_if<UpdateControle::Mislukt>(&uitslag)) {
        print(QStringLiteral("update-controle mislukt: ") + mislukt->reden);
        status = 1;
    } else {
        print(QStringLiteral("geen nieuwere versie"));
    }
    QCoreApplication::exit(status);
}

int voerUit(const UpdateCheck& check, int& argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Started from the loop, so that a check that ends at once still ends it.
    QMetaObject::invokeMethod(
        &app, [check] { controleer(check); }, Qt::QueuedConnection);
    return QCoreApplication::exec();
}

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
    if (args.contains(QStringLiteral("--xelion-nummer-test")))
        return XelionNummerTest{};
    // Only when its first value reads as an address; else the next flags.
    if (const auto waarden = waardenNa(args, QStringLiteral("--update-check"), 2))
        if (!waarden->at(0).isEmpty() && QUrl(waarden->at(0), QUrl::StrictMode).isValid())
            return UpdateCheck{waarden->at(0), waarden->at(1)};
    if (const auto waarden = waardenNa(args, QStringLiteral("--replay"), 1))
        return Replay{waarden->at(0)};
    return std::nullopt;
}

int draai(const Gereedschap& gereedschap, int& argc, char* argv[])
{
    return std::visit([&](const auto& tool) { return voerUit(tool, argc, argv); }, gereedschap);
}

} // namespace Debug
