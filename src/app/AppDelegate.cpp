#include "app/AppDelegate.h"

void AppDelegate::klaarMetStarten()
{
}
