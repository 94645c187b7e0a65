#include "ElevateTestHulp.h"
#include "NepWorkspace.h"
#include "sources/TelefonieDetectie.h"

#include <QTest>

namespace {

const QString elevate = QStringLiteral("net.serverdata.elevate");
const QString ascend = QStringLiteral("net.serverdata.ascend.uc.desktop");

QSet<QString> set(const QStringList& l) { return QSet<QString>(l.cbegin(), l.cend()); }

} // namespace

class TestTelefonieDetectie : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What is there, from the log watcher's status and the brands installed
    // or running.
    void nuEnNaam_data()
    {
        QTest::addColumn<bool>("gevonden"); // the watcher follows a log
        QTest::addColumn<QStringList>("gevolgd");
        QTest::addColumn<QStringList>("geinstalleerd");
        QTest::addColumn<QStringList>("lopend");
        QTest::addColumn<QString>("detectie");
        QTest::addColumn<QString>("naam");

        QTest::newRow("followed and running") << true << QStringList{"Elevate UC"} << QStringList{elevate}
                                              << QStringList{elevate} << "elevate(draait: true)"
                                              << "Elevate UC";
        QTest::newRow("Ascend followed, only Elevate UC running")
            << true << QStringList{"Ascend"} << QStringList{elevate, ascend} << QStringList{elevate}
            << "elevate(draait: false)"
            << "Ascend";
        QTest::newRow("both followed, Ascend running") << true << QStringList{"Elevate UC", "Ascend"} << QStringList{}
                                                       << QStringList{ascend} << "elevate(draait: true)"
                                                       << "Elevate UC en Ascend";
        QTest::newRow("followed, nothing running")
            << true << QStringList{"Elevate UC"} << QStringList{} << QStringList{} << "elevate(draait: false)"
            << "Elevate UC";
        QTest::newRow("both installed, no log")
            << false << QStringList{} << QStringList{ascend, elevate} << QStringList{} << "elevateZonderLog"
            << "Elevate UC of Ascend";
        QTest::newRow("Ascend running, not installed")
            << false << QStringList{} << QStringList{} << QStringList{ascend} << "elevateZonderLog"
            << "Ascend";
        QTest::newRow("nothing") << false << QStringList{} << QStringList{} << QStringList{} << "geen"
                                 << "Elevate UC";
    }
    void nuEnNaam()
    {
        QFETCH(bool, gevonden);
        QFETCH(QStringList, gevolgd);
        QFETCH(QStringList, geinstalleerd);
        QFETCH(QStringList, lopend);
        QFETCH(QString, detectie);
        QFETCH(QString, naam);

        NepWorkspace ws;
        ws.geinstalleerd = set(geinstalleerd);
        ws.lopend = set(lopend);
        const ElevateLogLezer::Status status = gevonden ? ElevateLogLezer::Status(ElevateLogLezer::Volgt{gevolgd})
                                                        : ElevateLogLezer::Status(ElevateLogLezer::NietGevonden{});
        QCOMPARE(beschrijving(TelefonieDetectie::nu(status, ws)), detectie);
        QCOMPARE(TelefonieDetectie::elevateNaam(status, ws), naam);
    }

    // The first brand present starts, else Elevate UC (which does nothing
    // when it is not installed either).
    void openElevate_data()
    {
        QTest::addColumn<QStringList>("geinstalleerd");
        QTest::addColumn<QStringList>("lopend");
        QTest::addColumn<QString>("gestart");

        QTest::newRow("both") << QStringList{ascend, elevate} << QStringList{} << elevate;
        QTest::newRow("Ascend") << QStringList{ascend} << QStringList{} << ascend;
        QTest::newRow("Ascend running") << QStringList{} << QStringList{ascend} << ascend;
        QTest::newRow("none") << QStringList{} << QStringList{} << elevate;
    }
    void openElevate()
    {
        QFETCH(QStringList, geinstalleerd);
        QFETCH(QStringList, lopend);
        QFETCH(QString, gestart);
        NepWorkspace ws;
        ws.geinstalleerd = set(geinstalleerd);
        ws.lopend = set(lopend);
        TelefonieDetectie::openElevate(ws);
        QCOMPARE(ws.gestart, QList<QString>{gestart});
    }
};

QTEST_GUILESS_MAIN(TestTelefonieDetectie)
#include "tst_telefoniedetectie.moc"
