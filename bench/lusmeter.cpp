// How long apps keep their GUI thread from its event loop, for measuring
// scripts (bench/kaart-vullen): every 10 ms it asks each app's tray item over
// D-Bus for its status (answered on the app's GUI thread) and prints one line
// per answer, stamped with CLOCK_MONOTONIC in seconds, the clock Python's
// time.monotonic() reads:
//   <name> <sent at> <round trip in ms>
// A question is sent every 10 ms whether or not the last one was answered, so
// a GUI thread held up for 400 ms shows as a round trip of about 400 ms.
//
// usage: lusmeter <name> <bus name> <object path> [<name> <bus name> <object path> …]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

double nu()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Doel {
    QString naam;
    QString dienst;
    QString pad;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() % 3 != 0) {
        std::fprintf(stderr, "usage: lusmeter <name> <bus name> <object path> …\n");
        return 2;
    }
    QList<Doel> doelen;
    for (qsizetype i = 0; i < args.size(); i += 3)
        doelen.append({args.at(i), args.at(i + 1), args.at(i + 2)});
    setvbuf(stdout, nullptr, _IOLBF, 0);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "lusmeter: no session bus\n");
        return 1;
    }
    QTimer tik;
    tik.setTimerType(Qt::PreciseTimer);
    tik.setInterval(10);
    QObject::connect(&tik, &QTimer::timeout, &app, [&] {
        for (const Doel& doel : std::as_const(doelen)) {
            QDBusMessage vraag = QDBusMessage::createMethodCall(
                doel.dienst, doel.pad, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            vraag << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Status");
            const double verstuurd = nu();
            auto* wacht = new QDBusPendingCallWatcher(bus.asyncCall(vraag, 30000), &app);
            QObject::connect(wacht, &QDBusPendingCallWatcher::finished, &app, [wacht, verstuurd, naam = doel.naam] {
                wacht->deleteLater();
                if (wacht->isError())
                    std::printf("%s %.6f fout\n", qPrintable(naam), verstuurd);
                else
                    std::printf("%s %.6f %.2f\n", qPrintable(naam), verstuurd, (nu() - verstuurd) * 1000);
            });
        }
    });
    tik.start();
    return QCoreApplication::exec();
}
