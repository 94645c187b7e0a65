#include "diagnostics/Afdrukker.h"
#include "theme/Schaduw.h"
#include "theme/Toon.h"

#include "ZonderScherm.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>

class TestKleineViews : public QObject {
    Q_OBJECT
    Afdrukker m_afdrukker;

private Q_SLOTS:
    // What a badge leads with depends on its tone: coloured tones a dot,
    // neutraal its symbol, grijs nothing. Only neutraal has no fill.
    void badge_data()
    {
        QTest::addColumn<int>("toon");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QStringList>("teksten");
        QTest::addColumn<bool>("gevuld");
        QTest::newRow("neutraal met symbool")
            << int(Toon::neutraal) << "clock" << QStringList{"[clock]", "3:25"} << false;
        QTest::newRow("neutraal zonder") << int(Toon::neutraal) << "" << QStringList{"3:25"} << false;
        QTest::newRow("grijs met symbool") << int(Toon::grijs) << "clock" << QStringList{"3:25"} << true;
        QTest::newRow("groen met symbool") << int(Toon::groen) << "clock" << QStringList{"3:25"} << true;
        QTest::newRow("rood") << int(Toon::rood) << "" << QStringList{"3:25"} << true;
    }
    void badge()
    {
        QFETCH(int, toon);
        QFETCH(QString, icon);
        QFETCH(QStringList, teksten);
        QFETCH(bool, gevuld);
        const auto afdruk = m_afdrukker.maak({.type = QStringLiteral("Badge"),
                                              .eigenschappen = {{QStringLiteral("tekst"), QStringLiteral("3:25")},
                                                                {QStringLiteral("icon"), icon},
                                                                {QStringLiteral("kleur"), toon}}});
        QVERIFY2(afdruk.fout.isEmpty(), qPrintable(afdruk.fout));
        QCOMPARE(afdruk.teksten, teksten);
        QCOMPARE(afdruk.beeld.height(), 44);
        // Just inside the capsule's left end, beside any dot or symbol.
        QCOMPARE(afdruk.beeld.pixelColor(8, 22).alpha() > 0, gevuld);
    }

    void randOverVulling_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("eigenschappen");
        QTest::newRow("PilKnop") << "PilKnop" << QVariantMap{{"tekst", "Verder"}};
        QTest::newRow("prominent ChipButton")
            << "ChipButton" << QVariantMap{{"title", "Koppel met Velmor"}, {"prominent", true}};
    }
    // The orange buttons' edge, black at 8 % inside the shape, darkens the
    // orange under it: no light ring of the background, and the orange
    // reaches the edge.
    void randOverVulling()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, eigenschappen);
        const auto afdruk = m_afdrukker.maak({.type = type, .eigenschappen = eigenschappen, .achtergrond = Qt::white});
        QVERIFY2(afdruk.fout.isEmpty(), qPrintable(afdruk.fout));
        const int midden = afdruk.beeld.height() / 2;
        const QColor rand = afdruk.beeld.pixelColor(0, midden);
        const QColor vulling = afdruk.beeld.pixelColor(6, midden);
        QVERIFY2(rand.red() < vulling.red() && rand.green() <= vulling.green() && rand.blue() <= vulling.blue(),
                 qPrintable(rand.name() + QStringLiteral(" at the edge of ") + vulling.name()));
        QVERIFY2(rand.red() > 2 * rand.blue(), qPrintable(rand.name() + QStringLiteral(" is not orange")));
    }

    void chipButtonIs32Hoog_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::newRow("zonder symbool") << "";
        QTest::newRow("met symbool") << "doc.on.doc";
    }
    void chipButtonIs32Hoog()
    {
        QFETCH(QString, icon);
        auto opstelling = m_afdrukker.stelOp(
            {.type = QStringLiteral("ChipButton"),
             .eigenschappen = {{QStringLiteral("title"), QStringLiteral("Kopieer")}, {QStringLiteral("icon"), icon}}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QCOMPARE(opstelling->item()->height(), 32.0);
    }

    void klikken_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("eigenschappen");
        QTest::addColumn<int>("kliks");
        QTest::newRow("ChipButton") << "ChipButton" << QVariantMap{{"title", "Kopieer"}} << 1;
        QTest::newRow("ChipButton uit") << "ChipButton" << QVariantMap{{"title", "Kopieer"}, {"enabled", false}} << 0;
        QTest::newRow("IconButton") << "IconButton" << QVariantMap{{"icon", "xmark"}, {"help", "Sluit"}} << 1;
        QTest::newRow("TekstLink") << "TekstLink" << QVariantMap{{"title", "Open in je CRM"}} << 1;
        QTest::newRow("RondeKnop") << "RondeKnop" << QVariantMap{{"icon", "phone.fill"}} << 1;
        QTest::newRow("RondeKnop uit") << "RondeKnop"
                                       << QVariantMap{{"icon", "phone.fill"}, {"uit", true}, {"pulseert", true}} << 0;
    }
    void klikken()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, eigenschappen);
        QFETCH(int, kliks);
        auto opstelling = m_afdrukker.stelOp({.type = type, .eigenschappen = eigenschappen});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QSignalSpy geklikt(opstelling->item(), SIGNAL(clicked()));
        const QPoint midden =
            opstelling->item()
                ->mapToScene(QPointF(opstelling->item()->width() / 2, opstelling->item()->height() / 2))
                .toPoint();
        QTest::mouseMove(opstelling->venster(), midden);
        QTest::mouseClick(opstelling->venster(), Qt::LeftButton, {}, midden);
        QCOMPARE(geklikt.count(), kliks);
        QCOMPARE(opstelling->item()->opacity(), kliks ? 1.0 : 0.45);
    }

    // The help text comes up while the pointer rests on the button, goes
    // with a press and stays away until the pointer comes back.
    void hulpWegNaDrukken()
    {
        auto opstelling = m_afdrukker.stelOp({.type = QStringLiteral("IconButton"),
                                              .eigenschappen = {{QStringLiteral("icon"), QStringLiteral("xmark")},
                                                                {QStringLiteral("help"), QStringLiteral("Sluiten")}},
                                              .maat = QSizeF(28, 28)});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        // Made when the pointer first rests on the button.
        const auto zoekHulp = [&]() -> QObject* {
            for (QObject* kind : opstelling->item()->findChildren<QObject*>())
                if (kind->inherits("QQuickToolTip"))
                    return kind;
            return nullptr;
        };
        QQuickWindow* venster = opstelling->venster();
        const QPoint midden(14, 14);
        QTest::mouseMove(venster, midden);
        QObject* hulp = zoekHulp();
        QVERIFY(hulp);
        QCOMPARE(hulp->property("text").toString(), QStringLiteral("Sluiten"));
        QVERIFY(hulp->property("aan").toBool());
        QTest::mousePress(venster, Qt::LeftButton, {}, midden);
        QVERIFY(!hulp->property("aan").toBool());
        QTest::mouseRelease(venster, Qt::LeftButton, {}, midden);
        QVERIFY(!hulp->property("aan").toBool());
        QTest::mouseMove(venster, QPoint(-20, -20));
        QTest::mouseMove(venster, midden);
        QVERIFY(hulp->property("aan").toBool());
    }

    // The pulse ring shows outside the disc while the button pulses and is on.
    void rondeKnopPulseert_data()
    {
        QTest::addColumn<bool>("pulseert");
        QTest::addColumn<bool>("uit");
        QTest::addColumn<bool>("ring");
        QTest::newRow("pulseert") << true << false << true;
        QTest::newRow("stil") << false << false << false;
        QTest::newRow("uit") << true << true << false;
    }
    void rondeKnopPulseert()
    {
        QFETCH(bool, pulseert);
        QFETCH(bool, uit);
        QFETCH(bool, ring);
        Afdrukker::Opdracht opdracht;
        opdracht.bron = QUrl::fromLocalFile(QStringLiteral(VELMOR_FIXTURES "/afdruk/RondeKnopMetRuimte.qml"));
        opdracht.eigenschappen = {{QStringLiteral("pulseert"), pulseert}, {QStringLiteral("uit"), uit}};
        opdracht.achtergrond = Qt::white;
        opdracht.animatieTijd = 400;
        const auto beeld = m_afdrukker.maak(opdracht);
        QVERIFY2(beeld.fout.isEmpty(), qPrintable(beeld.fout));
        // Left of the disc (which starts 10 points in), where the ring is by now (7.5).
        const QColor naast = beeld.beeld.pixelColor(15, 2 * 32);
        QCOMPARE(naast.green() > naast.red() + 10, ring);
    }

    // An endless animation runs only while its item is visible on a shown
    // window, and only while it shows anything.
    void eindelozeAnimatieAlleenOpScherm_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("eigenschappen");
        QTest::addColumn<bool>("loopt");
        QTest::newRow("Skelet") << "Skelet" << QVariantMap{{"breedte", 80}} << true;
        QTest::newRow("PulsePunt pulsing") << "PulsePunt" << QVariantMap{{"pulseert", true}} << true;
        QTest::newRow("PulsePunt still") << "PulsePunt" << QVariantMap{{"pulseert", false}} << false;
        QTest::newRow("RondeKnop pulsing")
            << "RondeKnop" << QVariantMap{{"pulseert", true}, {"icon", "phone.fill"}} << true;
        QTest::newRow("RondeKnop still") << "RondeKnop" << QVariantMap{{"icon", "phone.fill"}} << false;
        QTest::newRow("RondeKnop off") << "RondeKnop"
                                       << QVariantMap{{"pulseert", true}, {"uit", true}, {"icon", "phone.fill"}}
                                       << false;
    }
    void eindelozeAnimatieAlleenOpScherm()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, eigenschappen);
        QFETCH(bool, loopt);
        auto opstelling = m_afdrukker.stelOp({.type = type, .eigenschappen = eigenschappen, .maat = QSizeF(80, 44)});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        const auto terug = alsInDeApp(qmlEngine(opstelling->item()));
        QObject* animatie = animatieIn(opstelling->item(), "Animation");
        QVERIFY(animatie);
        const auto lopend = [animatie] { return animatie->property("running").toBool(); };
        QCOMPARE(lopend(), loopt);
        if (!loopt)
            return;
        const QString fout = stoptBuitenBeeld(animatie, opstelling->venster(), opstelling->item());
        QVERIFY2(fout.isEmpty(), qPrintable(fout));
        opstelling->item()->setVisible(true);
        QVERIFY(lopend());
        opstelling->item()->setParentItem(nullptr);
        QVERIFY2(!lopend(), "the item left the window");
    }

    // The blur keeps the shadow's weight, spreads it evenly and not far.
    void schaduwVervaging()
    {
        QImage alfa(41, 41, QImage::Format_Alpha8);
        alfa.fill(0);
        for (int y = 15; y < 26; ++y)
            for (int x = 15; x < 26; ++x)
                alfa.scanLine(y)[x] = 255;
        const auto som = [](const QImage& b) {
            qint64 s = 0;
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x)
                    s += b.constScanLine(y)[x];
            return s;
        };
        const qint64 voor = som(alfa);
        Schaduw::vervaag(alfa, 2);
        QVERIFY(qAbs(som(alfa) - voor) < voor / 50);
        QCOMPARE(alfa.constScanLine(20)[13], alfa.constScanLine(20)[27]);
        QCOMPARE(alfa.constScanLine(13)[20], alfa.constScanLine(27)[20]);
        QVERIFY(alfa.constScanLine(20)[13] > 0 && alfa.constScanLine(20)[20] < 255);
        QCOMPARE(alfa.constScanLine(0)[0], uchar(0));
        QCOMPARE(alfa.constScanLine(20)[3], uchar(0));
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestKleineViews)
#include "tst_kleineviews.moc"
