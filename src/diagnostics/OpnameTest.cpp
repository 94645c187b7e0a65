#include "diagnostics/OpnameTest.h"

#include "base/Log.h"
#include "platform/Workspace.h"
#include "recording/GesprekOpname.h"
#include "recording/GespreksRecorder.h"

#include <QFileInfo>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

int mislukt(const GespreksRecorder::Fout& fout)
{
    print(QStringLiteral("[opname-test] fout:"), fout.tekst());
    return 1;
}

} // namespace

namespace Debug {

int opnameTest(const OpnameTest& test)
{
    bool ok = false;
    double seconden = test.seconden.toDouble(&ok);
    if (!ok || !std::isfinite(seconden))
        seconden = 5;
    // The recorder makes a missing folder, for the user alone, as for the app's own recordings.
    const QString uitvoer = QFileInfo(test.bestand).absoluteFilePath();

    QList<qint32> processen;
    if (test.doel == QLatin1String("teams")) {
        // What a Teams call would record: the processes the watcher knows as Teams'.
        processen = GespreksRecorder::processen(GesprekOpname::teamsGeluid(Workspace::systeem()));
    } else {
        // A process id; what does not read as one matches no process.
        const qint32 pid = test.doel.toInt(&ok);
        processen = GespreksRecorder::processenVanPids({ok ? pid : -1});
    }
    const bool microfoon = !test.zonderMicrofoon;

    auto gemaakt = GespreksRecorder::maak(processen, microfoon, GespreksRecorder::invoerApparaat(processen), uitvoer,
                                          AacSchrijver::Bestaand::vervangen);
    if (const auto* fout = std::get_if<GespreksRecorder::Fout>(&gemaakt))
        return mislukt(*fout);
    auto& recorder = *std::get<std::unique_ptr<GespreksRecorder>>(gemaakt);
    print(QStringLiteral("[opname-test] %1 processen, %2").arg(QString::number(processen.size()), recorder.indeling()));
    if (const auto fout = recorder.start())
        return mislukt(*fout);

    // The recorder works on threads of its own; nothing here needs the main loop.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(seconden, 0.0)));
    recorder.stop();

    print(
        QStringLiteral("[opname-test] %1 s, piek links (microfoon) %2, piek rechts (app) %3, %4 aanroepen, eerste: %5")
            .arg(double(recorder.frames()) / GespreksRecorder::rate, 0, 'f', 1)
            .arg(double(recorder.piekMic()), 0, 'f', 3)
            .arg(double(recorder.piekAnder()), 0, 'f', 3)
            .arg(recorder.aanroepen())
            .arg(recorder.eersteBuffers()));
    if (const auto fout = recorder.schrijfFout())
        return mislukt(*fout);
    return 0;
}

} // namespace Debug
