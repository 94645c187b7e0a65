#include "NepCentrum.h"
#include "NepPanel.h"
#include "ZonderScherm.h"
#include "card/HuidigeLijn.h"
#include "panel/KaartPlaats.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>

// The panel's card is made when a frame is drawn, once: lines that come and
// go between two frames cost no card, and every later line is shown on the
// card made for the first.
class TestKaartPlaats : public QObject {
    Q_OBJECT

    struct Opstelling {
        NepCentrum c;
        NepPanel panel;
        std::unique_ptr<HuidigeLijn> huidig;
        QQmlEngine engine;
        QQuickWindow venster;
        KaartPlaats* plaats = nullptr;

        Opstelling()
        {
            huidig = std::make_unique<HuidigeLijn>(c.maak(&panel));
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(VELMOR_FIXTURES "/panel/Plaats.qml")));
            plaats = qobject_cast<KaartPlaats*>(component.create());
            if (!plaats)
                qFatal("%s", qPrintable(component.errorString()));
            plaats->setParent(&venster);
            plaats->setParentItem(venster.contentItem());
            plaats->setBron(huidig.get());
            venster.resize(440, 300);
        }
        int gemaakt() const { return plaats->property("gemaakt").toInt(); }
        QString kaartLijn() const { return plaats->item() ? plaats->item()->property("lijnId").toString() : QString(); }
        bool teken()
        {
            QSignalSpy frame(&venster, &QQuickWindow::frameSwapped);
            if (!venster.isVisible())
                venster.show();
            else
                venster.update();
            return frame.wait(10000);
        }
    };

private Q_SLOTS:
    void burstMaaktEenKaart()
    {
        Opstelling o;
        QVERIFY(o.teken());
        QCOMPARE(o.gemaakt(), 0);
        QCOMPARE(o.plaats->implicitHeight(), 0);

        // A backlog read at once: every call rings, is answered and ends.
        for (int i = 0; i < 200; ++i) {
            const QString id = QStringLiteral("b%1").arg(i);
            o.c.cc->verwerk(ElevateEvent::Ringing{id, QStringLiteral("+31612345678"), std::nullopt, std::nullopt});
            o.c.cc->verwerk(ElevateEvent::Answered{id});
            o.c.cc->verwerk(ElevateEvent::Ended{id});
        }
        QCOMPARE(o.gemaakt(), 0);
        QVERIFY(o.teken());
        QCOMPARE(o.gemaakt(), 1);
        QCOMPARE(o.kaartLijn(), QStringLiteral("b199"));
        QCOMPARE(o.plaats->implicitHeight(), 100);
    }

    // One card serves every line: the next call's card is the same card
    // given that line, never one made while the call rings.
    void andereLijnZelfdeKaart()
    {
        Opstelling o;
        o.c.speel(QStringLiteral("ring a"));
        QVERIFY(o.teken());
        QPointer<QQuickItem> eerste = o.plaats->item();
        QVERIFY(eerste);
        QCOMPARE(o.kaartLijn(), QStringLiteral("a"));

        // The same line, changed: the same card, told at the next frame.
        o.c.cc->verwerk(ElevateEvent::Answered{QStringLiteral("a")});
        QCOMPARE(eerste->property("lijn").value<Lijn>().staat, Lijn::Staat::overgaan);
        QVERIFY(o.teken());
        QCOMPARE(o.plaats->item(), eerste.data());
        QCOMPARE(eerste->property("lijn").value<Lijn>().staat, Lijn::Staat::inGesprek);

        // Another line: the same card, starting at its top.
        QSignalSpy andere(o.plaats, &KaartPlaats::andereLijn);
        o.c.speel(QStringLiteral("end a; ring b"));
        QVERIFY(o.teken());
        QCOMPARE(o.plaats->item(), eerste.data());
        QCOMPARE(o.kaartLijn(), QStringLiteral("b"));
        QCOMPARE(o.gemaakt(), 1);
        QCOMPARE(andere.count(), 1);

        // No line shown any more: no card to show, and none is made for the next.
        o.c.speel(QStringLiteral("end b"));
        QVERIFY(o.teken());
        QVERIFY(!o.plaats->item());
        QVERIFY(!eerste->isVisible());
        QCOMPARE(o.plaats->implicitHeight(), 0);
        o.c.speel(QStringLiteral("ring c"));
        QVERIFY(o.teken());
        QCOMPARE(o.plaats->item(), eerste.data());
        QVERIFY(eerste->isVisible());
        QCOMPARE(o.gemaakt(), 1);
    }

    // While the panel slides out, the line that went leaves the card as it
    // was: it slides out whole, not as an empty strip. Held no longer, or
    // once the panel is gone, it shows no line.
    void uitschuivendBlijftDeKaartStaan()
    {
        Opstelling o;
        o.c.speel(QStringLiteral("ring a"));
        QVERIFY(o.teken());
        QPointer<QQuickItem> kaart = o.plaats->item();
        QVERIFY(kaart);

        o.plaats->setVasthouden(true);
        o.c.speel(QStringLiteral("end a"));
        QVERIFY(o.teken());
        QCOMPARE(o.plaats->item(), kaart.data());
        QVERIFY(kaart->isVisible());
        QCOMPARE(o.kaartLijn(), QStringLiteral("a"));
        QCOMPARE(o.plaats->implicitHeight(), 100);

        o.plaats->setVasthouden(false);
        QVERIFY(o.teken());
        QVERIFY(!o.plaats->item());
        QCOMPARE(o.plaats->implicitHeight(), 0);

        // Held, a new line still shows; going away lets go all the same.
        o.plaats->setVasthouden(true);
        o.c.speel(QStringLiteral("ring b"));
        QVERIFY(o.teken());
        QCOMPARE(o.kaartLijn(), QStringLiteral("b"));
        o.plaats->rust();
        QVERIFY(!o.plaats->item());
        QCOMPARE(o.plaats->implicitHeight(), 0);
    }

    // The panel went away: the card lets go of the line and what it held
    // for it, and takes it again when the panel comes back.
    void rustLaatDeLijnLos()
    {
        Opstelling o;
        o.c.speel(QStringLiteral("ring a; answer a"));
        QVERIFY(o.teken());
        QPointer<QQuickItem> kaart = o.plaats->item();
        QVERIFY(kaart);
        o.plaats->rust();
        QVERIFY(!o.plaats->item());
        QCOMPARE(kaart->property("lijn").value<Lijn>(), Lijn{});
        QCOMPARE(o.plaats->implicitHeight(), 0);

        o.plaats->bijwerken();
        QCOMPARE(o.plaats->item(), kaart.data());
        QCOMPARE(o.kaartLijn(), QStringLiteral("a"));
        QCOMPARE(o.plaats->implicitHeight(), 100);
        QCOMPARE(o.gemaakt(), 1);
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestKaartPlaats)
#include "tst_kaartplaats.moc"
