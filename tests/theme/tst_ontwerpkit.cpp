#include "base/Instellingen.h"
#include "diagnostics/Afdrukker.h"
#include "theme/Blokjesveld.h"
#include "theme/Merk.h"

#include "ZonderScherm.h"

#include <QAccessible>
#include <QQuickWindow>
#include <QTemporaryDir>

namespace {

const QString galerie = QStringLiteral(VELMOR_FIXTURES "/galerie/");
const QString afdruk = QStringLiteral(VELMOR_FIXTURES "/afdruk/");

bool bijna(const QColor& a, const QColor& b, int marge)
{
    return qAbs(a.red() - b.red()) <= marge && qAbs(a.green() - b.green()) <= marge
        && qAbs(a.blue() - b.blue()) <= marge;
}

QString tekst(const QColor& c) { return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

// A pixel of the picture of a whole window, at a point of one of its items.
QColor pixel(const QImage& beeld, const QQuickItem* item, QPointF punt)
{
    const QPointF p = item->mapToScene(punt) * Afdrukker::schaal;
    return beeld.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

QColor metDekking(const QColor& kleur, qreal dekking, const QColor& onder)
{
    const auto meng = [&](int k, int o) { return int(std::lround(o + (k - o) * dekking)); };
    return QColor(meng(kleur.red(), onder.red()), meng(kleur.green(), onder.green()), meng(kleur.blue(), onder.blue()));
}

QPoint midden(const QQuickItem* item, QPointF punt) { return item->mapToScene(punt).toPoint(); }

void klik(QQuickWindow* venster, const QQuickItem* item, QPointF punt)
{
    const QPoint plek = midden(item, punt);
    QTest::mouseMove(venster, plek);
    QTest::mouseClick(venster, Qt::LeftButton, {}, plek);
}

void klikMidden(QQuickWindow* venster, const QQuickItem* item)
{
    klik(venster, item, QPointF(item->width() / 2, item->height() / 2));
}

} // namespace

class TestOntwerpkit : public QObject {
    Q_OBJECT
    Afdrukker m_afdrukker;

    std::unique_ptr<Afdrukker::Opstelling> stelOp(const QString& bestand, QVariantMap eigenschappen = {})
    {
        Afdrukker::Opdracht opdracht;
        opdracht.bron = QUrl::fromLocalFile(bestand);
        opdracht.eigenschappen = std::move(eigenschappen);
        return m_afdrukker.stelOp(opdracht);
    }

private Q_SLOTS:
    // The windows force light: their views look the same whatever the
    // desktop prefers, the card's small views among them.
    void bladenZijnOpElkBureaubladGelijk_data()
    {
        QTest::addColumn<QString>("blad");
        for (const char* blad :
             {"PilKnoppen", "Knoppen", "Blokken", "KeuzeBlokken", "Bediening", "Decoratie", "Veld", "Kaartstukken"})
            QTest::newRow(blad) << QString::fromLatin1(blad);
    }
    void bladenZijnOpElkBureaubladGelijk()
    {
        QFETCH(QString, blad);
        Afdrukker::Opdracht opdracht;
        opdracht.bron = QUrl::fromLocalFile(galerie + blad + QStringLiteral(".qml"));
        const auto licht = m_afdrukker.maak(opdracht);
        opdracht.donker = true;
        const auto donker = m_afdrukker.maak(opdracht);
        QVERIFY2(licht.fout.isEmpty(), qPrintable(licht.fout));
        QVERIFY2(donker.fout.isEmpty(), qPrintable(donker.fout));
        QVERIFY(licht.beeld == donker.beeld);
        // The root is the windows' canvas, not the card's white or black.
        QCOMPARE(licht.beeld.pixelColor(1, 1), Merk::palet().canvas);
    }

    // Fill, state colours and heights of the primary button, read off its sheet.
    void pilKnop()
    {
        auto blad = stelOp(galerie + QStringLiteral("PilKnoppen.qml"));
        QVERIFY2(blad->fout.isEmpty(), qPrintable(blad->fout));
        const QImage beeld = blad->venster()->grabWindow();
        const auto knop = [&](const char* naam) { return blad->item()->findChild<QQuickItem*>(naam); };
        const auto vulling = [&](const char* naam) {
            // Between the left edge and the label, halfway down.
            const QQuickItem* k = knop(naam);
            return pixel(beeld, k, QPointF(6, k->height() / 2));
        };
        const Merk& merk = Merk::palet();
        QCOMPARE(vulling("gewoon"), merk.cayenne);
        QCOMPARE(vulling("hover"), merk.cayenneHover);
        QCOMPARE(vulling("ingedrukt"), merk.cayenneHover);
        // Faded to 45 % as one piece: over the white block only the fill shows.
        const QColor uit = vulling("uit");
        QVERIFY2(bijna(uit, QColor(242, 180, 145), 2), qPrintable(tekst(uit)));
        QCOMPARE(knop("gewoon")->height() * Afdrukker::schaal, 72.0);
        QCOMPARE(knop("groot")->height() * Afdrukker::schaal, 80.0);
        QCOMPARE(knop("pijl")->height() * Afdrukker::schaal, 72.0);
    }

    // The label sits 16 (groot) or 14 from the left; `pijl` brings the
    // right edge in to 8.
    void pilKnopRuimte_data()
    {
        QTest::addColumn<bool>("groot");
        QTest::addColumn<bool>("pijl");
        QTest::addColumn<qreal>("links");
        QTest::addColumn<qreal>("rechts");
        QTest::newRow("gewoon") << false << false << 14.0 << 14.0;
        QTest::newRow("groot") << true << false << 16.0 << 16.0;
        QTest::newRow("pijl") << false << true << 14.0 << 8.0;
        QTest::newRow("groot en pijl") << true << true << 16.0 << 8.0;
    }
    void pilKnopRuimte()
    {
        QFETCH(bool, groot);
        QFETCH(bool, pijl);
        QFETCH(qreal, links);
        QFETCH(qreal, rechts);
        auto opstelling = m_afdrukker.stelOp({.type = QStringLiteral("PilKnop"),
                                              .eigenschappen = {{QStringLiteral("tekst"), QStringLiteral("Verder")},
                                                                {QStringLiteral("groot"), groot},
                                                                {QStringLiteral("pijl"), pijl}}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        const QQuickItem* knop = opstelling->item();
        QQuickItem* label = nullptr;
        for (auto* t : knop->findChildren<QQuickItem*>())
            if (t->inherits("QQuickText") && t->property("text") == QStringLiteral("Verder"))
                label = t;
        QVERIFY(label);
        const QRectF vak = label->mapRectToItem(knop, QRectF(0, 0, label->width(), label->height()));
        QCOMPARE(vak.left(), links);
        QCOMPARE(knop->width() - vak.right(), rechts);
        QCOMPARE(knop->height(), groot ? 40.0 : 36.0);
    }

    // The outlined button: the fill answers hover and press, the border
    // hover alone.
    void randKnop_data()
    {
        QTest::addColumn<QString>("naam");
        QTest::addColumn<QColor>("vulling");
        QTest::addColumn<QColor>("rand");
        const Merk& merk = Merk::palet();
        QTest::newRow("rust") << "rand" << QColor(Qt::white) << merk.hairline;
        QTest::newRow("hover") << "randHover" << QColor(0xFAFAF9) << merk.veldRand;
        QTest::newRow("hover en ingedrukt") << "randIngedrukt" << QColor(0xFAFAF9) << merk.veldRand;
        QTest::newRow("alleen ingedrukt") << "randAlleenIngedrukt" << QColor(0xFAFAF9) << merk.hairline;
    }
    void randKnop()
    {
        QFETCH(QString, naam);
        QFETCH(QColor, vulling);
        QFETCH(QColor, rand);
        auto blad = stelOp(galerie + QStringLiteral("Knoppen.qml"));
        QVERIFY2(blad->fout.isEmpty(), qPrintable(blad->fout));
        const QImage beeld = blad->venster()->grabWindow();
        const QQuickItem* knop = blad->item()->findChild<QQuickItem*>(naam);
        QVERIFY(knop);
        QCOMPARE(pixel(beeld, knop, QPointF(6, knop->height() / 2)), vulling);
        // The 1-point border is the outermost two pixels at scale 2.
        QCOMPARE(pixel(beeld, knop, QPointF(0.25, knop->height() / 2)), rand);
        QCOMPARE(pixel(beeld, knop, QPointF(0.75, knop->height() / 2)), rand);
    }

    // A chosen card: cayenne at 5 % over white and a cayenne border.
    void keuzeBlokKleuren()
    {
        auto blad = stelOp(galerie + QStringLiteral("KeuzeBlokken.qml"));
        QVERIFY2(blad->fout.isEmpty(), qPrintable(blad->fout));
        const QImage beeld = blad->venster()->grabWindow();
        const Merk& merk = Merk::palet();
        for (const char* naam : {"aan", "aanMetExtra", "uit", "uitMetExtra"}) {
            const QQuickItem* blok = blad->item()->findChild<QQuickItem*>(naam);
            QVERIFY(blok);
            const bool aan = blok->property("aan").toBool();
            // Low in the card, clear of its content.
            const QColor binnen = pixel(beeld, blok, QPointF(blok->width() / 2, blok->height() - 6));
            QVERIFY2(bijna(binnen, aan ? QColor(254, 247, 243) : QColor(Qt::white), 1), qPrintable(tekst(binnen)));
            QCOMPARE(pixel(beeld, blok, QPointF(blok->width() / 2, 0.25)), aan ? merk.cayenne : merk.hairline);
        }
        // The title is set a little tighter.
        for (auto* t : blad->item()->findChildren<QQuickItem*>())
            if (t->inherits("QQuickText") && t->property("text") == QStringLiteral("Uitgaand"))
                // Qt keeps the spacing in 64ths of a pixel.
                QVERIFY(qAbs(t->property("font").value<QFont>().letterSpacing() + 0.18) < 1.0 / 64);
    }

    // The card never holds its own value: two taps bring the setting back,
    // and the setting still leads afterwards. A click on the checkbox in
    // its `extra` is the checkbox's alone.
    void keuzeBlokVolgtZijnInstelling()
    {
        QTemporaryDir map;
        Instellingen instellingen(map.filePath(QStringLiteral("kit.conf")));
        auto opstelling = stelOp(afdruk + QStringLiteral("KeuzeBlokInstelling.qml"),
                                 {{QStringLiteral("instellingen"), QVariant::fromValue<QObject*>(&instellingen)}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* blok = opstelling->item()->findChild<QQuickItem*>(QStringLiteral("blok"));
        QQuickItem* vinkje = opstelling->item()->findChild<QQuickItem*>(QStringLiteral("vinkje"));
        QVERIFY(blok && vinkje);
        QQuickWindow* venster = opstelling->venster();
        QVERIFY(instellingen.toonInkomend());

        // On the title's line, to the right of it: the card itself.
        const QPointF kaart(blok->width() - 20, blok->height() / 2);
        klik(venster, blok, kaart);
        QCOMPARE(instellingen.toonInkomend(), false);
        QCOMPARE(blok->property("aan").toBool(), false);
        klik(venster, blok, kaart);
        QCOMPARE(instellingen.toonInkomend(), true);
        QCOMPARE(blok->property("aan").toBool(), true);
        instellingen.setToonInkomend(false);
        QCOMPARE(blok->property("aan").toBool(), false);
        instellingen.setToonInkomend(true);

        klikMidden(venster, vinkje);
        QCOMPARE(instellingen.toonBijOvergaan(), false);
        QCOMPARE(instellingen.toonInkomend(), true);
        QCOMPARE(vinkje->property("aan").toBool(), false);
        klikMidden(venster, vinkje);
        QCOMPARE(instellingen.toonBijOvergaan(), true);

        // With the card off the checkbox cannot change, and keeps its value;
        // the click reaches nothing under it either.
        instellingen.setToonInkomend(false);
        klikMidden(venster, vinkje);
        QCOMPARE(instellingen.toonBijOvergaan(), true);
        QCOMPARE(instellingen.toonInkomend(), false);
    }

    // Every stored value shows one segment, an unknown one "Systeem"; a
    // click stores the segment's own word.
    void themaKeuze_data()
    {
        QTest::addColumn<QString>("opgeslagen");
        QTest::addColumn<int>("getoond");
        QTest::addColumn<int>("segment");
        QTest::addColumn<QString>("daarna");
        QTest::newRow("systeem") << "systeem" << 0 << 2 << "donker";
        QTest::newRow("licht") << "licht" << 1 << 0 << "systeem";
        QTest::newRow("donker") << "donker" << 2 << 1 << "licht";
        QTest::newRow("onbekend") << "blauw" << 0 << 0 << "systeem";
        QTest::newRow("leeg") << "" << 0 << 1 << "licht";
    }
    void themaKeuze()
    {
        QFETCH(QString, opgeslagen);
        QFETCH(int, getoond);
        QFETCH(int, segment);
        QFETCH(QString, daarna);
        QTemporaryDir map;
        Instellingen instellingen(map.filePath(QStringLiteral("kit.conf")));
        instellingen.setWeergave(opgeslagen);
        auto opstelling = stelOp(afdruk + QStringLiteral("ThemaKeuzeInstelling.qml"),
                                 {{QStringLiteral("instellingen"), QVariant::fromValue<QObject*>(&instellingen)}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        const QQuickItem* keuze = opstelling->item()->findChild<QQuickItem*>(QStringLiteral("keuze"));
        QVERIFY(keuze);
        QCOMPARE(keuze->width(), 230.0);
        const QImage beeld = opstelling->venster()->grabWindow();
        const qreal breedte = keuze->width() / 3;
        // The chosen segment is the white one, the others lie on the track.
        for (int i = 0; i < 3; ++i) {
            const QColor links = pixel(beeld, keuze, QPointF(i * breedte + 8, keuze->height() / 2));
            QCOMPARE(links == QColor(Qt::white), i == getoond);
        }
        const QStringList teksten = Afdrukker::zichtbareTeksten(keuze);
        QCOMPARE(teksten, QStringList({"Systeem", "Licht", "Donker"}));

        klik(opstelling->venster(), keuze, QPointF((segment + 0.5) * breedte, keuze->height() / 2));
        QCOMPARE(instellingen.weergave(), daarna);
    }

    // The six squares of the mark, each in its place and colour.
    void trapje_data()
    {
        QTest::addColumn<int>("kolom");
        QTest::addColumn<int>("rij");
        QTest::addColumn<QColor>("kleur");
        QTest::newRow("0,0") << 0 << 0 << QColor(0xC84A06);
        QTest::newRow("1,0") << 1 << 0 << QColor(0xE2580B);
        QTest::newRow("2,0") << 2 << 0 << QColor(0xF1AC70);
        QTest::newRow("0,1") << 0 << 1 << QColor(0xE7792D);
        QTest::newRow("1,1") << 1 << 1 << QColor(0xF6CEA9);
        QTest::newRow("0,2") << 0 << 2 << QColor(0xFBE9D5);
    }
    void trapje()
    {
        QFETCH(int, kolom);
        QFETCH(int, rij);
        QFETCH(QColor, kleur);
        const auto beeld = m_afdrukker.maak({.type = QStringLiteral("Trapje")});
        QVERIFY2(beeld.fout.isEmpty(), qPrintable(beeld.fout));
        QCOMPARE(beeld.beeld.size(), QSize(72, 72));
        // 24 pixels a square, counted from the bottom left.
        const int x0 = kolom * 24, y0 = 72 - 24 - rij * 24;
        for (const QPoint p : {QPoint(x0 + 1, y0 + 1), QPoint(x0 + 12, y0 + 12), QPoint(x0 + 22, y0 + 22)})
            QCOMPARE(beeld.beeld.pixelColor(p), kleur);
        // Above the stair nothing is drawn.
        QCOMPARE(beeld.beeld.pixelColor(70, 1).alpha(), 0);
        QCOMPARE(beeld.beeld.pixelColor(70, 26).alpha(), 0);
    }

    // A screen reader walking a window finds its button but nothing of the mark.
    void trapjeWordtNietAangekondigd()
    {
        auto opstelling = stelOp(afdruk + QStringLiteral("TrapjeInVenster.qml"));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        const QQuickItem* trapje = opstelling->item()->findChild<QQuickItem*>(QStringLiteral("trapje"));
        QVERIFY(trapje);
        QAccessible::setActive(true);
        QAccessibleInterface* venster = QAccessible::queryAccessibleInterface(opstelling->venster());
        QVERIFY(venster);
        QStringList gevonden;
        QList<QAccessibleInterface*> rij{venster};
        while (!rij.isEmpty()) {
            QAccessibleInterface* element = rij.takeFirst();
            for (QObject* o = element->object(); o; o = o->parent())
                QVERIFY2(o != trapje, qPrintable(element->text(QAccessible::Name)));
            if (element->role() == QAccessible::Button)
                gevonden << element->text(QAccessible::Name);
            for (int i = 0; i < element->childCount(); ++i)
                if (QAccessibleInterface* kind = element->child(i))
                    rij.append(kind);
        }
        QCOMPARE(gevonden, QStringList{QStringLiteral("Verder")});
    }

    // Which squares the field fills, and how strongly, follows from the
    // cell indices alone.
    void blokjesveld_data()
    {
        QTest::addColumn<QSizeF>("maat");
        QTest::addColumn<int>("aantal");
        QTest::addColumn<QList<Blokjesveld::Blokje>>("onder");
        QTest::newRow("smaller dan een blokje") << QSizeF(39, 39) << 0 << QList<Blokjesveld::Blokje>{};
        QTest::newRow("twee kolommen") << QSizeF(79, 40) << 1 << QList<Blokjesveld::Blokje>{{1, 0, 0.0711}};
        QTest::newRow("welkomstpagina") << QSizeF(
            820, 580) << 43 << QList<Blokjesveld::Blokje>{{13, 2, 0.0507}, {13, 13, 0.0522}, {14, 5, 0.0681}};
    }
    void blokjesveld()
    {
        QFETCH(QSizeF, maat);
        QFETCH(int, aantal);
        QFETCH(QList<Blokjesveld::Blokje>, onder);
        const auto blokjes = Blokjesveld::blokjes(maat);
        QCOMPARE(blokjes.size(), aantal);
        const int kolommen = int(maat.width() / 40) + 1, rijen = int(maat.height() / 40) + 1;
        for (const auto& b : blokjes) {
            QVERIFY(b.dekking >= 0.045 && b.dekking <= 0.0747);
            QVERIFY(b.kolom < kolommen && b.rij < rijen);
            // The left 45 % stays empty.
            QVERIFY(double(b.kolom) / std::max(kolommen - 1, 1) >= 0.45);
        }
        for (const auto& verwacht : onder) {
            const auto it = std::find_if(blokjes.begin(), blokjes.end(), [&](const auto& b) {
                return b.kolom == verwacht.kolom && b.rij == verwacht.rij;
            });
            QVERIFY2(it != blokjes.end(), qPrintable(QStringLiteral("%1,%2").arg(verwacht.kolom).arg(verwacht.rij)));
            QVERIFY(qAbs(it->dekking - verwacht.dekking) < 1e-9);
        }
    }

    void blokjesveldWelkomstpagina()
    {
        const auto blokjes = Blokjesveld::blokjes(QSizeF(820, 580));
        QCOMPARE(std::min_element(blokjes.begin(), blokjes.end(),
                                  [](const auto& a, const auto& b) { return a.kolom < b.kolom; })
                     ->kolom,
                 13);
        QVERIFY(std::any_of(blokjes.begin(), blokjes.end(), [](const auto& b) { return b.kolom == 20; }));
        QVERIFY(std::any_of(blokjes.begin(), blokjes.end(), [](const auto& b) { return b.rij == 14; }));
    }

    // Drawn: every square in cayenne at its opacity, the rest bare, the
    // same bytes every time.
    void blokjesveldTekening()
    {
        const Afdrukker::Opdracht opdracht{
            .type = QStringLiteral("Blokjesveld"), .maat = QSizeF(820, 580), .achtergrond = Qt::white};
        const auto eerste = m_afdrukker.maak(opdracht);
        const auto tweede = m_afdrukker.maak(opdracht);
        QVERIFY2(eerste.fout.isEmpty(), qPrintable(eerste.fout));
        QCOMPARE(eerste.beeld.size(), QSize(1640, 1160));
        QVERIFY(eerste.beeld == tweede.beeld);
        const auto blokjes = Blokjesveld::blokjes(QSizeF(820, 580));
        QSet<QPair<int, int>> gevuld;
        for (const auto& b : blokjes) {
            gevuld.insert({b.kolom, b.rij});
            const QColor verwacht = metDekking(Merk::palet().cayenne, b.dekking, Qt::white);
            // Both corners of the square: it is 80 pixels across at scale 2.
            for (const QPoint p : {QPoint(b.kolom * 80, b.rij * 80), QPoint(b.kolom * 80 + 79, b.rij * 80 + 79)}) {
                if (p.x() >= 1640 || p.y() >= 1160)
                    continue;
                const QColor c = eerste.beeld.pixelColor(p);
                QVERIFY2(bijna(c, verwacht, 1), qPrintable(tekst(c) + QStringLiteral(" not ") + tekst(verwacht)));
            }
        }
        for (int i = 0; i < 21; ++i)
            for (int j = 0; j < 15; ++j)
                if (!gevuld.contains({i, j}))
                    QCOMPARE(eerste.beeld.pixelColor(i * 80 + 10, j * 80 + 10), QColor(Qt::white));
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestOntwerpkit)
#include "tst_ontwerpkit.moc"
