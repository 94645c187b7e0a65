#include "NepCentrum.h"
#include "NepPanel.h"
#include "ZonderScherm.h"
#include "card/HuidigeLijn.h"
#include "panel/KaartPlaats.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>

// The panel's card is made when a frame is drawn: lines that come and go
// between two frames cost no card, and the card it had goes.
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

    void andereLijnNieuweKaartOudeWeg()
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

        // Another line: a fresh card, and the old one is deleted.
        o.c.speel(QStringLiteral("end a; ring b"));
        QVERIFY(o.teken());
        QCOMPARE(o.kaartLijn(), QStringLiteral("b"));
        QCOMPARE(o.gemaakt(), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(eerste.isNull());

        // No line shown any more: no card.
        o.c.speel(QStringLiteral("end b"));
        QVERIFY(o.teken());
        QVERIFY(!o.plaats->item());
        QCOMPARE(o.plaats->implicitHeight(), 0);
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestKaartPlaats)
#include "tst_kaartplaats.moc"
