#pragma once

#include "diagnostics/Afdrukker.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QTest>

#include <QQuickItem>
#include <QQuickWindow>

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

// The last animation under `item` whose class name holds `soort`; null when
// there is none.
inline QObject* animatieIn(const QQuickItem* item, const char* soort)
{
    QObject* uit = nullptr;
    for (QObject* kind : item->findChildren<QObject*>())
        if (QByteArray(kind->metaObject()->className()).contains(soort))
            uit = kind;
    return uit;
}

// Whether the running `animatie` of `item` on `venster` stops while the
// window is hidden, runs again once it shows and stops while the item is
// hidden (and is left so); empty when so, else what went wrong.
inline QString stoptBuitenBeeld(QObject* animatie, QQuickWindow* venster, QQuickItem* item)
{
    const auto loopt = [animatie] { return animatie->property("running").toBool(); };
    venster->hide();
    if (loopt())
        return QStringLiteral("runs while the window is hidden");
    venster->show();
    if (!loopt())
        return QStringLiteral("stands still once the window shows again");
    item->setVisible(false);
    if (loopt())
        return QStringLiteral("runs while the item is hidden");
    return {};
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
