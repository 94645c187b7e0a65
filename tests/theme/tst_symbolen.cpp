#include "theme/Symbolen.h"

#include "ZonderScherm.h"

#include <QDirIterator>
#include <QFile>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>

namespace {

// The symbol names a QML file gives: the text literals bound to a property
// called `icon` (or `icoon`, in the windows' kit), which is how every view
// names its symbols.
QSet<QString> symboolNamen(const QString& pad)
{
    QSet<QString> namen;
    QFile bestand(pad);
    if (!bestand.open(QIODevice::ReadOnly | QIODevice::Text))
        return namen;
    static const QRegularExpression binding(QStringLiteral("\\bico(?:n|on)\\s*:(.*)$"));
    static const QRegularExpression literal(QStringLiteral("\"([^\"]+)\""));
    const QStringList regels = QString::fromUtf8(bestand.readAll()).split(QLatin1Char('\n'));
    for (const QString& regel : regels) {
        const auto m = binding.match(regel);
        if (!m.hasMatch())
            continue;
        for (auto it = literal.globalMatch(m.captured(1)); it.hasNext();)
            namen.insert(it.next().captured(1));
    }
    return namen;
}

} // namespace

class TestSymbolen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scanVindtDeNamen()
    {
        QCOMPARE(
            symboolNamen(QStringLiteral(VELMOR_FIXTURES "/symbolen/Gebruik.qml")),
            QSet<QString>({QStringLiteral("clock"), QStringLiteral("phone.fill"), QStringLiteral("phone.down.fill"),
                           QStringLiteral("xmark"), QStringLiteral("niet.dit"), QStringLiteral("keyboard")}));
    }

    // Every symbol a view of the app names has a glyph in the bundled font.
    void elkGebruiktSymboolHeeftEenGlyph()
    {
        const QString bron = QDir::cleanPath(QStringLiteral(VELMOR_FIXTURES "/../../../src"));
        QVERIFY(QFileInfo::exists(bron));
        for (QDirIterator it(bron, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString pad = it.next();
            for (const QString& naam : symboolNamen(pad))
                QVERIFY2(Symbolen::glyph(naam),
                         qPrintable(QStringLiteral("%1 names \"%2\", which has no glyph").arg(pad, naam)));
        }
    }

    // Every name of the table points at a glyph the bundled font really has.
    void elkeNaamInDeTabelBestaatInHetLettertype()
    {
        const QRawFont font = QRawFont::fromFont(Symbolen::font(12));
        QVERIFY(font.isValid());
        QCOMPARE(font.familyName(), QStringLiteral("Material Icons"));
        QSet<QString> gezien;
        for (const auto& s : Symbolen::tabel()) {
            const QString naam = QString::fromLatin1(s.naam);
            QVERIFY2(!gezien.contains(naam), qPrintable(naam + QStringLiteral(" appears twice")));
            gezien.insert(naam);
            QVERIFY2(font.supportsCharacter(QChar(s.teken)), qPrintable(naam));
            if (s.badge)
                QVERIFY2(font.supportsCharacter(QChar(s.badge)), qPrintable(naam));
        }
        QCOMPARE(Symbolen::teken(QStringLiteral("bestaat.niet")), QString());
    }

    // The code point of each entry is the glyph the table names: the font
    // draws the name itself (a ligature) as that very glyph.
    void codepuntIsDeGenoemdeGlyph()
    {
        const QFont font = Symbolen::font(24);
        const QRawFont ruw = QRawFont::fromFont(font);
        const auto glyphVanNaam = [&font](const char* materiaal) {
            QTextLayout layout(QString::fromLatin1(materiaal), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const auto runs = layout.glyphRuns();
            return runs.size() == 1 && runs.first().glyphIndexes().size() == 1 ? runs.first().glyphIndexes().first()
                                                                               : quint32(0);
        };
        for (const auto& s : Symbolen::tabel()) {
            const QString naam = QString::fromLatin1(s.naam);
            QCOMPARE(ruw.glyphIndexesForString(QString(QChar(s.teken))).value(0), glyphVanNaam(s.materiaal));
            if (s.badge)
                QCOMPARE(ruw.glyphIndexesForString(QString(QChar(s.badge))).value(0), glyphVanNaam(s.badgeMateriaal));
        }
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestSymbolen)
#include "tst_symbolen.moc"
