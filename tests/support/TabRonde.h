#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

// What a person hears of the control with the keyboard focus: its
// accessible name, else its type (a switch without a label of its own).
// A control that shows no focus ring while it has the focus says so.
inline QString focusNaam(QQuickItem* item)
{
    if (!item)
        return QStringLiteral("(niets)");
    QString naam;
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item))
        naam = a->text(QAccessible::Name);
    if (naam.isEmpty())
        naam = QString::fromLatin1(item->metaObject()->className()).section(QStringLiteral("_QML"), 0, 0);
    const QVariant ring = item->property("ring");
    if (ring.isValid() && !ring.toBool())
        naam += QStringLiteral(" (zonder ring)");
    return naam;
}

// Tab (or Shift+Tab) from where the focus is, round the window until it
// comes back to the first control it reached: the controls in the order the
// keyboard reaches them.
inline QStringList tabRonde(QQuickWindow* venster, bool terug = false)
{
    QStringList namen;
    QQuickItem* eerste = nullptr;
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(venster, Qt::Key_Tab, terug ? Qt::ShiftModifier : Qt::NoModifier);
        QQuickItem* item = venster->activeFocusItem();
        if (item && item == eerste)
            break;
        if (!eerste)
            eerste = item;
        namen << focusNaam(item);
    }
    return namen;
}

// Tabs until the control named `naam` has the focus; false when Tab went
// round the window without reaching it.
inline bool tabNaar(QQuickWindow* venster, const QString& naam)
{
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(venster, Qt::Key_Tab);
        if (focusNaam(venster->activeFocusItem()) == naam)
            return true;
    }
    return false;
}

// Types `tekst` into the control with the focus, one key at a time.
inline void typ(QQuickWindow* venster, const QString& tekst)
{
    for (const QChar c : tekst)
        QTest::keyClick(venster, c.toLatin1());
}
