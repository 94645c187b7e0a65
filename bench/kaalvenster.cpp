// A bare Qt Quick window with the app's renderer, for comparing the app with
// what Qt costs by itself (bench/ring-to-card, bench/idle, bench/kaart-vullen):
// a frameless, always-on-top window of 476 × 336 with one rounded rectangle,
// titled "Velmor Call". Each line "toon" on its input shows it, "weg" hides it.
// usage: kaalvenster [--toon] [--systeemvak]
//   --toon        shown from the start
//   --systeemvak  also an icon with a menu in the desktop's tray, as the app
//                 has (a widgets application, as the app is)
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

#include <memory>

#include <unistd.h>

namespace {

QIcon stip()
{
    QPixmap beeld(22, 22);
    beeld.fill(Qt::transparent);
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(5, 5, 12, 12));
    return QIcon(beeld);
}

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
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

    QMenu menu;
    std::unique_ptr<QSystemTrayIcon> icoon;
    if (app.arguments().contains(QStringLiteral("--systeemvak"))) {
        menu.addAction(QStringLiteral("Toon"), &venster, &QQuickWindow::show);
        menu.addAction(QStringLiteral("Stop"), &app, &QApplication::quit);
        icoon = std::make_unique<QSystemTrayIcon>(stip());
        icoon->setToolTip(QStringLiteral("Kaal venster"));
        icoon->setContextMenu(&menu);
        icoon->show();
    }

    QByteArray gelezen;
    QSocketNotifier invoer(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&invoer, &QSocketNotifier::activated, &venster, [&] {
        char buf[256];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            QApplication::quit();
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
    return QApplication::exec();
}
