#include "base/Instellingen.h"
#include "theme/Opmaak.h"
#include "theme/Rol.h"
#include "theme/Toon.h"
#include "theme/Veer.h"
#include "theme/Weergave.h"

#include "NepKleurvoorkeur.h"
#include "ZonderScherm.h"

#include <QEasingCurve>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

RolBijlage* rolVan(QObject* o) { return qobject_cast<RolBijlage*>(qmlAttachedPropertiesObject<RolSleutel>(o, true)); }

// An sRGB channel as linear light.
double lineair(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

// Relative luminance and contrast ratio as WCAG defines them.
double luminantie(const QColor& c)
{
    return 0.2126 * lineair(c.redF()) + 0.7152 * lineair(c.greenF()) + 0.0722 * lineair(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminantie(a), lb = luminantie(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A see-through colour as it shows on an opaque ground.
QColor op(const QColor& voor, const QColor& grond)
{
    const double a = voor.alphaF();
    return QColor::fromRgbF(float(a * voor.redF() + (1 - a) * grond.redF()),
                            float(a * voor.greenF() + (1 - a) * grond.greenF()),
                            float(a * voor.blueF() + (1 - a) * grond.blueF()));
}

// CIE 1976 colour difference in L*a*b* (D65): about 2.3 is just noticeable.
double verschil(const QColor& a, const QColor& b)
{
    const auto lab = [](const QColor& c) {
        const double r = lineair(c.redF()), g = lineair(c.greenF()), bl = lineair(c.blueF());
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

const char* toonNaam(Toon::Waarde toon) { return QMetaEnum::fromType<Toon::Waarde>().valueToKey(toon); }

} // namespace

class TestThema : public QObject {
    Q_OBJECT
    QQmlEngine m_engine;
    NepKleurvoorkeur m_desktop;

    std::unique_ptr<QQuickItem> m_schemas;

    // A role's colour as QML reads it in the scheme.
    QColor kleur(const QString& rol, bool donker)
    {
        auto* item = m_schemas->findChild<QQuickItem*>(donker ? QStringLiteral("d") : QStringLiteral("l"));
        return rolVan(item)->property(rol.toLatin1()).value<QColor>();
    }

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
        m_schemas = maak("Item { Item { objectName: \"l\"; Rol.weergave: \"licht\" } Item { objectName: \"d\"; "
                         "Rol.weergave: \"donker\" } }");
        QVERIFY(m_schemas);
    }
    void cleanupTestCase() { Kleurvoorkeur::vervang(nullptr); }
    void init() { m_desktop.zet(false); }

    // Every role the views can ask for has a colour in both schemes, and the
    // text and ground roles really change with the scheme.
    void elkeRolInBeideSchemas()
    {
        QStringList rollen;
        const QMetaObject& mo = RolBijlage::staticMetaObject;
        for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
            if (mo.property(i).metaType() == QMetaType::fromType<QColor>())
                rollen << QString::fromLatin1(mo.property(i).name());
        QVERIFY(rollen.contains(QStringLiteral("tekst")) && rollen.contains(QStringLiteral("bgDefault")));
        for (const QString& rol : std::as_const(rollen)) {
            const QColor licht = kleur(rol, false), donker = kleur(rol, true);
            QVERIFY2(licht.isValid() && donker.isValid(), qPrintable(rol));
            if (rol.startsWith(QLatin1String("tekst")) || rol.startsWith(QLatin1String("bg")))
                QVERIFY2(licht != donker, qPrintable(rol));
        }
    }

    // Text stays readable on every ground it is drawn on (WCAG contrast: 4.5
    // for text, 3 for large or secondary marks), dark on light in the light
    // scheme and light on dark in the dark one.
    void tekstLeesbaarOpZijnGrond_data()
    {
        QTest::addColumn<bool>("donker");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("grond");
        QTest::addColumn<double>("minimum");
        const QStringList gronden{"bgDefault", "bgMuted", "bgElevated", "bgAccented"};
        for (const bool donker : {false, true}) {
            const auto rij = [&](const QString& tekst, const QString& grond, double minimum) {
                QTest::addRow("%s %s op %s", donker ? "donker" : "licht", qPrintable(tekst), qPrintable(grond))
                    << donker << tekst << grond << minimum;
            };
            for (const QString& grond : gronden) {
                for (const char* tekst : {"tekst", "tekstMuted", "tekstOranje"})
                    rij(tekst, grond, 4.5);
                // Tertiary text is written on the card itself; elsewhere it is a secondary mark.
                rij("tekstDimmed", grond, grond == "bgDefault" || grond == "bgMuted" ? 4.5 : 3.0);
            }
            rij("primary", "bgDefault", 3.0);
            rij("primaryHover", "bgDefault", 3.0);
        }
    }
    void tekstLeesbaarOpZijnGrond()
    {
        QFETCH(bool, donker);
        QFETCH(QString, tekst);
        QFETCH(QString, grond);
        QFETCH(double, minimum);
        const QColor t = kleur(tekst, donker), g = kleur(grond, donker);
        QVERIFY2(contrast(t, g) >= minimum, qPrintable(QStringLiteral("contrast %1").arg(contrast(t, g), 0, 'f', 2)));
        QCOMPARE(luminantie(t) > luminantie(g), donker);
    }

    // Main text stands out more than secondary and tertiary text; quiet
    // borders less than plain ones, and those less than a border under the pointer.
    void rangorde()
    {
        for (const bool donker : {false, true}) {
            const QColor grond = kleur("bgDefault", donker);
            const auto sterkte = [&](const char* rol) { return contrast(op(kleur(rol, donker), grond), grond); };
            QVERIFY2(sterkte("tekst") > sterkte("tekstMuted") && sterkte("tekstMuted") > sterkte("tekstDimmed"),
                     donker ? "donker" : "licht");
            QVERIFY2(1.05 < sterkte("randMuted") && sterkte("randMuted") < sterkte("rand")
                         && sterkte("rand") < sterkte("randAccented"),
                     donker ? "donker" : "licht");
        }
    }

    // Status tones are told apart at a glance (a colour difference of 10 and
    // more), both as solid dots and as text. Grey and neutral share their
    // colours: badges tell them apart by their shape.
    void tonenVerschillen()
    {
        const QList<Toon::Waarde> tonen{Toon::neutraal, Toon::groen, Toon::geel, Toon::rood, Toon::oranje};
        for (const bool donker : {false, true}) {
            for (qsizetype i = 0; i < tonen.size(); ++i) {
                for (qsizetype j = i + 1; j < tonen.size(); ++j) {
                    const QByteArray paar =
                        QByteArray(donker ? "donker " : "licht ") + toonNaam(tonen[i]) + '/' + toonNaam(tonen[j]);
                    QVERIFY2(verschil(Toon::vlak(tonen[i], donker), Toon::vlak(tonen[j], donker)) >= 10,
                             paar + " vlak");
                    QVERIFY2(verschil(Toon::kleur(tonen[i], donker), Toon::kleur(tonen[j], donker)) >= 10,
                             paar + " kleur");
                }
            }
        }
    }

    // A badge's text is readable on its soft ground as it shows on the card;
    // a coloured tone's soft ground is its own solid colour, see-through.
    void toonTekstOpZachteGrond_data()
    {
        QTest::addColumn<int>("toon");
        QTest::addColumn<bool>("donker");
        for (int toon = Toon::neutraal; toon <= Toon::oranje; ++toon)
            for (const bool donker : {false, true})
                QTest::addRow("%s %s", toonNaam(Toon::Waarde(toon)), donker ? "donker" : "licht") << toon << donker;
    }
    void toonTekstOpZachteGrond()
    {
        QFETCH(int, toon);
        QFETCH(bool, donker);
        const auto t = Toon::Waarde(toon);
        const QColor zacht = Toon::zacht(t, donker);
        const double c = contrast(Toon::kleur(t, donker), op(zacht, kleur("bgDefault", donker)));
        QVERIFY2(c >= 4.5, qPrintable(QStringLiteral("contrast %1").arg(c, 0, 'f', 2)));
        if (t == Toon::neutraal || t == Toon::grijs) {
            QCOMPARE(zacht.alphaF(), 1.0f);
        } else {
            QCOMPARE(zacht.rgb(), Toon::vlak(t, donker).rgb());
            QVERIFY(zacht.alphaF() > 0 && zacht.alphaF() <= 0.25f);
        }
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
