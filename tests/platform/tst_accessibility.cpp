#include "TestOmgeving.h"
#include "VensterProgramma.h"
#include "platform/linux/AtspiAccessibility.h"

#include <QSemaphore>

#include <QTest>
#include <atomic>

#include <memory>

namespace {

const QString xelion = QStringLiteral("nl.xelion.xelion8");
const QString programma = QStringLiteral("nepvenster-platform");

AtspiAccessibility::Opties opties()
{
    AtspiAccessibility::Opties o;
    o.identiteiten = {{xelion, {}, {programma}}};
    return o;
}

// Runs `werk` on the layer's thread, as every caller must, and waits for it.
template <typename Werk>
auto opDraad(Accessibility& ax, Werk werk, int wachtMs = 20000)
{
    std::optional<decltype(werk())> uit;
    auto klaar = std::make_shared<QSemaphore>();
    ax.opDraad([&uit, klaar, werk] {
        uit = werk();
        klaar->release();
    });
    if (!klaar->tryAcquire(1, wachtMs))
        qFatal("the accessibility thread did not finish within %d ms", wachtMs);
    return *uit;
}

std::optional<QString> tekst(Accessibility& ax, const AXElement& e, const char* attribuut)
{
    const auto w = ax.waarde(e, QString::fromLatin1(attribuut));
    if (const auto* t = std::get_if<QString>(&w))
        return *t;
    return std::nullopt;
}

QList<AXElement> lijst(Accessibility& ax, const AXElement& e, const char* attribuut)
{
    const auto w = ax.waarde(e, QString::fromLatin1(attribuut));
    if (const auto* l = std::get_if<QList<AXElement>>(&w))
        return *l;
    return {};
}

} // namespace

// The AT-SPI backend against a call window served on the test desktop's
// accessibility bus.
class TestAccessibility : public QObject {
    Q_OBJECT

    std::unique_ptr<VensterProgramma> m_venster;
    std::unique_ptr<AtspiAccessibility> m_ax;

    AXElement gespreksVenster()
    {
        return opDraad(*m_ax, [this] {
            const AXElement app = m_ax->apps(xelion).value(0);
            return lijst(*m_ax, app, "AXWindows").value(1);
        });
    }

private Q_SLOTS:
    void initTestCase() { VEREIS_DIENST(ToegankelijkheidsBus); }
    void init()
    {
        m_venster = std::make_unique<VensterProgramma>(programma);
        QVERIFY2(m_venster->start(), qPrintable(m_venster->fout()));
        m_ax = std::make_unique<AtspiAccessibility>(opties());
    }
    void cleanup()
    {
        m_ax.reset();
        QVERIFY(!m_venster->uitvoer().contains(QStringLiteral("GetAll ontvangen")));
        m_venster.reset();
    }

    // The app's windows, told apart by their identifiers.
    void vensters()
    {
        const auto ramen = opDraad(*m_ax, [this] {
            QStringList uit;
            const QList<AXElement> apps = m_ax->apps(xelion);
            if (apps.size() != 1)
                return QStringList{QStringLiteral("%1 apps").arg(apps.size())};
            uit << tekst(*m_ax, apps.first(), "AXRole").value_or(QStringLiteral("?"));
            for (const AXElement& w : lijst(*m_ax, apps.first(), "AXWindows"))
                uit << tekst(*m_ax, w, "AXRole").value_or(QStringLiteral("?")) + QLatin1Char('#')
                        + tekst(*m_ax, w, "AXIdentifier").value_or(QStringLiteral("-"));
            return uit;
        });
        QCOMPARE(ramen, (QStringList{"AXApplication", "AXWindow#hoofdvenster", "AXWindow#activeCall"}));
        QVERIFY(opDraad(*m_ax, [this] { return m_ax->apps(QStringLiteral("com.microsoft.teams2")).isEmpty(); }));
    }

    // Each element of the call window as the watchers read it.
    void elementen_data()
    {
        QTest::addColumn<int>("plek");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("subrol");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("waarde"); // null: none
        QTest::newRow("a label keeps its text in its name") << 0 << "AXStaticText" << QString() << "0612345678"
                                                            << "0612345678";
        QTest::newRow("shown text with a text of its own") << 1 << "AXStaticText" << QString() << QString() << "0:07";
        QTest::newRow("read-only text is shown text")
            << 2 << "AXStaticText" << QString() << QString() << "Inkomend gesprek";
        QTest::newRow("editable text stays a field") << 3 << "AXTextField" << QString() << QString() << "notitie";
        QTest::newRow("a password field's text is never read") << 4 << "AXTextField"
                                                               << "AXSecureTextField" << QString() << QString();
        QTest::newRow("button") << 5 << "AXButton" << QString() << "Opnemen"
                                << "Opnemen";
    }
    void elementen()
    {
        QFETCH(int, plek);
        QFETCH(QString, rol);
        QFETCH(QString, subrol);
        QFETCH(QString, titel);
        QFETCH(QString, waarde);
        QVERIFY(m_venster->stuur(QStringLiteral("timer 0:07")));
        const AXElement venster = gespreksVenster();
        const auto gelezen = opDraad(*m_ax, [&] {
            const AXElement e = lijst(*m_ax, venster, "AXChildren").value(plek);
            return QList<std::optional<QString>>{tekst(*m_ax, e, "AXRole"), tekst(*m_ax, e, "AXSubrole"),
                                                 tekst(*m_ax, e, "AXTitle"), tekst(*m_ax, e, "AXValue")};
        });
        QCOMPARE(gelezen.at(0).value_or(QString()), rol);
        QCOMPARE(gelezen.at(1).value_or(QString()), subrol);
        QCOMPARE(gelezen.at(2).value_or(QString()), titel);
        QCOMPARE(gelezen.at(3).has_value(), !waarde.isNull());
        QCOMPARE(gelezen.at(3).value_or(QString()), waarde);
        // One child asked for alone is the one at its place in the list,
        // and knows that place.
        QVERIFY(opDraad(*m_ax, [&] {
            const auto kind = m_ax->kind(venster, plek);
            if (!kind || !(*kind == lijst(*m_ax, venster, "AXChildren").value(plek)) || m_ax->kind(venster, 1000))
                return false;
            const auto i = m_ax->waarde(*kind, QStringLiteral("AXIndexInParent"));
            return std::holds_alternative<qint64>(i) && std::get<qint64>(i) == plek;
        }));
    }

    // The press is the action named "Press", wherever the app lists it.
    void druk()
    {
        const AXElement venster = gespreksVenster();
        QVERIFY(opDraad(*m_ax, [&] {
            for (const AXElement& e : lijst(*m_ax, venster, "AXChildren"))
                if (tekst(*m_ax, e, "AXTitle") == QLatin1String("Weigeren"))
                    return m_ax->druk(e);
            return false;
        }));
        QTRY_VERIFY_WITH_TIMEOUT(m_venster->uitvoer().contains(QStringLiteral("gedrukt Weigeren")), 10000);
        QVERIFY(!m_venster->uitvoer().contains(QStringLiteral("focus op Weigeren")));
        // A label has no actions.
        QVERIFY(!opDraad(*m_ax, [&] { return m_ax->druk(lijst(*m_ax, venster, "AXChildren").value(0)); }));
    }

    // An app that cannot search itself is walked.
    void zoekRol()
    {
        const auto gevonden = opDraad(*m_ax, [this] {
            const AXElement app = m_ax->apps(xelion).value(0);
            QStringList uit;
            for (const AXElement& e : m_ax->zoekRol(app, QStringLiteral("AXButton")))
                uit << tekst(*m_ax, e, "AXTitle").value_or(QString());
            uit << QString::number(m_ax->zoekRol(app, QStringLiteral("AXButton"), 1).size());
            uit << QString::number(m_ax->zoekRol(app, QStringLiteral("AXWindow")).size());
            uit << QString::number(m_ax->zoekRol(app, QStringLiteral("AXButton"), 0, 4).size());
            return uit;
        });
        // The budget of 4 elements: the app, its main window, the call window
        // and the number come before any button.
        QCOMPARE(gevonden, (QStringList{"Opnemen", "Weigeren", "1", "2", "0"}));
        QVERIFY(opDraad(*m_ax, [this] {
            return !m_ax->zoekRolDoorApp(m_ax->apps(xelion).value(0), QStringLiteral("AXButton")).has_value();
        }));
    }

    // Handles from two reads of one element are equal; of two elements not.
    void zelfdeElement()
    {
        const auto gelijk = opDraad(*m_ax, [this] {
            const AXElement a = m_ax->apps(xelion).value(0), b = m_ax->apps(xelion).value(0);
            const QList<AXElement> ramen = lijst(*m_ax, a, "AXWindows");
            const auto ouder = m_ax->waarde(ramen.value(1), QStringLiteral("AXParent"));
            const auto* app = std::get_if<AXElement>(&ouder);
            return QList<bool>{a == b, ramen.value(0) == ramen.value(1),
                               lijst(*m_ax, b, "AXWindows").value(1) == ramen.value(1), app && *app == a};
        });
        QCOMPARE(gelijk, (QList<bool>{true, false, true, true}));
    }

    // Work handed in with priority runs between the calls of work that
    // already runs, not after it.
    void voorrang()
    {
        const AXElement venster = gespreksVenster();
        constexpr int rondes = 200;
        QSemaphore begonnen;
        std::atomic<int> gedaan{0};
        auto klaar = std::make_shared<QSemaphore>();
        m_ax->opDraad([&, klaar] {
            begonnen.release();
            for (int i = 0; i < rondes; ++i) {
                lijst(*m_ax, venster, "AXChildren");
                ++gedaan;
            }
            klaar->release();
        });
        QVERIFY(begonnen.tryAcquire(1, 20000));
        std::atomic<int> toenGedaan{-1};
        QSemaphore voorrangKlaar;
        m_ax->voorrang([&] {
            toenGedaan = gedaan.load();
            voorrangKlaar.release();
        });
        QVERIFY(voorrangKlaar.tryAcquire(1, 20000));
        QVERIFY(klaar->tryAcquire(1, 20000));
        QVERIFY2(toenGedaan < rondes,
                 qPrintable(QStringLiteral("ran after %1 of %2 reads").arg(toenGedaan).arg(rondes)));
    }

    // What the desktop tells without being asked: a change in an app's
    // window moves that app's count and lists what it renamed, added and
    // removed (a change that does not say which child: nothing); an app
    // coming or going moves the count of apps. Who waits for either is
    // woken, once; who no longer waits is not.
    void meldingen()
    {
        const AXElement app = opDraad(*m_ax, [this] { return m_ax->apps(xelion).value(0); });
        QVERIFY(app.isGeldig());
        const auto apps = m_ax->appStand();
        const auto inhoud = m_ax->inhoudStand(app);
        QVERIFY(apps && inhoud);
        QObject ontvanger;
        int gewekt = 0;
        const auto wek = [&gewekt] { ++gewekt; };

        QVERIFY(m_ax->wekBij(&ontvanger, {std::nullopt, {{app, *inhoud}}}, wek));
        QVERIFY(m_venster->stuur(QStringLiteral("nummer 0201234567")));
        QTRY_COMPARE_WITH_TIMEOUT(gewekt, 1, 20000);
        QVERIFY(*m_ax->inhoudStand(app) > *inhoud);
        const auto hernoemd = opDraad(*m_ax, [&] { return m_ax->hernoemdSinds(app, *inhoud); });
        QVERIFY(hernoemd);
        QCOMPARE(hernoemd->size(), 1);
        QCOMPARE(opDraad(*m_ax, [&] { return tekst(*m_ax, hernoemd->first(), "AXTitle"); }), "0201234567");
        QCOMPARE(m_ax->appStand(), apps);

        // Waited for no more: not woken by the next change, which wakes who
        // waits for it.
        const auto nu = m_ax->inhoudStand(app);
        const quint64 weg = m_ax->wekBij(&ontvanger, {std::nullopt, {{app, *nu}}}, [] { QFAIL("woken after all"); });
        m_ax->wekNiet(weg);
        QVERIFY(m_ax->wekBij(&ontvanger, {std::nullopt, {{app, *nu}}}, wek));
        QVERIFY(m_venster->stuur(QStringLiteral("knoppen Ophangen")));
        QTRY_COMPARE_WITH_TIMEOUT(gewekt, 2, 20000);
        QVERIFY(opDraad(*m_ax, [&] { return m_ax->hernoemdSinds(app, *nu); })->isEmpty());
        const auto gewijzigd = [&] {
            return opDraad(*m_ax, [&] {
                QStringList uit;
                const auto lijst = m_ax->gewijzigdSinds(app, *nu, *m_ax->inhoudStand(app));
                for (const Accessibility::Wijziging& w : lijst.value_or(QList<Accessibility::Wijziging>{}))
                    uit << QStringList{w.toegevoegd ? QStringLiteral("+") : QStringLiteral("-"),
                                       tekst(*m_ax, w.ouder, "AXIdentifier").value_or(QString()),
                                       w.toegevoegd ? tekst(*m_ax, w.kind, "AXTitle").value_or(QString()) : QString()}
                               .join(QLatin1Char(' '));
                return lijst ? uit : QStringList{"niet te plaatsen"};
            });
        };
        QTRY_COMPARE_WITH_TIMEOUT(gewijzigd(), (QStringList{"- activeCall ", "- activeCall ", "+ activeCall Ophangen"}),
                                  20000);
        const auto zonderKind = m_ax->inhoudStand(app);
        QVERIFY(m_venster->stuur(QStringLiteral("timer 0:07")));
        QTRY_VERIFY_WITH_TIMEOUT(*m_ax->inhoudStand(app) > *zonderKind, 20000);
        QVERIFY(!opDraad(*m_ax, [&] { return m_ax->gewijzigdSinds(app, *nu, *m_ax->inhoudStand(app)); }));
        QCOMPARE(opDraad(*m_ax, [&] { return m_ax->gewijzigdSinds(app, *nu, *zonderKind); })->size(), 3);

        // More changes between two looks than the layer keeps: the list is
        // not complete, so there is none.
        const auto voorVeel = *m_ax->inhoudStand(app);
        QVERIFY(m_venster->stuur(QStringLiteral("wissel %1").arg(AtspiAccessibility::maxGewijzigd / 2 + 10)));
        QTRY_VERIFY_WITH_TIMEOUT(*m_ax->inhoudStand(app) >= voorVeel + AtspiAccessibility::maxGewijzigd + 20, 20000);
        const auto naVeel = *m_ax->inhoudStand(app);
        QVERIFY(!opDraad(*m_ax, [&] { return m_ax->gewijzigdSinds(app, voorVeel, naVeel); }));
        QCOMPARE(opDraad(*m_ax, [&] { return m_ax->gewijzigdSinds(app, naVeel - 20, naVeel); })->size(), 20);

        // Another app comes, and goes.
        QVERIFY(m_ax->wekBij(&ontvanger, {apps, {}}, wek));
        auto ander = std::make_unique<VensterProgramma>(programma + QStringLiteral("-ander"));
        QVERIFY2(ander->start(), qPrintable(ander->fout()));
        QTRY_COMPARE_WITH_TIMEOUT(gewekt, 3, 20000);
        QVERIFY(m_ax->wekBij(&ontvanger, {m_ax->appStand(), {}}, wek));
        ander.reset();
        QTRY_COMPARE_WITH_TIMEOUT(gewekt, 4, 20000);
        // Waiting for what has happened already wakes at once.
        QVERIFY(m_ax->wekBij(&ontvanger, {apps, {}}, wek));
        QTRY_COMPARE_WITH_TIMEOUT(gewekt, 5, 20000);
    }

    void vertrouwd()
    {
        QVERIFY(opDraad(*m_ax, [this] { return m_ax->vertrouwd(); }));
        QTRY_VERIFY_WITH_TIMEOUT(m_ax->laatstVertrouwd(), 10000);

        AtspiAccessibility::Opties zonder = opties();
        zonder.busAdres = QStringLiteral("unix:path=/nonexistent/velmor-a11y-bus");
        AtspiAccessibility zonderBus(zonder);
        QVERIFY(!zonderBus.laatstVertrouwd());
        QVERIFY(!opDraad(zonderBus, [&] { return zonderBus.vertrouwd(); }));
        QVERIFY(opDraad(zonderBus, [&] { return zonderBus.apps(xelion).isEmpty(); }));
    }

    // A hung app costs the thread a short time-out, not its whole hang (nor
    // D-Bus's own 25 s): the read comes back long before the app answers again.
    void vastgelopenApp()
    {
        const AXElement venster = gespreksVenster();
        QVERIFY(m_venster->stuur(QStringLiteral("hang 30000")));
        const int kinderen = opDraad(
            *m_ax,
            [&] {
                int n = 0;
                for (int i = 0; i < 20; ++i)
                    n += int(lijst(*m_ax, venster, "AXChildren").size());
                return n;
            },
            15000);
        QCOMPARE(kinderen, 0);
        QVERIFY(opDraad(*m_ax, [&] { return m_ax->reageertNiet(venster); }));
        // Other apps, and the bus itself, still answer meanwhile.
        QVERIFY(opDraad(
            *m_ax, [this] { return m_ax->vertrouwd(); }, 15000));
    }
};

QTEST_GUILESS_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
