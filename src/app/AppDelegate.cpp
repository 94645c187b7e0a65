#include "app/AppDelegate.h"

#include "app/CallCenter.h"
#include "app/DemoData.h"
#include "diagnostics/Debug.h"
#include "recording/GesprekOpname.h"
#include "service/Keychain.h"

#include <QCoreApplication>

void AppDelegate::klaarMetStarten()
{
    const QStringList args = QCoreApplication::arguments();
    if (Debug::runIfRequested(args))
        return;

    // The stored secrets load in the background; nothing waits for them.
    Keychain::voorverwarm();
    CallCenter::shared().start();
    GesprekOpname::shared().ruimOp();

    const qsizetype demo = args.indexOf(QStringLiteral("--demo"));
    if (demo > 0) {
        const bool metTips = args.value(demo + 1) == QLatin1String("tips");
        CallCenter::shared().demo(Lijn::Staat::inGesprek, std::nullopt, metTips ? DemoData::tips() : QList<Tip>{});
    }
}
