#include "app/Vensters.h"
#include "base/Instellingen.h"
#include "base/XdgMappen.h"
#include "diagnostics/Afdrukker.h"
#include "settings/InstellingDeel.h"

#include <QApplication>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The two windows' hosts: which window is made when, what it holds, and
// what closing, finishing and the keyboard do.
class TestVensters : public QObject {
    Q_OBJECT

    QTemporaryDir m_map;
    std::unique_ptr<Instellingen> m_instellingen;

    static void ruimOp() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Every item under `wortel`, by the item tree.
    static QList<QQuickItem*> alleItems(QQuickItem* wortel)
    {
        QList<QQuickItem*> uit{wortel};
        for (QQuickItem* kind : wortel->childItems())
            uit += alleItems(kind);
        return uit;
    }
    // Clicks the middle of the visible item in the window whose `eigenschap`
    // reads `waarde`, or of its first descendant that has `binnen`.
    static bool klik(AppVenster* venster, const char* eigenschap, const QString& waarde, const char* binnen = nullptr)
    {
        for (QQuickItem* item : alleItems(venster->view())) {
            if (!item->isVisible() || item->property(eigenschap).toString() != waarde)
                continue;
            if (binnen) {
                const QList<QQuickItem*> onder = alleItems(item);
                const auto gevonden = std::find_if(onder.begin() + 1, onder.end(),
                                                   [&](QQuickItem* i) { return i->property(binnen).isValid(); });
                if (gevonden == onder.end())
                    return false;
                item = *gevonden;
            }
            const QPointF midden = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QTest::mouseClick(venster, Qt::LeftButton, {}, midden.toPoint());
            return true;
        }
        return false;
    }
    // The settings window at its general section, faded in; null when it
    // did not become visible. The fade runs by the clock, the frames that
    // show it as a busy machine lets them.
    static AppVenster* algemeen(Vensters& vensters)
    {
        vensters.openSettings();
        AppVenster* venster = vensters.settings();
        venster->view()->setProperty("deel", int(InstellingDeel::algemeen));
        // Clicks land only once the section's fade has ended.
        const auto helemaalZichtbaar = [venster] {
            for (QQuickItem* item : alleItems(venster->view())) {
                if (item->property("tekst").toString() != QLatin1String("Stop Velmor Call"))
                    continue;
                for (QQuickItem* i = item; i; i = i->parentItem())
                    if (!i->isVisible() || i->opacity() < 1)
                        return false;
                return true;
            }
            return false;
        };
        return QTest::qWaitFor(helemaalZichtbaar, 60'000) ? venster : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m_instellingen = std::make_unique<Instellingen>(
            m_map.filePath(QStringLiteral("%1.conf").arg(QString::fromLatin1(QTest::currentTestFunction()))));
    }

    // A new onboarding starts at the welcome step each time it was not
    // showing; a showing one is brought forward as it is.
    void onboardingNieuwAlsHetNietToont()
    {
        Vensters vensters(*m_instellingen);
        vensters.openOnboarding();
        QPointer<AppVenster> eerste = vensters.onboarding();
        QVERIFY(eerste && eerste->isVisible());
        QCOMPARE(eerste->title(), QStringLiteral("Velmor Call instellen"));
        QCOMPARE(eerste->size(), QSize(820, 580));
        QVERIFY(eerste->view());
        QCOMPARE(eerste->view()->property("voorbeeld"), QVariant(false));
        QCOMPARE(eerste->view()->property("start").toInt(), 0);
        QCOMPARE(eerste->view()->size(), QSizeF(820, 580));
        // It opens on the welcome page, laid out once shown.
        QVERIFY(QTest::qWaitForWindowExposed(eerste));
        QVERIFY(Afdrukker::zichtbareTeksten(eerste->view()).contains(QStringLiteral("Aan de slag")));

        vensters.openOnboarding();
        QCOMPARE(vensters.onboarding(), eerste.data());

        eerste->close();
        vensters.openOnboarding();
        QVERIFY(vensters.onboarding() != eerste.data());
        QVERIFY(vensters.onboarding()->isVisible());
        ruimOp();
        QVERIFY(!eerste);
    }

    // The settings window is made once; closed and opened again it shows the
    // section the user left it at.
    void instellingenBlijvenZoalsZeWaren()
    {
        Vensters vensters(*m_instellingen);
        vensters.openSettings();
        AppVenster* venster = vensters.settings();
        QVERIFY(venster && venster->isVisible() && venster->view());
        QCOMPARE(venster->title(), QStringLiteral("Velmor Call"));
        QCOMPARE(venster->size(), QSize(820, 600));
        QCOMPARE(venster->view()->property("deel").toInt(), 0);
        const QStringList teksten = Afdrukker::zichtbareTeksten(venster->view());
        QVERIFY2(teksten.contains(QStringLiteral("Gesprekken opnemen"))
                     && teksten.contains(QStringLiteral("Je telefoonsysteem")),
                 qPrintable(teksten.join(QLatin1Char('|'))));

        venster->view()->setProperty("deel", 2);
        venster->close();
        vensters.naarVoren();
        QVERIFY(!venster->isVisible());
        vensters.openSettings();
        QCOMPARE(vensters.settings(), venster);
        QVERIFY(venster->isVisible());
        QCOMPARE(venster->view()->property("deel").toInt(), 2);
    }

    void klaarOnthoudtEnSluit()
    {
        Vensters vensters(*m_instellingen);
        vensters.openOnboarding();
        QPointer<AppVenster> venster = vensters.onboarding();
        QVERIFY(QMetaObject::invokeMethod(venster->view(), "klaar"));
        QVERIFY(m_instellingen->onboardingKlaar());
        QVERIFY(!vensters.onboarding());
        ruimOp();
        QVERIFY(!venster);
    }

    void instellingenOpenenDeIntroductie()
    {
        Vensters vensters(*m_instellingen);
        vensters.openSettings();
        QVERIFY(QMetaObject::invokeMethod(vensters.settings()->view(), "openOnboarding"));
        QVERIFY(vensters.onboardingZichtbaar());
        QVERIFY(vensters.settings()->isVisible());
    }

    // "Introductie opnieuw doorlopen" brings an open onboarding forward on
    // the step it shows; "Stop Velmor Call" asks the app to stop.
    void algemeenIntroductieEnStoppen()
    {
        Vensters vensters(*m_instellingen);
        QSignalSpy stop(&vensters, &Vensters::stopGevraagd);
        vensters.openOnboarding();
        QPointer<AppVenster> onboarding = vensters.onboarding();
        onboarding->view()->setProperty("start", 3);
        AppVenster* instellingen = algemeen(vensters);
        QVERIFY2(instellingen, "the general section did not become visible");
        instellingen->requestActivate();

        QVERIFY(klik(instellingen, "title", QStringLiteral("Introductie opnieuw doorlopen")));
        QCOMPARE(vensters.onboarding(), onboarding.data());
        QVERIFY(onboarding->isVisible());
        QCOMPARE(onboarding->view()->property("start").toInt(), 3);
        QCOMPARE(stop.size(), 0);

        // Closed meanwhile: a new one at the welcome step.
        onboarding->close();
        QVERIFY(klik(instellingen, "title", QStringLiteral("Introductie opnieuw doorlopen")));
        QVERIFY(vensters.onboardingZichtbaar());
        QCOMPARE(vensters.onboarding()->view()->property("start").toInt(), 0);

        QVERIFY(klik(instellingen, "tekst", QStringLiteral("Stop Velmor Call")));
        QCOMPARE(stop.size(), 1);
    }

    // The launch-at-login switch writes the desktop's autostart entry and
    // takes it away again.
    void opstartenSchrijftAutostart()
    {
        const QDir autostart(XdgMappen::config() + QStringLiteral("/autostart"));
        const auto bestanden = [&] { return autostart.entryList(QDir::Files); };
        QCOMPARE(bestanden(), QStringList());
        Vensters vensters(*m_instellingen);
        AppVenster* venster = algemeen(vensters);
        QVERIFY2(venster, "the general section did not become visible");
        const QString regel = QStringLiteral("Start Velmor Call als je computer opstart");
        QVERIFY(klik(venster, "titel", regel, "aan"));
        QTRY_COMPARE(bestanden().size(), 1);
        QVERIFY(bestanden().first().endsWith(QLatin1String(".desktop")));
        QVERIFY(klik(venster, "titel", regel, "aan"));
        QTRY_COMPARE(bestanden(), QStringList());
    }

    void toetsenSluitenEnStoppen()
    {
        Vensters vensters(*m_instellingen);
        QSignalSpy stop(&vensters, &Vensters::stopGevraagd);
        vensters.openSettings();
        vensters.openOnboarding();

        QTest::keyClick(vensters.onboarding(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!vensters.onboardingZichtbaar());
        QVERIFY(vensters.settings()->isVisible());
        QCOMPARE(stop.size(), 0);

        // The user clicks the other window first.
        vensters.settings()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(vensters.settings()));
        QTest::keyClick(vensters.settings(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(stop.size(), 1);

        // The settings window's own stop button asks the app to quit.
        QQmlExpression quit(qmlContext(vensters.settings()->view()), vensters.settings()->view(),
                            QStringLiteral("Qt.quit()"));
        quit.evaluate();
        QVERIFY(QTest::qWaitFor([&] { return stop.size() == 2; }, 10'000));
    }
};

// Headless as the snapshots draw, under a QApplication as in the app.
int main(int argc, char* argv[])
{
    Afdrukker::bereidProcesVoor();
    // The login item writes here, not into the user's own autostart folder.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    TestVensters test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_vensters.moc"
