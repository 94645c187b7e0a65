/*
 * Feeds fixed samples to the same number reader the app uses and returns input and outcome as
 * text; nothing is compared with an expected number.
 */
#include "diagnostics/NummerTest.h"

#include "diagnostics/AxGereedschap.h"
#include "sources/XelionVenster.h"

namespace Debug {

QStringList xelionNummerTest()
{
    // Built once, at the first call; the result keeps this order, one line per list.
    static const QList<QStringList> lijsten{
        {QStringLiteral("+"), QStringLiteral("31 6 12 34 56 78"), QStringLiteral("Privécontact")},
        {QStringLiteral("0612345678"), QStringLiteral("Bellen...")},
        {QStringLiteral("201")},
        {QStringLiteral("Bellen..."), QStringLiteral("0:03")},
        {QStringLiteral("0031 20 1234567")},
    };
    QStringList regels;
    for (const QStringList& teksten : lijsten) {
        regels << tussenHaken(teksten) + QStringLiteral(" → ")
                + XelionVenster::nummer(teksten).value_or(QStringLiteral("nil"));
    }
    return regels;
}

} // namespace Debug
