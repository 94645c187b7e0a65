// A Qt window of many widgets, for measuring what a walk of a Qt app's
// accessible tree costs per element: 80 panels of 99 labels and a button
// (argument: the number of panels). Start it without AT_SPI_BUS_ADDRESS in
// its environment, or Qt does not show it on the accessibility bus.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int panelen = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 80;
    QWidget venster;
    venster.setWindowTitle(QStringLiteral("axqtvenster"));
    auto* rooster = new QGridLayout(&venster);
    for (int p = 0; p < panelen; ++p) {
        auto* paneel = new QWidget;
        auto* binnen = new QGridLayout(paneel);
        for (int i = 0; i < 99; ++i)
            binnen->addWidget(new QLabel(QString::number(i)), i / 10, i % 10);
        binnen->addWidget(new QPushButton(QStringLiteral("Knop %1").arg(p)), 10, 0);
        rooster->addWidget(paneel, p / 10, p % 10);
    }
    venster.show();
    return QApplication::exec();
}
