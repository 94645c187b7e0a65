#include "platform/Tekenwerk.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <thread>

// The raster engine fills on the GUI thread itself rather than on Qt's global
// thread pool, and only that: every other question about the pool's threads
// gets Qt's own answer.
class TestTekenwerk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Tekenwerk::opEigenDraad(); }

    // A tall, half transparent fill through a clip: the kind the engine
    // spreads over the pool. With the pool's one thread held up for 3 s, a
    // fill that handed pieces to it would wait that long.
    void vultZonderDePool()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        const int max = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore bezig;
        QSemaphore los;
        pool->start([&] {
            bezig.release();
            los.acquire();
        });
        bezig.acquire();
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            los.release();
        });

        QImage beeld(400, 1000, QImage::Format_ARGB32_Premultiplied);
        beeld.fill(Qt::white);
        QElapsedTimer klok;
        klok.start();
        {
            QPainter p(&beeld);
            p.setClipRegion(QRegion(0, 0, 400, 450) + QRegion(0, 550, 400, 450));
            p.fillRect(beeld.rect(), QColor(255, 0, 0, 128));
        }
        const qint64 ms = klok.elapsed();
        later.join();
        pool->waitForDone();
        pool->setMaxThreadCount(max);

        QVERIFY2(ms < 2000, qPrintable(QStringLiteral("the fill waited %1 ms for the pool").arg(ms)));
        QCOMPARE(beeld.pixelColor(200, 900).green(), 127);
        QCOMPARE(beeld.pixelColor(200, 500), QColor(Qt::white));
    }

    void andereVragenKrijgenQtsAntwoord()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        QVERIFY(pool->contains(QThread::currentThread()));
        QThreadPool eigen;
        QVERIFY(!eigen.contains(QThread::currentThread()));
        QVERIFY(!pool->contains(nullptr));

        bool poolDraad = false;
        pool->start([&] { poolDraad = QThreadPool::globalInstance()->contains(QThread::currentThread()); });
        QVERIFY(pool->waitForDone(10000));
        QVERIFY(poolDraad);

        bool andereDraad = true;
        std::thread([&] { andereDraad = QThreadPool::globalInstance()->contains(QThread::currentThread()); }).join();
        QVERIFY(!andereDraad);
    }
};

QTEST_GUILESS_MAIN(TestTekenwerk)
#include "tst_tekenwerk.moc"
