// The app around its recording, without a softphone: the coordinator takes
// call events from standard input, one a line ("overgaan teams-1 +3161234",
// "opgenomen teams-1", "beeindigd teams-1", "stop"), and the real policy
// records on the sound server, the process given standing in for Teams. It
// ends as the app does: on "stop" or a signal, through Afsluiten.
//
//   opnamebeleid <pid of Teams> <recordings folder> <settings file>

#include "app/Afsluiten.h"
#include "base/Instellingen.h"
#include "calls/CallCenter.h"
#include "platform/Workspace.h"
#include "recording/GesprekOpname.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "opnamebeleid <pid> <map> <instellingen>\n");
        return 2;
    }
    const qint32 teams = args[1].toInt();
    Instellingen instellingen(args[3]);
    instellingen.setOpnemen(true);
    instellingen.setOpnameMap(args[2]);

    GesprekOpname opname({Klok::systeem(), instellingen, Workspace::systeem(), GespreksRecorder::Diensten::systeem(),
                          [teams](qint32 pid, const QString&) { return pid == teams; }});
    CallCenter::Diensten d;
    d.klok = &Klok::systeem();
    d.instellingen = &instellingen;
    d.opname = &opname;
    CallCenter centrum(std::move(d));

    Afsluiten::vangSignalen([&](const QString& reden) { Afsluiten::stop(opname, reden); });
    QByteArray binnen;
    QSocketNotifier invoer(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&invoer, &QSocketNotifier::activated, &app, [&] {
        char blok[256];
        const ssize_t n = ::read(STDIN_FILENO, blok, sizeof blok);
        if (n <= 0) {
            invoer.setEnabled(false);
            return;
        }
        binnen.append(blok, n);
        for (qsizetype eind; (eind = binnen.indexOf('\n')) >= 0; binnen.remove(0, eind + 1)) {
            const QStringList w = QString::fromUtf8(binnen.left(eind)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (w.value(0) == QLatin1String("overgaan") && w.size() == 3)
                centrum.verwerk(ElevateEvent::Ringing{w[1], w[2], std::nullopt, std::nullopt});
            else if (w.value(0) == QLatin1String("opgenomen") && w.size() == 2)
                centrum.verwerk(ElevateEvent::Answered{w[1]});
            else if (w.value(0) == QLatin1String("beeindigd") && w.size() == 2)
                centrum.verwerk(ElevateEvent::Ended{w[1]});
            else if (w.value(0) == QLatin1String("stop"))
                Afsluiten::stop(opname);
        }
    });
    return app.exec();
}
