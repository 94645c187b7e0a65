#include "base/Instellingen.h"
#include "theme/Opmaak.h"
#include "theme/Rol.h"
#include "theme/Toon.h"
#include "theme/Veer.h"
#include "theme/Weergave.h"

#include "NepKleurvoorkeur.h"
#include "ZonderScherm.h"

#include <QEasingCurve>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QColor hex(const char* tekst, float alpha = 1)
{
    QColor c(QString::fromLatin1(tekst));
    c.setAlphaF(alpha);
    return c;
}

RolBijlage* rolVan(QObject* o) { return qobject_cast<RolBijlage*>(qmlAttachedPropertiesObject<RolSleutel>(o, true)); }

} // namespace

class TestThema : public QObject {
    Q_OBJECT
    QQmlEngine m_engine;
    NepKleurvoorkeur m_desktop;

    std::unique_ptr<QQuickItem> maak(const QByteArray& qml)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport VelmorCall.Theme\n" + qml,
                          QUrl(QStringLiteral("qrc:/test/Thema.qml")));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        if (!item)
            qWarning() << component.errorString();
        return item;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        Kleurvoorkeur::vervang(&m_desktop);
    }
    void cleanupTestCase() { Kleurvoorkeur::vervang(nullptr); }
    void init() { m_desktop.zet(false); }

    // The colours of every role, as QML reads them in each scheme.
    void rolKleuren_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QColor>("licht");
        QTest::addColumn<QColor>("donker");
        QTest::newRow("tekst") << "tekst" << hex("#1C1917") << hex("#FAFAF9");
        QTest::newRow("tekstMuted") << "tekstMuted" << hex("#57534E") << hex("#D6D3D1");
        QTest::newRow("tekstDimmed") << "tekstDimmed" << hex("#78716C") << hex("#A8A29E");
        QTest::newRow("tekstOranje") << "tekstOranje" << hex("#A4370B") << hex("#F1AC70");
        QTest::newRow("bgDefault") << "bgDefault" << hex("#FFFFFF") << hex("#1C1917");
        QTest::newRow("bgMuted") << "bgMuted" << hex("#FAFAF9") << hex("#262220");
        QTest::newRow("bgElevated") << "bgElevated" << hex("#F5F5F4") << hex("#141210");
        QTest::newRow("bgAccented") << "bgAccented" << hex("#E7E5E4") << hex("#2F2A27");
        QTest::newRow("rand") << "rand" << hex("#E7E5E4") << hex("#FFFFFF", 0.10f);
        QTest::newRow("randMuted") << "randMuted" << hex("#F5F5F4") << hex("#FFFFFF", 0.06f);
        QTest::newRow("randAccented") << "randAccented" << hex("#D6D3D1") << hex("#FFFFFF", 0.18f);
        QTest::newRow("primary") << "primary" << hex("#E2580B") << hex("#E2580B");
        QTest::newRow("primaryHover") << "primaryHover" << hex("#C84A06") << hex("#E7792D");
        QTest::newRow("oranjeZacht") << "oranjeZacht" << hex("#E2580B", 0.10f) << hex("#E2580B", 0.18f);
    }
    void rolKleuren()
    {
        QFETCH(QString, rol);
        QFETCH(QColor, licht);
        QFETCH(QColor, donker);
        auto item = maak("Item { Item { objectName: \"l\"; Rol.weergave: \"licht\" } Item { objectName: \"d\"; "
                         "Rol.weergave: \"donker\" } }");
        QVERIFY(item);
        const QByteArray naam = rol.toLatin1();
        QCOMPARE(rolVan(item->findChild<QQuickItem*>(QStringLiteral("l")))->property(naam).value<QColor>(), licht);
        QCOMPARE(rolVan(item->findChild<QQuickItem*>(QStringLiteral("d")))->property(naam).value<QColor>(), donker);
    }

    void toonKleuren_data()
    {
        QTest::addColumn<int>("toon");
        QTest::addColumn<bool>("donker");
        QTest::addColumn<QColor>("vlak");
        QTest::addColumn<QColor>("kleur");
        QTest::addColumn<QColor>("zacht");
        QTest::newRow("neutraal licht") << int(Toon::neutraal) << false << hex("#78716C") << hex("#57534E")
                                        << hex("#E7E5E4");
        QTest::newRow("grijs donker") << int(Toon::grijs) << true << hex("#A8A29E") << hex("#D6D3D1") << hex("#2F2A27");
        QTest::newRow("groen licht") << int(Toon::groen) << false << hex("#15803D") << hex("#166534")
                                     << hex("#15803D", 0.10f);
        QTest::newRow("groen donker") << int(Toon::groen) << true << hex("#22C55E") << hex("#4ADE80")
                                      << hex("#22C55E", 0.16f);
        QTest::newRow("geel licht") << int(Toon::geel) << false << hex("#F59E0B") << hex("#92400E")
                                    << hex("#F59E0B", 0.10f);
        QTest::newRow("geel donker") << int(Toon::geel) << true << hex("#F59E0B") << hex("#FCD34D")
                                     << hex("#F59E0B", 0.16f);
        QTest::newRow("rood licht") << int(Toon::rood) << false << hex("#DC2626") << hex("#B91C1C")
                                    << hex("#DC2626", 0.10f);
        QTest::newRow("rood donker") << int(Toon::rood) << true << hex("#DC2626") << hex("#F87171")
                                     << hex("#DC2626", 0.16f);
        QTest::newRow("oranje licht") << int(Toon::oranje) << false << hex("#E2580B") << hex("#A4370B")
                                      << hex("#E2580B", 0.10f);
        QTest::newRow("oranje donker") << int(Toon::oranje) << true << hex("#E2580B") << hex("#F1AC70")
                                       << hex("#E2580B", 0.16f);
    }
    void toonKleuren()
    {
        QFETCH(int, toon);
        QFETCH(bool, donker);
        QFETCH(QColor, vlak);
        QFETCH(QColor, kleur);
        QFETCH(QColor, zacht);
        const auto t = Toon::Waarde(toon);
        QCOMPARE(Toon::vlak(t, donker), vlak);
        QCOMPARE(Toon::kleur(t, donker), kleur);
        QCOMPARE(Toon::zacht(t, donker), zacht);
    }

    void duurTekst_data()
    {
        QTest::addColumn<qint64>("seconden");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("niets") << qint64(0) << "0:00";
        QTest::newRow("59 s") << qint64(59) << "0:59";
        QTest::newRow("75 s") << qint64(75) << "1:15";
        QTest::newRow("net geen uur") << qint64(3599) << "59:59";
        QTest::newRow("1 uur") << qint64(3600) << "1:00:00";
        QTest::newRow("1:02:05") << qint64(3725) << "1:02:05";
        QTest::newRow("10 uur") << qint64(36000) << "10:00:00";
    }
    void duurTekst()
    {
        QFETCH(qint64, seconden);
        QFETCH(QString, tekst);
        QCOMPARE(::duurTekst(seconden), tekst);
    }

    void veer_data()
    {
        QTest::addColumn<qreal>("respons");
        QTest::addColumn<qreal>("demping");
        QTest::newRow("a new profile") << 0.4 << 0.85;
        QTest::newRow("tips") << 0.5 << 0.88;
        QTest::newRow("critically damped") << 0.3 << 1.0;
        QTest::newRow("springy") << 0.5 << 0.5;
    }
    // The spline Qt Quick runs follows the spring over its whole course,
    // and ends where the spring comes to rest.
    void veer()
    {
        QFETCH(qreal, respons);
        QFETCH(qreal, demping);
        const QVariantList punten = Veer::curve(respons, demping);
        QCOMPARE(punten.size() % 6, 0);
        // Qt 6.4's easing curve writes past its end beyond ten pieces.
        QVERIFY(punten.size() / 6 <= 10);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        for (qsizetype i = 0; i < punten.size(); i += 6)
            curve.addCubicBezierSegment(QPointF(punten[i].toReal(), punten[i + 1].toReal()),
                                        QPointF(punten[i + 2].toReal(), punten[i + 3].toReal()),
                                        QPointF(punten[i + 4].toReal(), punten[i + 5].toReal()));
        const qreal duur = Veer::duur(respons, demping) / 1000.0;
        QVERIFY(duur > respons);
        for (int i = 0; i <= 50; ++i) {
            const qreal s = i / 50.0;
            const qreal verwacht = Veer::stand(respons, demping, s * duur);
            QVERIFY2(
                std::abs(curve.valueForProgress(s) - verwacht) < 0.01,
                qPrintable(
                    QStringLiteral("at %1: %2, the spring %3").arg(s).arg(curve.valueForProgress(s)).arg(verwacht)));
        }
        QCOMPARE(curve.valueForProgress(1), 1.0);
        QVERIFY(std::abs(Veer::stand(respons, demping, duur) - 1) < 0.001);
    }

    void weergave_data()
    {
        QTest::addColumn<QVariant>("opgeslagen"); // invalid: nothing stored
        QTest::addColumn<QVariant>("vanTekst");   // invalid: nothing
        QTest::addColumn<int>("huidig");
        QTest::newRow("systeem") << QVariant(QStringLiteral("systeem")) << QVariant(int(Weergave::systeem))
                                 << int(Weergave::systeem);
        QTest::newRow("licht") << QVariant(QStringLiteral("licht")) << QVariant(int(Weergave::licht))
                               << int(Weergave::licht);
        QTest::newRow("donker") << QVariant(QStringLiteral("donker")) << QVariant(int(Weergave::donker))
                                << int(Weergave::donker);
        QTest::newRow("hoofdletter") << QVariant(QStringLiteral("Donker")) << QVariant() << int(Weergave::systeem);
        QTest::newRow("leeg") << QVariant(QString()) << QVariant() << int(Weergave::systeem);
        QTest::newRow("niet opgeslagen") << QVariant() << QVariant() << int(Weergave::systeem);
    }
    void weergave()
    {
        QFETCH(QVariant, opgeslagen);
        QFETCH(QVariant, vanTekst);
        QFETCH(int, huidig);
        QTemporaryDir map;
        Instellingen instellingen(map.filePath(QStringLiteral("velmor.conf")));
        if (opgeslagen.isValid()) {
            const auto gelezen = Weergave::vanTekst(opgeslagen.toString());
            QCOMPARE(gelezen.has_value(), vanTekst.isValid());
            if (gelezen)
                QCOMPARE(int(*gelezen), vanTekst.toInt());
            instellingen.setWeergave(opgeslagen.toString());
        }
        QCOMPARE(int(Weergave::huidig(instellingen)), huidig);
    }

    // "licht" and "donker" force a scheme on a subtree; anything else takes
    // the parent's, and at the top of a window the desktop's, following
    // every change.
    void schemaErftEnVolgtDeDesktop()
    {
        QQuickWindow venster;
        auto wortel =
            maak("Item {\n"
                 "  Item { objectName: \"vrij\"; Item { objectName: \"kleinkind\" } }\n"
                 "  Item { objectName: \"licht\"; Rol.weergave: \"licht\"; Item { objectName: \"onderLicht\" } }\n"
                 "  Item { objectName: \"fout\"; Rol.weergave: \"Donker\" }\n"
                 "}");
        QVERIFY(wortel);
        wortel->setParentItem(venster.contentItem());
        const auto rol = [&](const char* naam) { return rolVan(wortel->findChild<QQuickItem*>(QLatin1String(naam))); };
        const auto donker = [&](const char* naam) { return rol(naam)->donker(); };
        QSignalSpy kleinkindSpy(rol("kleinkind"), &RolBijlage::donkerGewijzigd);

        QVERIFY(!donker("kleinkind"));
        m_desktop.zet(true);
        QVERIFY(donker("kleinkind"));
        QVERIFY(donker("fout"));
        QVERIFY(!donker("onderLicht"));
        QCOMPARE(kleinkindSpy.count(), 1);
        QCOMPARE(rol("kleinkind")->bgDefault(), QColor(0x1C, 0x19, 0x17));

        rol("licht")->setWeergave(QStringLiteral("donker"));
        QVERIFY(donker("onderLicht"));
        rol("vrij")->setWeergave(QStringLiteral("licht"));
        QVERIFY(!donker("kleinkind"));
        QCOMPARE(kleinkindSpy.count(), 2);

        // A moved item takes the scheme of its new place.
        wortel->findChild<QQuickItem*>(QStringLiteral("fout"))
            ->setParentItem(wortel->findChild<QQuickItem*>(QStringLiteral("vrij")));
        QVERIFY(!donker("fout"));

        // A forced subtree no longer follows the desktop.
        rol("vrij")->setWeergave(QStringLiteral("systeem"));
        QVERIFY(donker("kleinkind"));
        m_desktop.zet(false);
        QVERIFY(!donker("kleinkind"));
        QVERIFY(donker("onderLicht"));

        // Out of the window nothing is drawn and the desktop no longer counts.
        m_desktop.zet(true);
        QVERIFY(donker("kleinkind"));
        wortel->setParentItem(nullptr);
        QVERIFY(!donker("kleinkind"));
        m_desktop.zet(false);
        m_desktop.zet(true);
        QVERIFY(!donker("kleinkind"));
        QVERIFY(donker("onderLicht"));
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestThema)
#include "tst_thema.moc"
