// A bare Qt Quick window with the app's renderer, for comparing the app with
// what Qt costs by itself (bench/ring-to-card, bench/idle): a frameless,
// always-on-top window of 476 × 336 with one rounded rectangle, titled
// "Velmor Call". Each line "toon" on its input shows it, "weg" hides it.
// usage: kaalvenster [--toon] [--systeemvak]
//   --toon: shown from the start; --systeemvak: with an icon in the tray, as
//   the app has (the tray host must be on the bus before it starts)
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

#include <cstring>
#include <memory>

#include <unistd.h>

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    bool systeemvak = false;
    for (int i = 1; i < argc; ++i)
        systeemvak = systeemvak || std::strcmp(argv[i], "--systeemvak") == 0;
    // A tray icon takes the widgets' application object.
    std::unique_ptr<QGuiApplication> applicatie =
        systeemvak ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QGuiApplication>(argc, argv);
    QGuiApplication& app = *applicatie;
    std::unique_ptr<QSystemTrayIcon> icoon;
    if (systeemvak) {
        QPixmap beeld(22, 22);
        beeld.fill(QColor(0x18, 0x18, 0x1b));
        icoon = std::make_unique<QSystemTrayIcon>(QIcon(beeld));
        icoon->setToolTip(QStringLiteral("Velmor Call"));
        icoon->show();
    }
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
