#include "platform/linux/DesktopBestand.h"
#include "platform/linux/XdgLoginItem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool schrijf(const QString& pad, const QByteArray& inhoud)
{
    QFile f(pad);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhoud) == inhoud.size();
}

} // namespace

class TestLoginItem : public QObject {
    Q_OBJECT
    std::optional<QTemporaryDir> m_config;

    QString autostart() const { return m_config->filePath(QStringLiteral("autostart")); }

private Q_SLOTS:
    void init()
    {
        m_config.emplace();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }

    // The entry starts exactly the program, whatever its path holds: read
    // back by the desktop-file rules, its Exec line is that one argument.
    void execRegel_data()
    {
        QTest::addColumn<QString>("programma");
        QTest::newRow("gewoon") << "/usr/bin/velmor-call";
        QTest::newRow("spatie") << "/opt/Velmor Call/velmor-call";
        QTest::newRow("aanhalingsteken") << "/opt/a\"b";
        QTest::newRow("dollar en backtick") << "/opt/$HOME/`id`";
        QTest::newRow("backslash") << "/opt/a\\b\\";
        QTest::newRow("procent") << "/opt/50%/%f";
        QTest::newRow("regeleinde en tab") << "/opt/a\nb\tc";
        QTest::newRow("puntkomma en enkel") << "/opt/a;b'c";
    }
    void execRegel()
    {
        QFETCH(QString, programma);
        const auto entry = DesktopBestand::uitTekst(QString::fromUtf8(XdgLoginItem::inhoud(programma)));
        QVERIFY(entry);
        QCOMPARE(entry->opdracht, QStringList{programma});
        QVERIFY(!entry->verborgen && !entry->autostartUit);
    }

    // What the desktop makes of the entry: it starts the program, wherever
    // it lies, and nothing else.
    void hetBureaubladStartHetProgramma()
    {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        QVERIFY2(!gio.isEmpty(), "gio (Debian libglib2.0-bin) is missing: run scripts/install-deps");
        const QString map = m_config->filePath(QStringLiteral("Velmor \"Call\" $HOME `x` \\d 'e'"));
        QVERIFY(QDir().mkpath(map));
        const QString programma = map + QStringLiteral("/start");
        QVERIFY(schrijf(programma, "#!/bin/sh\n: > \"$0.gestart\"\n"));
        QVERIFY(QFile::setPermissions(programma, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        XdgLoginItem item(programma);
        QVERIFY(std::holds_alternative<LoginItem::Gelukt>(item.registreer()));
        QVERIFY(item.aan());
        QProcess start;
        start.start(gio, {QStringLiteral("launch"), XdgLoginItem::bestand()});
        QVERIFY(start.waitForFinished(20000));
        QCOMPARE(start.readAllStandardError(), QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(programma + QStringLiteral(".gestart")), 20000);
    }

    // Enabled: the entry is there and neither hidden nor switched off.
    void aan_data()
    {
        QTest::addColumn<QByteArray>("inhoud");
        QTest::addColumn<bool>("aan");
        const QByteArray kop = "[Desktop Entry]\nType=Application\nExec=x\n";
        QTest::newRow("eigen") << XdgLoginItem::inhoud(QStringLiteral("/usr/bin/velmor-call")) << true;
        QTest::newRow("verborgen") << kop + "Hidden=true\n" << false;
        QTest::newRow("uitgezet") << kop + "X-GNOME-Autostart-enabled=false\n" << false;
        QTest::newRow("niet verborgen") << kop + "Hidden=false\n" << true;
        QTest::newRow("verborgen in een andere groep")
            << kop + "[Desktop Action x]\nHidden=true\nX-GNOME-Autostart-enabled=false\n"
            << true;
    }
    void aan()
    {
        QFETCH(QByteArray, inhoud);
        QFETCH(bool, aan);
        QVERIFY(QDir().mkpath(autostart()));
        QVERIFY(schrijf(XdgLoginItem::bestand(), inhoud));
        QCOMPARE(XdgLoginItem(QStringLiteral("/usr/bin/velmor-call")).aan(), aan);
    }

    void registrerenEnTerug()
    {
        XdgLoginItem item(QStringLiteral("/usr/bin/velmor-call"));
        QVERIFY(!item.aan());
        // Removing what is not there is no failure.
        QVERIFY(std::holds_alternative<LoginItem::Gelukt>(item.deregistreer()));
        // A hidden entry left behind is replaced.
        QVERIFY(QDir().mkpath(autostart()));
        QVERIFY(schrijf(XdgLoginItem::bestand(), "[Desktop Entry]\nHidden=true\n"));
        QVERIFY(std::holds_alternative<LoginItem::Gelukt>(item.registreer()));
        QVERIFY(item.aan());
        QCOMPARE(QDir(autostart()).entryList(QDir::Files | QDir::Hidden), QStringList{"velmor-call.desktop"});
        QVERIFY(std::holds_alternative<LoginItem::Gelukt>(item.deregistreer()));
        QVERIFY(!item.aan());
        QVERIFY(!QFile::exists(XdgLoginItem::bestand()));
    }

    // Only a file of that name is removed: a folder there stays, and says so.
    void mapOpDePlekVanHetBestand()
    {
        QVERIFY(QDir().mkpath(XdgLoginItem::bestand() + QStringLiteral("/binnen")));
        XdgLoginItem item(QStringLiteral("/usr/bin/velmor-call"));
        QVERIFY(!item.aan());
        const auto uit = item.deregistreer();
        QVERIFY(std::holds_alternative<LoginItem::Mislukt>(uit));
        QVERIFY(std::get<LoginItem::Mislukt>(uit).reden.contains(QStringLiteral("velmor-call.desktop")));
        QVERIFY(QFileInfo::exists(XdgLoginItem::bestand() + QStringLiteral("/binnen")));
        QVERIFY(std::holds_alternative<LoginItem::Mislukt>(item.registreer()));
    }
};

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_loginitem.moc"
