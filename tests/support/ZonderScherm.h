#pragma once

#include "diagnostics/Afdrukker.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QTest>

#include <memory>

// Endless animations in `engine`'s views run as in the app (only on a shown
// window) instead of as in pictures (always), for as long as the returned
// guard lives.
[[nodiscard]] inline auto alsInDeApp(QQmlEngine* engine)
{
    QQmlComponent lees(engine);
    lees.setData("import QtQml\nimport VelmorCall.Theme\nQtObject { property QtObject b: Beweging }\n", QUrl());
    const std::unique_ptr<QObject> lezer(lees.create());
    QObject* beweging = lezer ? lezer->property("b").value<QObject*>() : nullptr;
    if (beweging)
        beweging->setProperty("altijd", false);
    return qScopeGuard([beweging] {
        if (beweging)
            beweging->setProperty("altijd", true);
    });
}

// main() for tests of views: the process renders headless like the
// snapshots do (offscreen, software, scale 2), whatever display is around.
#define VELMOR_ZONDER_SCHERM_MAIN(TestKlasse)                                                                          \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        Afdrukker::bereidProcesVoor();                                                                                 \
        QGuiApplication app(argc, argv);                                                                               \
        TestKlasse test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
