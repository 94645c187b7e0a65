#include "theme/Merk.h"

#include <QQmlEngine>

const Merk& Merk::palet()
{
    // Never destroyed: QML engines may still hold it while the process ends.
    static const Merk* merk = new Merk;
    return *merk;
}

Merk* Merk::create(QQmlEngine*, QJSEngine*)
{
    auto* merk = const_cast<Merk*>(&palet());
    QQmlEngine::setObjectOwnership(merk, QQmlEngine::CppOwnership);
    return merk;
}
