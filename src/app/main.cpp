#include "app/AppDelegate.h"
#include "app/Log.h"
#include "app/Start.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    if (Start::leidUitvoerOm())
        print(QStringLiteral("[app] Velmor Call ") + Start::versie() + QStringLiteral(" gestart"));

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmor"));
    QApplication::setApplicationName(QStringLiteral("Velmor Call"));
    QApplication::setApplicationVersion(Start::versie());
    // A companion without windows of its own: closing the last window is no reason to stop.
    QApplication::setQuitOnLastWindowClosed(false);

    AppDelegate delegate;
    QTimer::singleShot(0, &delegate, &AppDelegate::klaarMetStarten);
    return QApplication::exec();
}
