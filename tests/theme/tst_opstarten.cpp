/*
 * Runs a launch-at-login switch drawn from QML and checks that a click reaches the login item, the
 * model and the log. Each test puts an Opstarten over a NepLoginItem, loads the switch around it
 * and clicks with a simulated mouse. It then compares the call counters, the model's state, the
 * switch's own property and, where failure matters, the log lines. The first tests set the fake's
 * state and error by hand; the desktop tests wrap the system's login item, so real files appear
 * below a temporary config folder.
 */
#include "diagnostics/Afdrukker.h"
#include "platform/LoginItem.h"
#include "platform/linux/XdgLoginItem.h"
#include "theme/Opstarten.h"

#include "LogVanger.h"
#include "NepLoginItem.h"
#include "ZonderScherm.h"

#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

class TestOpstarten : public QObject {
    Q_OBJECT
    Afdrukker m_afdrukker;
    // Optional so that init() can replace it before each test; the QTemporaryDir being replaced
    // deletes its folder from disk.
    std::optional<QTemporaryDir> m_config;

    // The launch-at-login switch as the windows wire it, over `opstarten`.
    std::unique_ptr<Afdrukker::Opstelling> schakelaar(Opstarten& opstarten)
    {
        Afdrukker::Opdracht opdracht;
        opdracht.bron = QUrl::fromLocalFile(QStringLiteral(VELMOR_FIXTURES "/afdruk/OpstartSchakelaar.qml"));
        // The QML side gets a bare pointer, so the Opstarten must outlive the returned Opstelling.
        // The tests declare it first, and locals are destroyed in reverse order.
        opdracht.eigenschappen = {{QStringLiteral("opstarten"), QVariant::fromValue<QObject*>(&opstarten)}};
        return m_afdrukker.stelOp(opdracht);
    }
    static void klik(Afdrukker::Opstelling& opstelling)
    {
        // Needs an Opstelling that loaded without error: the found item is used without a null
        // test, which is why callers check fout first.
        const QQuickItem* s = opstelling.item()->findChild<QQuickItem*>(QStringLiteral("schakelaar"));
        // QTest takes window coordinates, so the item's centre is mapped from its own coordinates
        // to the scene.
        const QPoint midden = s->mapToScene(QPointF(s->width() / 2, s->height() / 2)).toPoint();
        QTest::mouseMove(opstelling.venster(), midden);
        QTest::mouseClick(opstelling.venster(), Qt::LeftButton, {}, midden);
    }
    static bool schakelaarAan(Afdrukker::Opstelling& opstelling)
    {
        return opstelling.item()->findChild<QQuickItem*>(QStringLiteral("schakelaar"))->property("aan").toBool();
    }

private Q_SLOTS:
    // Every test gets a config folder of its own.
    void init()
    {
        m_config.emplace();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }

    // A flip calls the login item once; a failure sets the switch back,
    // which calls nothing more and leaves one line with the reason. In
    // preview mode nothing is called.
    void kies_data()
    {
        QTest::addColumn<bool>("eerst");
        QTest::addColumn<bool>("faalt");
        QTest::addColumn<bool>("voorbeeld");
        QTest::addColumn<int>("registraties");
        QTest::addColumn<int>("deregistraties");
        QTest::addColumn<bool>("daarna");
        QTest::addColumn<QString>("logregel");
        QTest::newRow("aan") << false << false << false << 1 << 0 << true << "";
        QTest::newRow("uit") << true << false << false << 0 << 1 << false << "";
        // Starting off, the failing flip counts one registration and zero deregistrations: going
        // back to off must not call the login item again.
        QTest::newRow("aan mislukt") << false << true << false << 1 << 0 << false
                                     << "[app] Starten bij inloggen aanzetten lukte niet: de schijf is vol";
        QTest::newRow("uit mislukt") << true << true << false << 0 << 1 << true
                                     << "[app] Starten bij inloggen uitzetten lukte niet: de schijf is vol";
        // The fake is set to fail here, yet the switch ends on with no calls and no log line, so
        // the flip stayed within the model.
        QTest::newRow("voorbeeld") << false << true << true << 0 << 0 << true << "";
    }
    void kies()
    {
        QFETCH(bool, eerst);
        QFETCH(bool, faalt);
        QFETCH(bool, voorbeeld);
        QFETCH(int, registraties);
        QFETCH(int, deregistraties);
        QFETCH(bool, daarna);
        QFETCH(QString, logregel);
        NepLoginItem item;
        item.staatAan = eerst;
        if (faalt)
            item.fout = QStringLiteral("de schijf is vol");
        Opstarten opstarten(item);
        opstarten.setVoorbeeld(voorbeeld);
        QCOMPARE(opstarten.aan(), eerst);
        auto opstelling = schakelaar(opstarten);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        LogVanger log;
        klik(*opstelling);
        QCOMPARE(item.registraties, registraties);
        QCOMPARE(item.deregistraties, deregistraties);
        QCOMPARE(opstarten.aan(), daarna);
        // The switch the user just flipped shows the outcome.
        QCOMPARE(schakelaarAan(*opstelling), daarna);
        // The whole list is compared, so a second "[app]" line fails too; an empty logregel
        // expects no line at all.
        QCOMPARE(log.regels(QStringLiteral("[app]")), logregel.isEmpty() ? QStringList() : QStringList{logregel});
    }

    // The state is read when the window builds its switch, not later.
    void leestEenKeer()
    {
        NepLoginItem item;
        item.staatAan = true;
        Opstarten opstarten(item);
        // Changed after construction: a model that asked the item again would now answer false.
        item.staatAan = false;
        QCOMPARE(opstarten.aan(), true);
    }

    // On the desktop: on writes the autostart entry that starts this
    // program, off removes it again.
    void aanEnUitOpHetBureaublad()
    {
        // The fake passes calls on to the system's login item while counting them.
        NepLoginItem item(LoginItem::systeem());
        Opstarten opstarten(item);
        QCOMPARE(opstarten.aan(), false);
        auto opstelling = schakelaar(opstarten);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        const QString bestand = m_config->filePath(QStringLiteral("autostart/velmor-call.desktop"));

        klik(*opstelling);
        QVERIFY(schakelaarAan(*opstelling));
        QFile f(bestand);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString inhoud = QString::fromUtf8(f.readAll());
        // MultilineOption lets ^ and $ match at each line, so the Exec line is found anywhere in
        // the entry and the capture holds just its value.
        const auto exec =
            QRegularExpression(QStringLiteral("^Exec=(.*)$"), QRegularExpression::MultilineOption).match(inhoud);
        QVERIFY(exec.hasMatch());
        QCOMPARE(exec.captured(1), XdgLoginItem::execRegel(QCoreApplication::applicationFilePath()));
        QVERIFY(LoginItem::systeem().aan());

        klik(*opstelling);
        QVERIFY(!schakelaarAan(*opstelling));
        QVERIFY(!QFile::exists(bestand));
        // Checked after both clicks: one call of each kind shows that neither flip was repeated.
        QCOMPARE(item.registraties, 1);
        QCOMPARE(item.deregistraties, 1);
    }

    // A plain file where the autostart folder belongs: switching on fails,
    // the switch is off again after exactly one call, and the log says why.
    void aanMisluktOpHetBureaublad()
    {
        // Opening for writing creates the empty file, and its name then keeps a folder called
        // autostart from being made.
        QFile blokkade(m_config->filePath(QStringLiteral("autostart")));
        QVERIFY(blokkade.open(QIODevice::WriteOnly));
        blokkade.close();
        NepLoginItem item(LoginItem::systeem());
        Opstarten opstarten(item);
        auto opstelling = schakelaar(opstarten);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        LogVanger log;
        klik(*opstelling);
        QVERIFY(!schakelaarAan(*opstelling));
        QCOMPARE(item.registraties, 1);
        QCOMPARE(item.deregistraties, 0);
        const QStringList regels = log.regels(QStringLiteral("[app]"));
        // Must come before regels[0] is read; a failed QCOMPARE leaves the test.
        QCOMPARE(regels.size(), 1);
        QVERIFY2(regels[0].contains(m_config->filePath(QStringLiteral("autostart"))), qPrintable(regels[0]));
        // The failed attempt must leave the user's file in place, not swap it for a folder.
        QVERIFY(QFileInfo(blokkade.fileName()).isFile());
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestOpstarten)
#include "tst_opstarten.moc"
