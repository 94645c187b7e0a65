// The event loop's longest stall while the update check reads a manifest:
//   updatelus <manifest address>
// A timer due every millisecond notes how late it runs; the program prints
// the check's outcome, the longest delay and the time the check took.
#include "service/UpdateControle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>

namespace {

QCoro::Task<> meet(QUrl adres)
{
    QElapsedTimer sinds;
    sinds.start();
    qint64 vorige = 0, langste = 0;
    QTimer tik;
    tik.setTimerType(Qt::PreciseTimer);
    tik.setInterval(1);
    QObject::connect(&tik, &QTimer::timeout, [&] {
        const qint64 nu = sinds.nsecsElapsed();
        langste = std::max(langste, nu - vorige - 1'000'000);
        vorige = nu;
    });
    vorige = sinds.nsecsElapsed();
    tik.start();
    const UpdateControle::Uitslag uitslag = co_await UpdateControle::haal(adres, QStringLiteral("1.0.0"));
    tik.stop();
    const qint64 duur = sinds.nsecsElapsed();
    QByteArray tekst = "geen nieuwere versie";
    if (const auto* m = std::get_if<UpdateControle::Mislukt>(&uitslag))
        tekst = "mislukt: " + m->reden.toUtf8();
    else if (const auto* n = std::get_if<UpdateControle::Nieuw>(&uitslag))
        tekst = "nieuwer: " + n->versie.toUtf8();
    std::printf("%s\nlangste vertraging van de lus: %.1f ms\nduur van de controle: %.1f ms\n", tekst.constData(),
                double(std::max<qint64>(langste, 0)) / 1e6, double(duur) / 1e6);
    std::fflush(stdout);
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "gebruik: updatelus <manifest-adres>\n");
        return 2;
    }
    const QUrl adres(QString::fromLocal8Bit(argv[1]));
    QTimer::singleShot(0, [adres] { meet(adres); });
    return app.exec();
}
