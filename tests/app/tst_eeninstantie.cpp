#include "app/EenInstantie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_DECLARE_METATYPE(std::optional<QString>)

// One app per user: where its lock lives, and what a second start does.
class TestEenInstantie : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

    QString eigenMap(const QString& naam, mode_t modus = 0700)
    {
        const QString pad = m_tmp.filePath(naam);
        QDir().mkpath(pad);
        ::chmod(QFile::encodeName(pad).constData(), modus);
        return pad;
    }

private Q_SLOTS:
    void map_data()
    {
        QTest::addColumn<QString>("runtime");  // "-": unset
        QTest::addColumn<QString>("verwacht"); // "eigen": the fallback under TMPDIR; "-": nothing

        QTest::newRow("own runtime folder") << "run"
                                            << "run";
        QTest::newRow("unset") << "-"
                               << "eigen";
        QTest::newRow("relative") << "run-relatief"
                                  << "eigen";
        QTest::newRow("others may enter it") << "open"
                                             << "eigen";
        QTest::newRow("a link to an own folder") << "link"
                                                 << "eigen";
        QTest::newRow("fallback that others may enter") << "-"
                                                        << "-";
    }
    void map()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, verwacht);
        QTemporaryDir tmp;
        const QString eigen = tmp.filePath(QStringLiteral("velmor-call-%1").arg(::getuid()));
        const QString run = eigenMap(QStringLiteral("run"));
        eigenMap(QStringLiteral("open"), 0755);
        QFile::link(run, m_tmp.filePath(QStringLiteral("link")));
        if (QByteArray(QTest::currentDataTag()) == "fallback that others may enter") {
            QDir().mkpath(eigen);
            ::chmod(QFile::encodeName(eigen).constData(), 0777);
        }

        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        if (runtime == QLatin1String("-"))
            qunsetenv("XDG_RUNTIME_DIR");
        else if (runtime == QLatin1String("run-relatief"))
            qputenv("XDG_RUNTIME_DIR", "run");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_tmp.filePath(runtime)));

        const std::optional<QString> map = EenInstantie::map();
        if (verwacht == QLatin1String("-"))
            QCOMPARE(map, std::nullopt);
        else if (verwacht == QLatin1String("eigen")) {
            QCOMPARE(map, std::optional(eigen));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(eigen).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, mode_t(0700));
        } else
            QCOMPARE(map, std::optional(m_tmp.filePath(verwacht)));
    }

    // A second start asks the first to come forward and is done; a socket
    // left behind by an app that crashed stands in no one's way.
    void tweedeStartDraagtOver()
    {
        const QString map = eigenMap(QStringLiteral("overdracht"));
        {
            // What a crashed app leaves: the socket file, nobody listening.
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un adres{};
            adres.sun_family = AF_UNIX;
            const QByteArray pad = QFile::encodeName(map + QStringLiteral("/velmor-call.sock"));
            std::memcpy(adres.sun_path, pad.constData(), size_t(pad.size()));
            QCOMPARE(::bind(s, reinterpret_cast<sockaddr*>(&adres), sizeof adres), 0);
            ::close(s);
        }

        auto eerste = EenInstantie::neem(map);
        auto* eigen = std::get_if<std::unique_ptr<EenInstantie>>(&eerste);
        QVERIFY(eigen);
        int heropend = 0;
        (*eigen)->luister([&] { ++heropend; });

        for (int start = 1; start <= 2; ++start) {
            auto tweede = std::async(std::launch::async, [&] { return EenInstantie::neem(map, 60'000); });
            QVERIFY(QTest::qWaitFor(
                [&] { return tweede.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60'000));
            QVERIFY(std::holds_alternative<EenInstantie::Overgedragen>(tweede.get()));
            QCOMPARE(heropend, start);
        }

        // The lock goes with the app that held it.
        eigen->reset();
        QVERIFY(std::holds_alternative<std::unique_ptr<EenInstantie>>(EenInstantie::neem(map)));
    }

    void eerstStartDieNietAntwoordt()
    {
        const QString map = eigenMap(QStringLiteral("stil"));
        const int slot =
            ::open(QFile::encodeName(map + QStringLiteral("/velmor-call.lock")).constData(), O_RDWR | O_CREAT, 0600);
        QCOMPARE(::flock(slot, LOCK_EX), 0);
        QVERIFY(std::holds_alternative<EenInstantie::GeenAntwoord>(EenInstantie::neem(map, 300)));
        ::close(slot);
    }

    void zonderMapStartHijLos()
    {
        QVERIFY(std::holds_alternative<EenInstantie::ZonderSlot>(EenInstantie::neem(std::nullopt)));
    }
};

QTEST_GUILESS_MAIN(TestEenInstantie)
#include "tst_eeninstantie.moc"
