#include "KaartVoorbeelden.h"
#include "NepCentrum.h"
#include "ZonderScherm.h"

#include <QJSValue>
#include <QQuickWindow>
#include <QSignalSpy>

namespace {

// The visible items of a QML type (by its file name), or of a type made
// from it, under `wortel`.
QList<QQuickItem*> vanType(QQuickItem* wortel, const char* type)
{
    QList<QQuickItem*> uit;
    const QByteArray voorvoegsel = QByteArray(type) + "_QMLTYPE";
    const std::function<void(QQuickItem*)> loop = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        for (const QMetaObject* m = item->metaObject(); m; m = m->superClass()) {
            if (QByteArray(m->className()).startsWith(voorvoegsel)) {
                uit.append(item);
                break;
            }
        }
        for (QQuickItem* kind : item->childItems())
            loop(kind);
    };
    loop(wortel);
    return uit;
}

QRectF plek(const QQuickItem* item, const QQuickItem* in)
{
    return item->mapRectToItem(in, QRectF(0, 0, item->width(), item->height()));
}

QString tekst(const QRectF& r)
{
    return QStringLiteral("(%1,%2 %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// The caller card drawn in each state of a call: what a reader sees on it.
class TestKaartBeeld : public QObject {
    Q_OBJECT

    std::unique_ptr<KaartVoorbeelden> m_voorbeelden;
    std::unique_ptr<Afdrukker> m_afdrukker;

private Q_SLOTS:
    void initTestCase()
    {
        m_voorbeelden = std::make_unique<KaartVoorbeelden>();
        m_afdrukker = std::make_unique<Afdrukker>();
    }

    void teksten_data()
    {
        QTest::addColumn<QString>("naam");
        QTest::addColumn<QString>("teksten");

        QTest::newRow("ringing: group, dialled number, the softphone's name, reject and answer")
            << "Kaart-gaat-over"
            << "Gaat over|[person.3.fill]|Support|[phone.arrow.down.left]|Hoofdnummer|[arrow.clockwise]|[xmark]|PM|"
               "Piet Mulder|[phone.down.fill]|[phone.fill]|+31 6 87 65 43 21|[doc.on.doc]";
        QTest::newRow("outgoing: direction badge, searching, hang up")
            << "Kaart-uitgaand"
            << "Belt…|[phone.arrow.up.right]|Uitgaand|[arrow.clockwise]|[xmark]|[person]|+31 30 123 45 67|"
               "[phone.down.fill]|Opzoeken in Velmor…";
        QTest::newRow("in a call: running time, recording badge, phone on the avatar")
            << "Kaart-in-gesprek-opname"
            << "In gesprek|0:42|Opname|[arrow.clockwise]|[xmark]|Sanne de Wit|SW|+31 6 12 34 56 78|[doc.on.doc]|"
               "[phone.down.fill]|[phone.fill]|[building.2]|Brinkhof Installatietechniek B.V.";
        QTest::newRow("ended: the call's length, no buttons")
            << "Kaart-opgehangen"
            << "Opgehangen|1:23|[arrow.clockwise]|[xmark]|[person]|+31 20 123 45 67|Onbekende beller";
        QTest::newRow("a press without access and a copied number")
            << "Kaart-bediend"
            << "Gaat over|[person.3.fill]|Support|[phone.arrow.down.left]|Hoofdnummer|[arrow.clockwise]|[xmark]|"
               "PM|Piet Mulder|[phone.down.fill]|[phone.fill]|+31 6 87 65 43 21|[doc.on.doc]|[hand.raised.fill]|"
               "Zet de toegankelijkheid van je bureaublad aan bij Instellingen › Toegankelijkheid en klik dan nog een "
               "keer. Staat die al aan? Start je softphone opnieuw en klik opnieuw.|[checkmark.circle.fill]|"
               "Nummer gekopieerd";
    }
    void teksten()
    {
        QFETCH(QString, naam);
        QFETCH(QString, teksten);
        const auto alle = m_voorbeelden->alle();
        const auto voorbeeld = std::find_if(alle.begin(), alle.end(), [&](const auto& v) { return v.naam == naam; });
        QVERIFY(voorbeeld != alle.end());
        for (const bool donker : {false, true}) {
            const auto afdruk = m_afdrukker->maak(m_voorbeelden->opdracht(*voorbeeld, donker));
            QVERIFY2(afdruk.fout.isEmpty(), qPrintable(afdruk.fout));
            QCOMPARE(afdruk.teksten.join(QLatin1Char('|')), teksten);
            QCOMPARE(afdruk.beeld.width(), 880);
        }
    }

    // The line of a card changes after its first layout: incoming, then
    // outgoing, answered, and a name of 60 characters. Every time the pill,
    // the badges and the buttons stay inside their rows and the card, side
    // by side, and the title ends before the call buttons.
    void kopNaWisselingen()
    {
        const auto wisselingen = m_voorbeelden->wisselingen();
        QCOMPARE(wisselingen.last().lijn.profiel.elevateNaam->size(), 60);
        const auto o = m_voorbeelden->opdracht(wisselingen.first(), false);
        const auto opstelling = m_afdrukker->stelOp(o);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* kaart = opstelling->item();

        for (const auto& stap : wisselingen) {
            const Lijn& lijn = stap.lijn;
            kaart->setProperty("lijn", QVariant::fromValue(lijn));
            // Past the buttons' and the badges' animations.
            m_afdrukker->vooruit(600);
            QSignalSpy frame(opstelling->venster(), &QQuickWindow::frameSwapped);
            opstelling->venster()->update();
            QVERIFY(frame.wait(10000));
            const QString& waar = stap.naam;
            const QRectF binnen(0, 0, kaart->width(), kaart->height());

            const auto pillen = vanType(kaart, "StatusPil");
            QCOMPARE(pillen.size(), 1);
            QQuickItem* statusRij = pillen.first()->parentItem();
            const QRectF rij = plek(statusRij, kaart);
            QVERIFY2(binnen.contains(rij), qPrintable(waar));
            // Left to right without overlap, each inside the row.
            QList<QQuickItem*> inRij = pillen + vanType(statusRij, "Badge") + vanType(statusRij, "IconButton");
            std::sort(inRij.begin(), inRij.end(),
                      [&](auto* a, auto* b) { return plek(a, kaart).x() < plek(b, kaart).x(); });
            qreal rechts = rij.left();
            for (QQuickItem* item : inRij) {
                const QRectF r = plek(item, kaart);
                QVERIFY2(rij.contains(r),
                         qPrintable(waar + QStringLiteral(": ") + tekst(r) + QStringLiteral(" outside the row ")
                                    + tekst(rij)));
                QVERIFY2(r.left() >= rechts, qPrintable(waar + QStringLiteral(": overlap at ") + tekst(r)));
                rechts = r.right();
            }

            const auto knoppen = vanType(kaart, "RondeKnop");
            QCOMPARE(knoppen.size(), lijn.uitgaand ? 1 : 2);
            QQuickItem* identiteit = vanType(kaart, "Avatar").first()->parentItem();
            const QRectF idRij = plek(identiteit, kaart);
            QVERIFY2(binnen.contains(idRij), qPrintable(waar));
            for (QQuickItem* knop : knoppen) {
                const QRectF r = plek(knop, kaart);
                QVERIFY2(idRij.contains(r),
                         qPrintable(waar + QStringLiteral(": button ") + tekst(r) + QStringLiteral(" outside ")
                                    + tekst(idRij)));
                QVERIFY2(r.right() <= kaart->width() - 16, qPrintable(waar));
                // Come in all the way, not stuck on the way.
                QCOMPARE(knop->property("verschijn").toReal(), 1.0);
            }
            // The title: one line, ending before the first button.
            QQuickItem* titel = nullptr;
            for (QQuickItem* kandidaat : vanType(kaart, "KaartKop"))
                titel = kandidaat->findChild<QQuickItem*>(QStringLiteral("titel"));
            QVERIFY(titel);
            const QRectF t = plek(titel, kaart);
            QVERIFY2(t.right() <= plek(knoppen.first(), kaart).left(), qPrintable(waar + tekst(t)));
            QVERIFY2(titel->property("lineCount").toInt() <= 1, qPrintable(waar));
        }
        // The long name, ended with "…" at the smallest size.
        QQuickItem* titel = kaart->findChild<QQuickItem*>(QStringLiteral("titel"));
        QVERIFY(titel->property("truncated").toBool());
        QCOMPARE(titel->property("fontInfo").value<QJSValue>().property(QStringLiteral("pixelSize")).toInt(), 12);
    }

    // A copied number on a card that shows only its header: the toast
    // stands under the last section, inside the card, over nothing.
    void toastBedektNiets()
    {
        const auto alle = m_voorbeelden->alle();
        const auto bediend = std::find_if(alle.begin(), alle.end(),
                                          [](const auto& v) { return v.naam == QLatin1String("Kaart-bediend"); });
        QVERIFY(bediend != alle.end());
        const auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(*bediend, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        m_afdrukker->vooruit(600);
        QSignalSpy frame(opstelling->venster(), &QQuickWindow::frameSwapped);
        opstelling->venster()->update();
        QVERIFY(frame.wait(10000));

        QQuickItem* kaart = opstelling->item();
        QQuickItem* toast = nullptr;
        for (QQuickItem* t : kaart->findChildren<QQuickItem*>())
            if (t->isVisible() && t->property("text").toString() == QLatin1String("Nummer gekopieerd"))
                toast = t->parentItem()->parentItem();
        QVERIFY(toast);
        const QRectF r = plek(toast, kaart);
        const QRectF kolom = plek(vanType(kaart, "KaartKop").first()->parentItem(), kaart);
        QVERIFY2(r.top() >= kolom.bottom(),
                 qPrintable(tekst(r) + QStringLiteral(" over the sections ") + tekst(kolom)));
        QVERIFY2(QRectF(0, 0, kaart->width(), kaart->height()).contains(r), qPrintable(tekst(r)));
    }

    void pilHoudtZijnBreedte_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("tot");
        QTest::newRow("0:01 to 0:09") << 1 << 9;
        QTest::newRow("1:00 to 1:59") << 60 << 119;
    }
    // The running time changes every second; the pill, and so the badges
    // beside it, stay where they are.
    void pilHoudtZijnBreedte()
    {
        QFETCH(int, van);
        QFETCH(int, tot);
        NepCentrum c;
        NepPanel panel;
        CallCenter& cc = c.maak(&panel);
        KaartDiensten::Bronnen b;
        b.cc = &cc;
        b.klok = &c.klok;
        KaartDiensten diensten(std::move(b));
        c.speel(QStringLiteral("dial 1 +31301234567; answer 1"));

        Afdrukker::Opdracht o;
        o.type = QStringLiteral("CallerCard");
        o.eigenschappen = {{QStringLiteral("lijn"), QVariant::fromValue(cc.lijnen().value(QStringLiteral("1")))},
                           {QStringLiteral("diensten"), QVariant::fromValue(static_cast<QObject*>(&diensten))}};
        const auto opstelling = m_afdrukker->stelOp(o);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* pil = vanType(opstelling->item(), "StatusPil").value(0);
        QVERIFY(pil);
        c.klok.vooruit(std::chrono::seconds(van));

        std::optional<qreal> breedte;
        for (int s = van; s <= tot; ++s) {
            QSignalSpy frame(opstelling->venster(), &QQuickWindow::frameSwapped);
            opstelling->venster()->update();
            QVERIFY(frame.wait(10000));
            const QString tijd = QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
            QVERIFY2(Afdrukker::zichtbareTeksten(pil).contains(tijd), qPrintable(tijd));
            if (!breedte)
                breedte = pil->width();
            QVERIFY2(pil->width() == *breedte,
                     qPrintable(QStringLiteral("%1: %2 wide, %3 before").arg(tijd).arg(pil->width()).arg(*breedte)));
            c.klok.vooruit(std::chrono::seconds(1));
        }
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestKaartBeeld)
#include "tst_kaartbeeld.moc"
