#include "theme/Geist.h"

#include "ZonderScherm.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>

namespace {

const QString zin = QStringLiteral("Weet wie er belt: Hamburgefonstiv 0123456789");

qreal breedte(const QFont& f) { return QFontMetricsF(f).horizontalAdvance(zin); }

} // namespace

class TestGeist : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each weight has a face of its own: the bundled faces, 450 and 550 cut
    // from the variable font among them, widen the text step by step.
    void elkGewichtHeeftZijnEigenSnede()
    {
        qreal vorige = 0;
        for (const auto gewicht : Gewicht::alle()) {
            const auto font = Geist::shared().ctFont(40, gewicht);
            QVERIFY(font);
            const QRawFont ruw = QRawFont::fromFont(*font);
            QVERIFY2(ruw.familyName().startsWith(QLatin1String("Geist")), qPrintable(ruw.familyName()));
            QCOMPARE(ruw.weight(), int(gewicht));
            QVERIFY2(breedte(*font) > vorige, qPrintable(QStringLiteral("w%1").arg(int(gewicht))));
            vorige = breedte(*font);
        }
    }

    void grootteInOntwerppunten_data()
    {
        QTest::addColumn<qreal>("grootte");
        QTest::addColumn<int>("pixels");
        QTest::newRow("13") << 13.0 << 13;
        QTest::newRow("12.5") << 12.5 << 13;
        QTest::newRow("13.5") << 13.5 << 14;
    }
    // One design point is one logical pixel, whatever the screen's dpi; Qt
    // lays text out at whole pixels, so half sizes round.
    void grootteInOntwerppunten()
    {
        QFETCH(qreal, grootte);
        QFETCH(int, pixels);
        for (const QFont& font :
             {Geist::shared().font(grootte, Gewicht::w400),
              Geist(QStringLiteral(VELMOR_FIXTURES "/bestaat-niet")).font(grootte, Gewicht::w400)}) {
            QCOMPARE(font.pixelSize(), pixels);
            QCOMPARE(QFontInfo(font).pixelSize(), pixels);
        }
    }

    void zonderBestandenNiets_data()
    {
        QTest::addColumn<int>("gewicht");
        QTest::addColumn<int>("systeemGewicht");
        QTest::newRow("w400") << int(Gewicht::w400) << int(QFont::Normal);
        QTest::newRow("w450") << int(Gewicht::w450) << int(QFont::Normal);
        QTest::newRow("w500") << int(Gewicht::w500) << int(QFont::Medium);
        QTest::newRow("w550") << int(Gewicht::w550) << int(QFont::DemiBold);
        QTest::newRow("w600") << int(Gewicht::w600) << int(QFont::DemiBold);
    }
    // Without the files there is no Geist; views get the system font of the
    // same size with the paired weight.
    void zonderBestandenNiets()
    {
        QFETCH(int, gewicht);
        QFETCH(int, systeemGewicht);
        Geist zonder(QStringLiteral(VELMOR_FIXTURES "/bestaat-niet"));
        QCOMPARE(zonder.ctFont(13, Gewicht::Waarde(gewicht)), std::nullopt);
        const QFont font = zonder.font(13, Gewicht::Waarde(gewicht));
        QCOMPARE(font.family(), QGuiApplication::font().family());
        QCOMPARE(int(font.weight()), systeemGewicht);
        QCOMPARE(font.pixelSize(), 13);
    }

    // A missing face is stood in for by the nearest one that loaded.
    void ontbrekendeSnedeNeemtDeDichtstbijzijnde()
    {
        Geist alleenRegular(QStringLiteral(VELMOR_FIXTURES "/geist-alleen-regular"));
        const auto font = alleenRegular.ctFont(13, Gewicht::w600);
        QVERIFY(font);
        QCOMPARE(QRawFont::fromFont(*font).weight(), 400);
    }

    // The faces for times and numbers: every digit as wide as the others,
    // the weight that was asked for; where there is no such face, the face
    // of that weight.
    void cijfersEvenBreed()
    {
        for (const auto gewicht : {Gewicht::w400, Gewicht::w550}) {
            const QFont font = Geist::shared().cijfers(40, gewicht);
            QCOMPARE(QRawFont::fromFont(font).weight(), int(gewicht));
            const QFontMetricsF maat(font);
            for (char c = '1'; c <= '9'; ++c)
                QCOMPARE(maat.horizontalAdvance(QLatin1Char(c)), maat.horizontalAdvance(QLatin1Char('0')));
            QCOMPARE(maat.horizontalAdvance(QStringLiteral("1:11")), maat.horizontalAdvance(QStringLiteral("0:00")));
        }
        QCOMPARE(Geist::shared().cijfers(13, Gewicht::w600), Geist::shared().font(13, Gewicht::w600));
    }

    void onderstreeptAlleenAlsGevraagd()
    {
        QVERIFY(Geist::shared().font(12.5, Gewicht::w550, true).underline());
        QVERIFY(!Geist::shared().font(12.5, Gewicht::w550).underline());
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestGeist)
#include "tst_geist.moc"
