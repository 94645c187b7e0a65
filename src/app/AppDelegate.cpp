#include "app/AppDelegate.h"

#include "diagnostics/Debug.h"

#include <QCoreApplication>

void AppDelegate::klaarMetStarten()
{
    if (Debug::runIfRequested(QCoreApplication::arguments()))
        return;
}
