#include "app/Afsluiten.h"
#include "app/AppDelegate.h"
#include "app/Start.h"
#include "base/Log.h"
#include "diagnostics/Debug.h"
#include "platform/Tekenwerk.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

int main(int argc, char* argv[])
{
    Log::vangQtMeldingen();
    Start::kiesSessieBus();
    // A signal during start-up still ends the app in order, once it can.
    Afsluiten::houdSignalenVast();
    const bool naarLog = Start::leidUitvoerOm();
    const auto logStart = [naarLog] {
        if (naarLog)
            print(QStringLiteral("[app] Velmor Call ") + Start::versie() + QStringLiteral(" gestart"));
    };
    // Taken before QApplication removes its own options from argv.
    const QStringList args = Debug::argumenten(argc, argv);

    // A diagnostic tool runs in place of the app, chosen before any
    // application object exists: one that draws nothing needs no display.
    if (const auto gereedschap = Debug::kies(args)) {
        Afsluiten::laatSignalenLos();
        // The settings window shows it, also in a picture of it.
        QCoreApplication::setApplicationVersion(Start::versie());
        logStart();
        return Debug::draai(*gereedschap, argc, argv);
    }
    // One Velmor Call per user: a later start asks the running one to come
    // forward and ends here, before it reaches the display. It says so in
    // one line of its own, and never that the app started.
    std::unique_ptr<EenInstantie> instantie;
    if (!AppDelegate::neemInstantie(instantie)) {
        Afsluiten::laatSignalenLos();
        return 0;
    }
    logStart();

    // The card is small and flat: Qt Quick's software renderer draws it on
    // any machine, GPU or not, and never waits on a GL driver round trip.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Tekenwerk::opEigenDraad();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmor"));
    QApplication::setApplicationName(QStringLiteral("Velmor Call"));
    QApplication::setApplicationVersion(Start::versie());
    // A companion without windows of its own: closing the last window is no reason to stop.
    QApplication::setQuitOnLastWindowClosed(false);

    AppDelegate delegate(std::move(instantie));
    QTimer::singleShot(0, &delegate, [&delegate, &args] { delegate.klaarMetStarten(args); });
    return QApplication::exec();
}
