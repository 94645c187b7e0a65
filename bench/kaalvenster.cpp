// A bare Qt Quick window with the app's renderer, for comparing the app with
// what Qt costs by itself (bench/ring-to-card, bench/idle): a frameless,
// always-on-top window of 476 × 336 with one rounded rectangle, titled
// "Velmor Call". Each line "toon" on its input shows it, "weg" hides it.
// usage: kaalvenster [--toon]   (--toon: shown from the start)
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSocketNotifier>

#include <unistd.h>

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QQuickWindow venster;
    venster.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    venster.setTitle(QStringLiteral("Velmor Call"));
    venster.setGeometry(1400, 0, 476, 336);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nRectangle { x: 18; y: 12; width: 440; height: 300; radius: 12; color: '#f4f4f5' }", QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item)
        return 1;
    item->setParentItem(venster.contentItem());
    if (app.arguments().contains(QStringLiteral("--toon")))
        venster.show();

    QByteArray gelezen;
    QSocketNotifier invoer(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&invoer, &QSocketNotifier::activated, &venster, [&] {
        char buf[256];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            QGuiApplication::quit();
            return;
        }
        gelezen.append(buf, n);
        qsizetype eind;
        while ((eind = gelezen.indexOf('\n')) >= 0) {
            const QByteArray regel = gelezen.left(eind).trimmed();
            gelezen.remove(0, eind + 1);
            if (regel == "toon")
                venster.show();
            else if (regel == "weg")
                venster.hide();
        }
    });
    return QGuiApplication::exec();
}
