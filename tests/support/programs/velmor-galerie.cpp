// Writes a gallery of the card's small views and rows, the typeface, the
// symbols and the logo, of the windows' design kit (on the windows' light
// root), of the windows' views, and of the caller card in each state of a
// call and of its lookup, in light and dark, as PNG files:
// velmor-galerie [folder] (default "gallery"). Each sheet is a QML file in
// fixtures/galerie; the cards come from KaartVoorbeelden.

#include "KaartVoorbeelden.h"
#include "diagnostics/Afdrukker.h"
#include "theme/Symbolen.h"
#include "theme/VelmorMerk.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QTextStream>

#include <cmath>

int main(int argc, char* argv[])
{
    Afdrukker::bereidProcesVoor();
    QGuiApplication app(argc, argv);
    const QDir map(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery"));
    map.mkpath(QStringLiteral("."));
    QTextStream uit(stdout);
    int fouten = 0;

    QStringList symboolNamen;
    for (const auto& s : Symbolen::tabel())
        symboolNamen << QString::fromLatin1(s.naam);

    const QStringList bladen = {
        QStringLiteral("ChipButtons"),  QStringLiteral("IconButtons"),  QStringLiteral("TekstLinks"),
        QStringLiteral("RondeKnoppen"), QStringLiteral("Badges"),       QStringLiteral("PulsePunten"),
        QStringLiteral("Skeletten"),    QStringLiteral("SectieKoppen"), QStringLiteral("Grond"),
        QStringLiteral("Woordmerk"),    QStringLiteral("Lettertype"),   QStringLiteral("SymboolTabel"),
        QStringLiteral("PilKnoppen"),   QStringLiteral("Knoppen"),      QStringLiteral("Blokken"),
        QStringLiteral("KeuzeBlokken"), QStringLiteral("Bediening"),    QStringLiteral("Decoratie"),
        QStringLiteral("Veld"),         QStringLiteral("Kaartstukken"), QStringLiteral("KaartRijen"),
    };
    Afdrukker afdrukker;
    const auto bewaar = [&](const QString& naam, const Afdrukker::Opdracht& opdracht) {
        const auto afdruk = afdrukker.maak(opdracht);
        const QString pad =
            map.filePath(naam + (opdracht.donker ? QStringLiteral("-donker") : QStringLiteral("-licht")));
        if (!afdruk.fout.isEmpty() || !afdruk.bewaar(pad)) {
            uit << naam << ": " << (afdruk.fout.isEmpty() ? QStringLiteral("not written") : afdruk.fout) << Qt::endl;
            ++fouten;
            return;
        }
        uit << pad << ".png" << Qt::endl;
    };
    for (const QString& blad : bladen) {
        for (const bool donker : {false, true}) {
            Afdrukker::Opdracht opdracht;
            opdracht.bron = QUrl::fromLocalFile(QStringLiteral(VELMOR_FIXTURES "/galerie/%1.qml").arg(blad));
            opdracht.donker = donker;
            // Far enough into the pulse, halo and shimmer to show them.
            opdracht.animatieTijd = 600;
            if (blad == QLatin1String("SymboolTabel"))
                opdracht.eigenschappen.insert(QStringLiteral("namen"), symboolNamen);
            if (blad == QLatin1String("KaartRijen"))
                opdracht.eigenschappen.insert(KaartVoorbeelden::rijen());
            bewaar(blad, opdracht);
        }
    }

    // The two windows' views, on their own light scheme whatever the desktop.
    const QList<std::pair<QString, Afdrukker::Opdracht>> vensters = {
        {QStringLiteral("Onboarding-welkom"), {.type = QStringLiteral("OnboardingView")}},
        {QStringLiteral("Onboarding-telefonie"),
         {.type = QStringLiteral("OnboardingView"), .eigenschappen = {{QStringLiteral("start"), 1}}}},
        {QStringLiteral("Instellingen-telefonie"), {.type = QStringLiteral("SettingsView")}},
        {QStringLiteral("Instellingen-algemeen"),
         {.type = QStringLiteral("SettingsView"), .eigenschappen = {{QStringLiteral("deel"), 5}}}},
    };
    for (auto [naam, opdracht] : vensters) {
        for (const bool donker : {false, true}) {
            opdracht.donker = donker;
            bewaar(naam, opdracht);
        }
    }

    KaartVoorbeelden kaarten;
    for (const auto& voorbeeld : kaarten.alle() + kaarten.koppen()) {
        for (const bool donker : {false, true}) {
            // On the grey of a desktop, so that the card's edge shows.
            auto opdracht = kaarten.opdracht(voorbeeld, donker);
            opdracht.achtergrond = donker ? QColor(0x52, 0x52, 0x52) : QColor(0xE6, 0xE6, 0xE6);
            bewaar(voorbeeld.naam, opdracht);
        }
    }

    // One card whose line changes after its first layout, and one whose
    // lookup comes in: each step as the same card draws it then.
    for (const auto& wisselingen : {kaarten.wisselingen(), kaarten.inhoudWisselingen()}) {
        for (const bool donker : {false, true}) {
            auto opdracht = kaarten.opdracht(wisselingen.first(), donker);
            opdracht.achtergrond = donker ? QColor(0x52, 0x52, 0x52) : QColor(0xE6, 0xE6, 0xE6);
            const auto opstelling = afdrukker.stelOp(opdracht);
            for (const auto& stap : wisselingen) {
                const QString pad =
                    map.filePath(stap.naam + (donker ? QStringLiteral("-donker") : QStringLiteral("-licht")));
                Afdrukker::Afdruk afdruk;
                afdruk.fout = opstelling->fout;
                if (afdruk.fout.isEmpty()) {
                    opstelling->item()->setProperty("lijn", QVariant::fromValue(stap.lijn));
                    // Past the buttons and sections coming in; the window
                    // follows the card's height.
                    afdrukker.vooruit(1500);
                    const QSize punten(int(std::ceil(opstelling->item()->width())),
                                       int(std::ceil(opstelling->item()->height())));
                    opstelling->item()->parentItem()->setSize(punten);
                    opstelling->venster()->resize(punten);
                    afdruk.beeld = opstelling->venster()->grabWindow();
                    afdruk.teksten = Afdrukker::zichtbareTeksten(opstelling->item());
                }
                if (!afdruk.fout.isEmpty() || !afdruk.bewaar(pad)) {
                    uit << stap.naam << ": " << (afdruk.fout.isEmpty() ? QStringLiteral("not written") : afdruk.fout)
                        << Qt::endl;
                    ++fouten;
                    continue;
                }
                uit << pad << ".png" << Qt::endl;
            }
        }
    }

    // The tray icon at 2×, on the panel colour it is made for.
    for (const bool donkereBalk : {false, true}) {
        QImage beeld(36, 36, QImage::Format_ARGB32_Premultiplied);
        beeld.setDevicePixelRatio(2);
        beeld.fill(donkereBalk ? QColor(0x30, 0x30, 0x30) : QColor(0xF0, 0xF0, 0xF0));
        QPainter p(&beeld);
        VelmorMerk::menubalkIcoon(donkereBalk).paint(&p, QRect(0, 0, 18, 18));
        p.end();
        const QString pad = map.filePath(donkereBalk ? QStringLiteral("Menubalk-donkere-balk.png")
                                                     : QStringLiteral("Menubalk-lichte-balk.png"));
        if (beeld.save(pad))
            uit << pad << Qt::endl;
        else
            ++fouten;
    }
    return fouten == 0 ? 0 : 1;
}
