// A white window under everything, over the whole screen, that says where it was clicked, for
// tests that check clicks pass by the panel to the window below it:
// klikvenster prints "klaar" once it is shown, then "klik X Y" (screen
// coordinates) for every press of a mouse button.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

#include <cstdio>

class Klikvenster : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::white); }
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint p = e->globalPosition().toPoint();
        std::printf("klik %d %d\n", p.x(), p.y());
        std::fflush(stdout);
    }
    void exposeEvent(QExposeEvent* e) override
    {
        QRasterWindow::exposeEvent(e);
        if (isExposed() && !m_gemeld) {
            m_gemeld = true;
            std::printf("klaar\n");
            std::fflush(stdout);
        }
    }

private:
    bool m_gemeld = false;
};

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    Klikvenster venster;
    venster.setTitle(QStringLiteral("klikvenster"));
    // Below every other window; one pixel short of the screen, or the
    // window manager would make it a full-screen window above the rest.
    venster.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    venster.setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(0, 0, 0, -1));
    venster.show();
    return QGuiApplication::exec();
}
