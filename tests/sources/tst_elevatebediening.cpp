/*
 * Tests whether a call action ends in the right keystroke, and how the settings file that enables
 * the call hotkeys is read and located. The keystroke tests hand a fake keyboard and a fake
 * workspace to the code, then compare what was typed and logged with the expectations of the row.
 * The settings tests use real files in temporary directories, because the answer depends on the
 * modification date as well as the contents. Qt Test first lets a _data slot fill a table, then
 * runs its partner once per row.
 */
#include "LogVanger.h"
#include "NepKeyEvents.h"
#include "NepWorkspace.h"
#include "sources/ElevateBediening.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString elevate = QStringLiteral("net.serverdata.elevate");
const QString ascend = QStringLiteral("net.serverdata.ascend.uc.desktop");

// A failing QVERIFY marks the test as failed but returns from this helper only, so the calling
// slot carries on. The file is closed, and so flushed, when f goes out of scope, which puts the
// bytes on disk before the caller reads them.
void schrijf(const QString& pad, const QByteArray& inhoud)
{
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhoud);
}

// setFileTime needs an open file. ReadWrite keeps the contents, whereas WriteOnly on its own would
// truncate them.
void zetDatum(const QString& pad, const QDateTime& datum)
{
    QFile f(pad);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(datum, QFileDevice::FileModificationTime));
}

} // namespace

class TestElevateBediening : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Posting an action's hotkey, and when nothing is posted.
    void doe_data()
    {
        QTest::addColumn<QString>("actie");
        QTest::addColumn<QStringList>("sneltoetsen"); // registered by Elevate
        QTest::addColumn<QStringList>("lopend");      // bundle ids running
        QTest::addColumn<bool>("xtest");
        QTest::addColumn<bool>("resultaat");
        QTest::addColumn<QString>("getypt"); // the letter typed with Control+Shift; empty: nothing
        QTest::addColumn<QStringList>("log");

        const QStringList alle{"CommandOrControl+Shift+A", "CommandOrControl+Shift+D", "CommandOrControl+Shift+H"};
        QTest::newRow("weigeren") << "weigeren" << QStringList{"CommandOrControl+Shift+D"} << QStringList{elevate}
                                  << true << true << "D" << QStringList{"[elevate] sneltoets weigeren (toegang: true)"};
        // One running brand is enough: Elevate itself is absent from the running list here, yet
        // the key is typed.
        QTest::newRow("opnemen while Ascend runs") << "opnemen" << alle << QStringList{ascend} << true << true << "A"
                                                   << QStringList{"[elevate] sneltoets opnemen (toegang: true)"};
        QTest::newRow("ophangen") << "ophangen" << alle << QStringList{elevate} << true << true << "H"
                                  << QStringList{"[elevate] sneltoets ophangen (toegang: true)"};
        // The result is true although nothing is typed: an inactive hotkey is reported through the
        // log, not through the return value.
        QTest::newRow("not registered") << "ophangen" << QStringList{} << QStringList{elevate} << true << true << ""
                                        << QStringList{
                                               "[elevate] CommandOrControl+Shift+H is nu niet actief in Elevate"};
        QTest::newRow("another hotkey registered")
            << "weigeren" << QStringList{"CommandOrControl+Shift+A"} << QStringList{elevate} << true << true << ""
            << QStringList{"[elevate] CommandOrControl+Shift+D is nu niet actief in Elevate"};
        // A registered hotkey is not proof enough, since the set can outlive the program; the
        // running list has to be consulted too.
        QTest::newRow("Elevate quit without removing its hotkeys")
            << "weigeren" << alle << QStringList{} << true << true << ""
            << QStringList{"[elevate] Elevate draait niet; sneltoets weigeren niet verstuurd"};
        // Hotkey and program are both in order here, so the lack of XTEST alone turns the result
        // false. The attempt is logged first, then the reason.
        QTest::newRow("no XTEST") << "weigeren" << alle << QStringList{elevate} << false << false << ""
                                  << QStringList{"[elevate] sneltoets weigeren (toegang: false)",
                                                 "[elevate] geen toegang tot toetsaanslagen: het X-scherm kent de "
                                                 "XTEST-uitbreiding niet"};
    }
    void doe()
    {
        QFETCH(QString, actie);
        QFETCH(QStringList, sneltoetsen);
        QFETCH(QStringList, lopend);
        QFETCH(bool, xtest);
        QFETCH(bool, resultaat);
        QFETCH(QString, getypt);
        QFETCH(QStringList, log);

        NepKeyEvents toetsen;
        toetsen.xtest = xtest;
        NepWorkspace ws;
        ws.geinstalleerd = {elevate, ascend};
        ws.lopend = QSet<QString>(lopend.cbegin(), lopend.cend());
        LogVanger vanger;
        // The action is dereferenced unchecked, so a row may only use a name that actieVan knows.
        QCOMPARE(ElevateBediening::doe(*actieVan(actie), QSet<QString>(sneltoetsen.cbegin(), sneltoetsen.cend()),
                                       toetsen, ws),
                 resultaat);
        // For capital letters Qt::Key equals the Unicode value, so "D" (0x44) gives Qt::Key_D; a
        // lower-case letter in a row would match no key. Comparing whole lists also catches a
        // second, unwanted keystroke.
        QList<NepKeyEvents::Aanslag> verwacht;
        if (!getypt.isEmpty())
            verwacht.append({Qt::ControlModifier | Qt::ShiftModifier, Qt::Key(getypt.front().unicode())});
        QVERIFY(toetsen.gedrukt == verwacht);
        QCOMPARE(vanger.regels(QStringLiteral("[elevate]")), log);
    }

    // Whether the settings file switches the call hotkeys on.
    void aan_data()
    {
        QTest::addColumn<QByteArray>("inhoud");
        QTest::addColumn<bool>("aan");

        QTest::newRow("plain") << QByteArray(R"({"enableCallHotkeys":true})") << true;
        QTest::newRow("spaced") << QByteArray("{\"enableCallHotkeys\" :\n  true}") << true;
        // Here the setting sits in JSON stored as a string, so its quotes are preceded by
        // backslashes and must still be recognised.
        QTest::newRow("escaped JSON inside a string")
            << QByteArray("{\"instellingen\":\"{\\\"enableCallHotkeys\\\": true, \\\"x\\\": 1}\"}") << true;
        // With several occurrences the last one decides; the next row checks the reverse order.
        QTest::newRow("false then true") << QByteArray(R"({"enableCallHotkeys":false} {"enableCallHotkeys":true})")
                                         << true;
        QTest::newRow("true then false") << QByteArray(R"({"enableCallHotkeys":true} {"enableCallHotkeys":false})")
                                         << false;
        QTest::newRow("off") << QByteArray(R"({"enableCallHotkeys":false})") << false;
        // A longer key that merely starts with the right name must not count, nor must a true
        // belonging to another key.
        QTest::newRow("another key") << QByteArray(R"({"enableCallHotkeysOud":true, "x":"true"})") << false;
        QTest::newRow("invalid UTF-8 around it") << QByteArray("\xff\xfe{\"enableCallHotkeys\":true}\xc3") << true;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void aan()
    {
        QFETCH(QByteArray, inhoud);
        QFETCH(bool, aan);
        QTemporaryDir d;
        const QString pad = d.filePath("storage");
        schrijf(pad, inhoud);
        QCOMPARE(ElevateBediening::aan(pad), aan);
    }

    // A missing file is off until it appears; an unchanged one is read once.
    void aanOnthouden()
    {
        QTemporaryDir d;
        const QString pad = d.filePath("storage");
        QVERIFY(!ElevateBediening::aan(pad));
        schrijf(pad, R"({"enableCallHotkeys":true})");
        QVERIFY2(ElevateBediening::aan(pad), "a file created later");

        // Taken before the rewrite, which would otherwise move the date forward.
        const QDateTime datum = QFileInfo(pad).lastModified();
        // The contents now say false and are one byte longer, but with the old date put back the
        // earlier true must stand: the date decides, not the size.
        schrijf(pad, R"({"enableCallHotkeys":false})");
        zetDatum(pad, datum);
        QVERIFY2(ElevateBediening::aan(pad), "the same date: the answer of the first read");
        // One second later counts as changed, so the file is read again and gives false.
        zetDatum(pad, datum.addSecs(1));
        QVERIFY(!ElevateBediening::aan(pad));
        QFile::remove(pad);
        QVERIFY(!ElevateBediening::aan(pad));
    }

    // "storage" beside each brand's log folder.
    void instellingen()
    {
        QTemporaryDir d;
        // Points the configuration root at an empty directory and drops an inherited log override,
        // so the result doesn't depend on the machine. Neither file exists there: the paths are
        // listed regardless, in this order.
        qputenv("XDG_CONFIG_HOME", d.path().toUtf8());
        qunsetenv("VELMOR_CALL_ELEVATE_LOGS");
        QCOMPARE(ElevateBediening::instellingen(),
                 (QStringList{d.filePath("Elevate UC/storage"), d.filePath("Ascend/storage")}));
    }
};

// No GUI is needed, so a QCoreApplication suffices. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestElevateBediening)
#include "tst_elevatebediening.moc"
