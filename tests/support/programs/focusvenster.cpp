// A plain window that takes the keyboard focus, for tests that check the
// panel leaves the focus where it was: focusvenster [title]
#include <QApplication>
#include <QLineEdit>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLineEdit veld;
    veld.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("focusvenster"));
    veld.resize(320, 60);
    veld.move(100, 400);
    veld.show();
    veld.activateWindow();
    return QApplication::exec();
}
