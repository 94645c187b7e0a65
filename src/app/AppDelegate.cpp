#include "app/AppDelegate.h"

#include "calls/CallCenter.h"
#include "calls/DemoData.h"
#include "card/KaartDiensten.h"
#include "panel/CallerPanelController.h"
#include "recording/GesprekOpname.h"
#include "service/Kluis.h"
#include "service/VelmorClient.h"

#include <QCoreApplication>

void AppDelegate::verbind()
{
    // The panel sits above the coordinator and the card, which act on it
    // through interfaces of their own.
    CallerPanelController& panel = CallerPanelController::shared();
    CallCenter::shared().zetPanel(&panel);
    KaartDiensten& kaart = KaartDiensten::shared();
    kaart.zetPanel(&panel);
    QObject::connect(&panel, &CallerPanelController::eigenPlekGewijzigd, &kaart, &KaartDiensten::gewijzigd);
}

void AppDelegate::klaarMetStarten()
{
    verbind();
    // The stored secrets load in the background; nothing waits for them.
    Kluis::shared().voorverwarm();
    VelmorClient::shared().laadGeheimen();
    CallCenter::shared().start();
    GesprekOpname::shared().ruimOp();

    const QStringList args = QCoreApplication::arguments();
    const qsizetype demo = args.indexOf(QStringLiteral("--demo"));
    if (demo > 0) {
        const bool metTips = args.value(demo + 1) == QLatin1String("tips");
        CallCenter::shared().demo(Lijn::Staat::inGesprek, std::nullopt, metTips ? DemoData::tips() : QList<Tip>{});
    }
}
