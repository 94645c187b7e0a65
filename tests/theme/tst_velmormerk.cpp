#include "theme/VelmorMerk.h"

#include "ZonderScherm.h"

#include <QPainterPath>

namespace {

// A path as text: one element a word, "M x y", "L x y", "C x y" (control
// points and end point each as their own C element).
QString beschrijf(const QPainterPath& pad)
{
    QStringList delen;
    for (int i = 0; i < pad.elementCount(); ++i) {
        const auto e = pad.elementAt(i);
        const char* soort = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : "C";
        delen << QStringLiteral("%1%2,%3").arg(QLatin1String(soort)).arg(e.x).arg(e.y);
    }
    return delen.join(QLatin1Char(' '));
}

} // namespace

class TestVelmorMerk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pad_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("elementen");
        // A second pair after M draws a line; Z goes back to the start.
        QTest::newRow("M met twee paren") << "M10 20 30 40Z"
                                          << "M10,20 L30,40 L10,20";
        QTest::newRow("minteken scheidt") << "M10-5L3 4"
                                          << "M10,-5 L3,4";
        QTest::newRow("komma scheidt") << "M1,2L3,4"
                                       << "M1,2 L3,4";
        QTest::newRow("H en V houden de andere as") << "M1 2H5V7"
                                                    << "M1,2 L5,2 L5,7";
        QTest::newRow("kromme") << "M0 0C1 2 3 4 5 6"
                                << "M0,0 C1,2 C3,4 C5,6";
        QTest::newRow("relatief genegeerd") << "M0 0l5 5L7 7"
                                            << "M0,0 L7,7";
        QTest::newRow("te weinig getallen") << "M0 0L1"
                                            << "M0,0";
        QTest::newRow("Z verzet het punt niet") << "M1 1L5 3ZH9"
                                                << "M1,1 L5,3 L1,1 M1,1 L9,3";
    }
    void pad()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, elementen);
        const QPainterPath pad = VelmorMerk::pad(tekst);
        QCOMPARE(beschrijf(pad), elementen);
        QCOMPARE(pad.fillRule(), Qt::OddEvenFill);
    }

    void ingebouwdeVormen()
    {
        QCOMPARE(VelmorMerk::paden().size(), 2);
        QCOMPARE(VelmorMerk::letters().size(), 6);
        const QRectF symbool = VelmorMerk::woordmerkPad(QRectF(0, 0, 230, 66)).boundingRect();
        QVERIFY(QRectF(0, 0, 230, 66).contains(symbool));
        for (const QString& p : VelmorMerk::letters()) {
            const QRectF r = VelmorMerk::pad(p).boundingRect();
            QVERIFY2(r.left() >= 91 && r.right() <= 229.5 && r.top() >= 0 && r.bottom() <= 66, qPrintable(p));
        }
        // A hole under the even-odd rule: the middle of the symbol's ring is empty.
        const QPainterPath ring = VelmorMerk::pad(VelmorMerk::paden().first());
        QVERIFY(ring.contains(QPointF(3, 33)));
        QVERIFY(!ring.contains(QPointF(12, 33)));
    }

    void woordmerkSchaaltMetDeBreedte()
    {
        const QRectF heel = VelmorMerk::woordmerkPad(QRectF(0, 0, 230, 66)).boundingRect();
        const QRectF half = VelmorMerk::woordmerkPad(QRectF(0, 0, 115, 33)).boundingRect();
        QCOMPARE(half.topLeft(), heel.topLeft() / 2);
        QCOMPARE(half.size(), heel.size() / 2);
    }

    // The symbol sits 15 points wide in the middle of the 18-point icon.
    void menubalkSymboolGecentreerd()
    {
        const QRectF r = VelmorMerk::symboolPad(QRectF(0, 0, 18, 18)).boundingRect();
        QVERIFY(qAbs(r.width() - 15) < 0.01);
        QVERIFY(qAbs(r.center().x() - 9) < 0.01);
        QVERIFY(qAbs(r.center().y() - 9) < 0.01);
    }

    // One icon for every panel: a light fill where the symbol is, a dark
    // rim around it, nothing beyond; named after the theme's symbolic icon.
    void menubalkIcoonVoorElkeBalk()
    {
        const QIcon icoon = VelmorMerk::menubalkIcoon();
        QCOMPARE(icoon.name(), QStringLiteral("velmor-call-symbolic"));
        QCOMPARE(icoon.availableSizes(), QList<QSize>({QSize(18, 18), QSize(36, 36)}));
        const QImage beeld = icoon.pixmap(QSize(36, 36), 1.0).toImage();
        QCOMPARE(beeld.size(), QSize(36, 36));
        // The ring's left side, 2 points from the edge, and the rim outside it.
        QCOMPARE(beeld.pixelColor(4, 18).alpha(), 255);
        QVERIFY(beeld.pixelColor(4, 18).lightness() > 200);
        QCOMPARE(beeld.pixelColor(1, 18).alpha(), 255);
        QVERIFY(beeld.pixelColor(1, 18).lightness() < 50);
        QCOMPARE(beeld.pixelColor(0, 0).alpha(), 0);
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestVelmorMerk)
#include "tst_velmormerk.moc"
