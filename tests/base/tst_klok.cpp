#include "base/Ids.h"
#include "base/Klok.h"
#include "base/Taak.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

class TestKlok : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void virtueleWachtVuurtPasOpTijd()
    {
        VirtueleKlok klok;
        bool klaar = false, volledig = false;
        auto werk = [&]() -> QCoro::Task<> {
            volledig = co_await klok.slaap(2500ms);
            klaar = true;
        };
        auto t = werk();
        klok.vooruit(2499ms);
        QVERIFY(!klaar);
        klok.vooruit(1ms);
        QVERIFY(klaar);
        QVERIFY(volledig);
        QCOMPARE(klok.wachtend(), 0);
    }

    void geannuleerdeWachtHervatMeteen()
    {
        VirtueleKlok klok;
        auto token = nieuwToken();
        bool klaar = false, volledig = true;
        auto werk = [&]() -> QCoro::Task<> {
            volledig = co_await klok.slaap(10s, token);
            klaar = true;
        };
        auto t = werk();
        token->annuleer();
        // Not inside annuleer() itself, but without any time passing.
        QVERIFY(!klaar);
        klok.vooruit(0ms);
        QVERIFY(klaar);
        QVERIFY(!volledig);
        QCOMPARE(klok.wachtend(), 0);
    }

    void alGeannuleerdWachtNiet()
    {
        VirtueleKlok klok;
        auto token = nieuwToken();
        token->annuleer();
        bool volledig = true, klaar = false;
        auto werk = [&]() -> QCoro::Task<> {
            volledig = co_await klok.slaap(10s, token);
            klaar = true;
        };
        auto t = werk();
        QVERIFY(klaar);
        QVERIFY(!volledig);
    }

    void wachtenVurenInVolgorde()
    {
        VirtueleKlok klok;
        QStringList volgorde;
        auto werk = [&](QString naam, Klok::Duur d) -> QCoro::Task<> {
            co_await klok.slaap(d);
            volgorde << naam + QLatin1Char('@') + QString::number(klok.monotoon());
        };
        auto a = werk(QStringLiteral("a"), 3000ms);
        auto b = werk(QStringLiteral("b"), 1000ms);
        auto c = werk(QStringLiteral("c"), 1000ms);
        klok.vooruit(5s);
        QCOMPARE(volgorde, (QStringList{"b@1000", "c@1000", "a@3000"}));
        QCOMPARE(klok.monotoon(), 5000);
        QCOMPARE(klok.nu(), QDateTime::fromSecsSinceEpoch(1735725600, Qt::UTC).addSecs(5));
    }

    // A wait on the real clock cancelled before its time resumes at once,
    // not complete; so does one cancelled by another wait due at the same
    // moment, whose timer Qt runs before the cancel's queued resumption.
    void systeemKlokWachtEchtEnAnnuleert_data()
    {
        QTest::addColumn<int>("wacht"); // ms
        QTest::addColumn<bool>("opHetzelfdeMoment");
        QTest::newRow("cancelled before its time") << 60000 << false;
        QTest::newRow("cancelled by a wait due at the same moment") << 0 << true;
    }
    void systeemKlokWachtEchtEnAnnuleert()
    {
        QFETCH(int, wacht);
        QFETCH(bool, opHetzelfdeMoment);
        auto& klok = Klok::systeem();
        auto token = nieuwToken();
        if (opHetzelfdeMoment)
            klok.plan(Klok::Duur(wacht), [token] { token->annuleer(); });
        bool volledig = true, klaar = false;
        auto werk = [&]() -> QCoro::Task<> {
            volledig = co_await klok.slaap(Klok::Duur(wacht), token);
            klaar = true;
        };
        auto t = werk();
        if (!opHetzelfdeMoment)
            QTimer::singleShot(10, [token] { token->annuleer(); });
        QTRY_VERIFY_WITH_TIMEOUT(klaar, 5000);
        QVERIFY(!volledig);
    }

    // Waits longer than Qt's timer holds (an int of milliseconds) neither fire
    // early nor wrap around: 2^32 + 50 ms once fired after 50 ms.
    void langeWachtVuurtNietVroeg_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::newRow("just over the int") << qint64(2'147'484'000);
        QTest::newRow("wraps to 50 ms") << (qint64(1) << 32) + 50;
    }
    void langeWachtVuurtNietVroeg()
    {
        QFETCH(qint64, ms);
        SysteemKlok klok;
        bool gevuurd = false;
        const quint64 id = klok.plan(Klok::Duur(ms), [&] { gevuurd = true; });
        // Long enough for a wrapped or negative interval to have fired.
        bool kort = false;
        klok.plan(300ms, [&] { kort = true; });
        QTRY_VERIFY_WITH_TIMEOUT(kort, 10000);
        QVERIFY(!gevuurd);
        klok.schrap(id);
    }

    // The stepping itself, with steps of 20 ms: a wait of 150 ms takes several
    // steps and ends no sooner than asked; a cancelled one never fires.
    void wachtInStappen()
    {
        SysteemKlok klok(20);
        QElapsedTimer t;
        t.start();
        qint64 na = -1;
        bool geschrapt = false;
        klok.plan(150ms, [&] { na = t.elapsed(); });
        const quint64 weg = klok.plan(100ms, [&] { geschrapt = true; });
        klok.plan(50ms, [&] { klok.schrap(weg); });
        QTRY_VERIFY_WITH_TIMEOUT(na >= 0, 10000);
        QVERIFY2(na >= 150, qPrintable(QString::number(na)));
        QVERIFY(!geschrapt);
    }

    // A wait cancelled with schrap never runs, wherever schrap is called:
    // straight after planning it; inside a deferred delete (its owner goes
    // with deleteLater, as a window's view does), here one flushed by hand,
    // which leaves any deferred delete asked for inside it waiting for the
    // next event loop to end; and inside another wait of the same clock due
    // at the same moment.
    void geschraptLooptNooit_data()
    {
        QTest::addColumn<QString>("waar");
        QTest::newRow("directly") << "direct";
        QTest::newRow("inside a deferred delete") << "weggaan";
        QTest::newRow("inside another callback") << "wacht";
    }
    void geschraptLooptNooit()
    {
        QFETCH(QString, waar);
        SysteemKlok klok;
        int gelopen = 0;
        const auto geschrapt = [&] { ++gelopen; };
        quint64 id = 0;
        struct Eigenaar : QObject {
            Klok& klok;
            quint64 id;
            Eigenaar(Klok& k, quint64 i) : klok(k), id(i) {}
            ~Eigenaar() override { klok.schrap(id); }
        };
        if (waar == QLatin1String("direct")) {
            klok.schrap(klok.plan(0ms, geschrapt));
        } else if (waar == QLatin1String("weggaan")) {
            (new Eigenaar(klok, klok.plan(0ms, geschrapt)))->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            klok.plan(0ms, [&] { klok.schrap(id); });
            id = klok.plan(0ms, geschrapt);
        }
        // Planned last and for later: what was due before has had its turn.
        QEventLoop lus;
        klok.plan(50ms, [&] { lus.quit(); });
        lus.exec();
        QCOMPARE(gelopen, 0);
    }

    void taakVervangenAnnuleertDeVorige()
    {
        VirtueleKlok klok;
        Taak taak;
        QStringList log;
        auto werk = [&](QString naam) {
            return [&, naam](Token token) -> QCoro::Task<> {
                for (int i = 0; i < 3; ++i) {
                    if (!co_await klok.slaap(1s, token))
                        co_return;
                    log << naam + QString::number(i);
                }
            };
        };
        taak.start(werk(QStringLiteral("a")));
        QVERIFY(taak.loopt());
        klok.vooruit(1s);
        taak.start(werk(QStringLiteral("b")));
        klok.vooruit(5s);
        QCOMPARE(log, (QStringList{"a0", "b0", "b1", "b2"}));
        QVERIFY(!taak.loopt());
    }

    void taakStoptBijVernietigen()
    {
        VirtueleKlok klok;
        bool doorgelopen = false;
        {
            Taak taak;
            taak.start([&](Token token) -> QCoro::Task<> {
                if (co_await klok.slaap(1s, token))
                    doorgelopen = true;
            });
        }
        klok.vooruit(2s);
        QVERIFY(!doorgelopen);
    }

    void gesprekIdsHebbenDeVormVanDeBron()
    {
        const QString id = nieuweGesprekId(QStringLiteral("teams-"));
        QVERIFY2(QRegularExpression(QStringLiteral("^teams-[0-9A-F]{8}$")).match(id).hasMatch(), qPrintable(id));
        QVERIFY(nieuweGesprekId(QStringLiteral("demo-"), 6) != nieuweGesprekId(QStringLiteral("demo-"), 6));
    }
};

QTEST_GUILESS_MAIN(TestKlok)
#include "tst_klok.moc"
