// Writes pictures of the caller card in each state of a call, in light and
// dark, as PNG files with the texts they show: velmor-kaartgalerie [folder]
// (default "gallery").

#include "KaartVoorbeelden.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    Afdrukker::bereidProcesVoor();
    QGuiApplication app(argc, argv);
    const QDir map(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery"));
    map.mkpath(QStringLiteral("."));
    QTextStream uit(stdout);
    int fouten = 0;

    KaartVoorbeelden voorbeelden;
    Afdrukker afdrukker;
    for (const auto& voorbeeld : voorbeelden.alle()) {
        for (const bool donker : {false, true}) {
            // On the grey of the desktop, so the card's edge shows.
            auto opdracht = voorbeelden.opdracht(voorbeeld, donker);
            opdracht.achtergrond = donker ? QColor(0x52, 0x52, 0x52) : QColor(0xE6, 0xE6, 0xE6);
            const auto afdruk = afdrukker.maak(opdracht);
            const QString pad =
                map.filePath(voorbeeld.naam + (donker ? QStringLiteral("-donker") : QStringLiteral("-licht")));
            if (!afdruk.fout.isEmpty() || !afdruk.bewaar(pad)) {
                uit << voorbeeld.naam << ": " << (afdruk.fout.isEmpty() ? QStringLiteral("not written") : afdruk.fout)
                    << Qt::endl;
                ++fouten;
                continue;
            }
            uit << pad << ".png" << Qt::endl;
        }
    }
    return fouten == 0 ? 0 : 1;
}
