#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

#include <functional>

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

// The focus rings of the design kit the window shows outside its popups:
// each one drawn (shown, and not faded out with what holds it).
inline int ringen(QQuickWindow* venster)
{
    int n = 0;
    const std::function<void(QQuickItem*, qreal)> tel = [&](QQuickItem* item, qreal dekking) {
        const QString soort = QString::fromLatin1(item->metaObject()->className());
        dekking *= item->opacity();
        if (!item->isVisible() || dekking <= 0 || soort == QLatin1String("QQuickOverlay"))
            return;
        if (soort.startsWith(QLatin1String("Focusring")))
            ++n;
        for (QQuickItem* kind : item->childItems())
            tel(kind, dekking);
    };
    tel(venster->contentItem(), 1);
    return n;
}

// Once round the window with Tab: the stops that do not show exactly one
// focus ring, each as "name: rings". A text field shows its focus in its
// border, with no ring.
inline QStringList ringRonde(QQuickWindow* venster)
{
    QStringList fout;
    QQuickItem* eerste = nullptr;
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(venster, Qt::Key_Tab);
        QQuickItem* item = venster->activeFocusItem();
        if (item && item == eerste)
            break;
        if (!eerste)
            eerste = item;
        const bool veld = item && item->inherits("QQuickTextInput");
        if (const int n = ringen(venster); n != (veld ? 0 : 1))
            fout << focusNaam(item) + QStringLiteral(": ") + QString::number(n);
    }
    return fout;
}

// Types `tekst` into the control with the focus, one key at a time.
inline void typ(QQuickWindow* venster, const QString& tekst)
{
    for (const QChar c : tekst)
        QTest::keyClick(venster, c.toLatin1());
}
