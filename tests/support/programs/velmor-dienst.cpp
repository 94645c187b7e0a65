// The service stand-in on its own, with sample data, for trying the app
// without the real service:
//   velmor-dienst [--poort N] [--voorbeeld bestand.json] [--fout BYTES]
// It prints its address; set "velmorBase" to it and use the printed MCP key.
#include "VelmorDienst.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser opties;
    opties.setApplicationDescription(QStringLiteral("Stand-in van de Velmor-dienst op 127.0.0.1"));
    opties.addHelpOption();
    opties.addOption({QStringLiteral("poort"), QStringLiteral("Poort (0: de eerste vrije)."), QStringLiteral("N"),
                      QStringLiteral("0")});
    opties.addOption({QStringLiteral("voorbeeld"), QStringLiteral("Voorbeeldgegevens (JSON)."),
                      QStringLiteral("bestand"), QStringLiteral(VELMOR_FIXTURES "/velmor-dienst.json")});
    opties.addOption({QStringLiteral("fout"),
                      QStringLiteral("Beantwoord lijst_gesprekken met HTTP 500 en een fouttekst van zoveel bytes."),
                      QStringLiteral("bytes")});
    opties.process(app);

    QTextStream uit(stdout);
    VelmorDienst dienst;
    if (!dienst.laadVoorbeeld(opties.value(QStringLiteral("voorbeeld")))) {
        QTextStream(stderr) << "Kan de voorbeeldgegevens niet lezen: " << opties.value(QStringLiteral("voorbeeld"))
                            << Qt::endl;
        return 1;
    }
    if (!dienst.start(quint16(opties.value(QStringLiteral("poort")).toUInt()))) {
        QTextStream(stderr) << "Kan niet luisteren op poort " << opties.value(QStringLiteral("poort")) << Qt::endl;
        return 1;
    }
    if (opties.isSet(QStringLiteral("fout"))) {
        const qsizetype grootte = opties.value(QStringLiteral("fout")).toLongLong();
        const QString tekst = (QStringLiteral("Storing bij het ophalen: ") + QString(grootte, QLatin1Char('x')))
                                  .left(std::max<qsizetype>(grootte, 0));
        dienst.zetRegel([tekst](const VelmorDienst::Verzoek& v) -> std::optional<VelmorDienst::Antwoord> {
            if (v.tool() != QLatin1String("lijst_gesprekken"))
                return std::nullopt;
            return VelmorDienst::Antwoord::json(500, QJsonObject{{QStringLiteral("error"), tekst}});
        });
    }
    QObject::connect(&dienst, &VelmorDienst::ontvangen, &dienst,
                     [&uit](const VelmorDienst::Verzoek& v) { uit << v.methode << ' ' << v.route() << Qt::endl; });
    uit << "Velmor-dienst luistert op " << dienst.adres() << Qt::endl
        << "MCP-sleutel: " << VelmorDienst::testSleutel << Qt::endl
        << "Zet \"velmorBase\" op dit adres; stoppen met Ctrl+C." << Qt::endl;
    return app.exec();
}
