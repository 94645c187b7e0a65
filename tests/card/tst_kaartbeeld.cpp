/*
 * Draws caller cards from prepared examples without a real screen and checks what they show and
 * where: texts, order of sections, distances, colours and mouse selection. A test finds an example
 * by name or takes it from a series, turns it into a print order, and hands that to the shared
 * printer, which gives back either a finished picture with its texts or a live window whose items
 * can still change. Tests on a live window walk the item tree by QML type name, measure rectangles
 * in card coordinates, assign a new "lijn" to play a change, and move the animations on by hand
 * before measuring. The example set and the printer are made once, before the first data function
 * runs, and shared by the tests after that.
 */
#include "KaartVoorbeelden.h"
#include "NepCentrum.h"
#include "ZonderScherm.h"
#include "card/KaartRegels.h"
#include "theme/Toon.h"

#include <QJSValue>
#include <QQuickWindow>
#include <QSignalSpy>

namespace {

// The visible items of a QML type (by its file name), or of a type made
// from it, under `wortel`.
QList<QQuickItem*> vanType(QQuickItem* wortel, const char* type)
{
    // Results come in tree order, a parent before its children and siblings as childItems() gives
    // them. Callers that need the order on screen sort the list by position themselves.
    QList<QQuickItem*> uit;
    // The QML engine names the class of a type written in QML after its file, followed by
    // "_QMLTYPE_" and a number. Keeping the suffix in the prefix makes "Badge" match
    // "Badge_QMLTYPE_12" but not "BadgeRij_QMLTYPE_3".
    const QByteArray voorvoegsel = QByteArray(type) + "_QMLTYPE";
    // A std::function and not a plain auto lambda, because the body calls itself by name.
    const std::function<void(QQuickItem*)> loop = [&](QQuickItem* item) {
        // isVisible() is also false when an ancestor is hidden, so the whole branch can be skipped
        // here. Opacity plays no part: an item faded to 0 is still found.
        if (!item->isVisible())
            return;
        // A type built on another QML type has that type's meta-object as a superclass, so
        // climbing the chain finds derived items as well. The break keeps an item from being
        // listed twice when more than one level matches.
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

// The rectangle of `item` in the coordinates of `in`. Measuring all items against the same card
// makes rectangles from different depths of the tree comparable.
QRectF plek(const QQuickItem* item, const QQuickItem* in)
{
    // Maps the item's own area from its local origin, so that scaling and moves of the ancestors
    // in between count too; x() and y() alone are relative to the direct parent.
    return item->mapRectToItem(in, QRectF(0, 0, item->width(), item->height()));
}

// Rectangle as text for failure messages, for example "(16,20 300×40)". Tests with a local
// variable named `tekst` hide this function in that scope.
QString tekst(const QRectF& r)
{
    return QStringLiteral("(%1,%2 %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// The caller card drawn in each state of a call: what a reader sees on it.
class TestKaartBeeld : public QObject {
    Q_OBJECT

    std::unique_ptr<KaartVoorbeelden> m_voorbeelden;
    // Both pointers are null until initTestCase() fills them. Qt Test runs that before any data
    // function, which kop_data() needs because it reads the examples.
    std::unique_ptr<Afdrukker> m_afdrukker;

    // Linear search that gives a copy of the first example with this name, so a test may replace
    // tips or turns in it without changing the example for the next test. An unknown name gives
    // nullopt, which most callers turn into a failed check.
    std::optional<KaartVoorbeelden::Voorbeeld> zoek(const QString& naam) const
    {
        for (const auto& v : m_voorbeelden->alle())
            if (v.naam == naam)
                return v;
        return std::nullopt;
    }

    // The tips card laid out without tips, then the tips of zesTips() in
    // `volgorde` added one by one, `tussen` ms apart, its animations moved on
    // `stap` ms at a time; `elkBeeld` looks at the card after every step.
    std::unique_ptr<Afdrukker::Opstelling> tipsErbij(const QList<int>& volgorde, int tussen, int stap,
                                                     const std::function<void(QQuickItem*, const QString&)>& elkBeeld)
    {
        // Works on a copy that keeps growing in the loop below: the card gets the full list of
        // tips so far each time, not only the new one.
        auto voorbeeld = *zoek(QStringLiteral("Kaart-tips"));
        const QList<Tip> zes = KaartVoorbeelden::zesTips();
        // Emptied before the card is laid out, so that even the first tip arrives on a card that
        // already has its shape and has to make room for it.
        voorbeeld.lijn.tips.clear();
        auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(voorbeeld, false));
        // The caller checks `fout` itself; going on would touch an item that may not be there.
        if (!opstelling->fout.isEmpty())
            return opstelling;
        QQuickItem* kaart = opstelling->item();
        // Lets the card's own opening animations pass first, so that what `elkBeeld` sees
        // afterwards comes from the tips.
        m_afdrukker->vooruit(600);
        for (int i : volgorde) {
            // The end of the list is the newest tip; the card shows the list the other way round,
            // newest on top.
            voorbeeld.lijn.tips.append(zes.at(i));
            kaart->setProperty("lijn", QVariant::fromValue(voorbeeld.lijn));
            // Takes as many steps as are needed to reach `tussen`, rounding up: 1500 ms in steps
            // of 16 gives 94 steps and so 1504 ms, while equal values give a single step.
            for (int ms = 0; ms < tussen; ms += stap) {
                m_afdrukker->vooruit(stap);
                elkBeeld(kaart, QStringLiteral("%1 ms after tip %2").arg(ms + stap).arg(zes.at(i).id));
                // A QVERIFY inside `elkBeeld` returns from that callback only. Without this check
                // the loop would run on and report the same fault for the frames after it.
                if (QTest::currentTestFailed())
                    return opstelling;
            }
        }
        return opstelling;
    }

private Q_SLOTS:
    // Runs once, ahead of all data functions and tests. The printer is reused between tests, so
    // each test lays out its own card and does not count on one left by another.
    void initTestCase()
    {
        m_voorbeelden = std::make_unique<KaartVoorbeelden>();
        m_afdrukker = std::make_unique<Afdrukker>();
    }

    // Rows for whole cards. `teksten` is what a reader meets from top to bottom, joined with "|",
    // with symbols given by name in square brackets; a text that appears, vanishes or changes
    // place breaks the comparison.
    void teksten_data()
    {
        QTest::addColumn<QString>("naam");
        QTest::addColumn<QString>("teksten");

        // The link at the foot of the card, shown in every state below. It closes the expected
        // text except where a toast comes after it.
        const QString dashboard = QStringLiteral("[arrow.up.right.square]|Velmor dashboard");
        // A known caller gives initials on the avatar, and the number gets its own line with a
        // copy symbol. In the rows without a name the number itself is the title, and that line is
        // absent.
        QTest::newRow("ringing: group, dialled number, the softphone's name, reject and answer; searching")
            << "Kaart-gaat-over"
            << "Gaat over|[person.3.fill]|Support|[phone.arrow.down.left]|Hoofdnummer|[arrow.clockwise]|[xmark]|PM|"
               "Piet Mulder|[phone.down.fill]|[phone.fill]|+31 6 87 65 43 21|[doc.on.doc]|"
                + dashboard;
        QTest::newRow("outgoing: direction badge, searching, hang up")
            << "Kaart-uitgaand"
            << "Belt…|[phone.arrow.up.right]|Uitgaand|[arrow.clockwise]|[xmark]|[person]|+31 30 123 45 67|"
               "[phone.down.fill]|Opzoeken in Velmor…|"
                + dashboard;
        // A finished call keeps its length but has neither "[phone.down.fill]" nor "[phone.fill]",
        // so both call buttons and the mark on the avatar must be gone.
        QTest::newRow("ended: the call's length, no buttons; nothing found")
            << "Kaart-opgehangen"
            << "Opgehangen|1:23|[arrow.clockwise]|[xmark]|[person]|+31 20 123 45 67|Onbekende beller|"
               "[person.crop.circle.badge.questionmark]|Geen gesprekken met Velmor van dit nummer in de laatste 30 "
               "dagen. Waarschijnlijk een nieuwe beller of een direct gesprek.|"
                + dashboard;
        QTest::newRow("outgoing to a number Velmor does not know")
            << "Kaart-onbekend-uitgaand"
            << "Belt…|[phone.arrow.up.right]|Uitgaand|[arrow.clockwise]|[xmark]|[person]|+31 30 123 45 68|"
               "[phone.down.fill]|Onbekend in Velmor|[person.crop.circle.badge.questionmark]|Dit nummer heeft de "
               "laatste 30 dagen niet met Velmor gesproken.|"
                + dashboard;
        // During a call "[phone.fill]" is the mark on the avatar and not an answer button, which
        // is why it stands beside the hang-up symbol here although the call has been answered.
        QTest::newRow("not linked, waiting for the browser")
            << "Kaart-niet-gekoppeld-wachten"
            << "In gesprek|0:00|[arrow.clockwise]|[xmark]|[person]|+31 20 111 22 33|[phone.down.fill]|[phone.fill]|"
               "[person.badge.key]|Koppel Velmor|Dan zie je hier wat de beller met je AI-agent besprak, de gegevens "
               "uit het gesprek en eerder contact.|[arrow.up.right]|Wachten op browser…|"
                + dashboard;
        QTest::newRow("the lookup failed")
            << "Kaart-fout"
            << "In gesprek|0:00|[arrow.clockwise]|[xmark]|[person]|+31 30 111 22 33|[phone.down.fill]|[phone.fill]|"
               "[exclamationmark.triangle]|Geen verbinding met Velmor|"
                + dashboard;
        // The error text of the service may repeat the key it was sent; the card must show "…" in
        // its place. CRM fields that did arrive stay visible next to the error.
        QTest::newRow("the lookup failed with an echoed key, the CRM fields in")
            << "Kaart-fout-met-crm"
            << "In gesprek|0:00|[arrow.clockwise]|[xmark]|MV|Marieke de Vries|[phone.down.fill]|+31 6 12 34 56 78|"
               "[doc.on.doc]|[phone.fill]|Gegevens|CRM en gesprek|Plaats|Utrecht|[exclamationmark.triangle]|"
               "Sleutel geweigerd: Bearer …|"
                + dashboard;
        // The toast is the last text, after the dashboard link, because it stands under all
        // sections.
        QTest::newRow("a press without access and a copied number")
            << "Kaart-bediend"
            << "Gaat over|[person.3.fill]|Support|[phone.arrow.down.left]|Hoofdnummer|[arrow.clockwise]|[xmark]|"
               "PM|Piet Mulder|[phone.down.fill]|[phone.fill]|+31 6 87 65 43 21|[doc.on.doc]|[hand.raised.fill]|"
               "Zet de toegankelijkheid van je bureaublad aan bij Instellingen › Toegankelijkheid en klik dan nog een "
               "keer. Staat die al aan? Start je softphone opnieuw en klik opnieuw.|"
                + dashboard + "|[checkmark.circle.fill]|Nummer gekopieerd";
    }
    void teksten()
    {
        // Both themes are printed from the same example, and their texts must be identical.
        QFETCH(QString, naam);
        QFETCH(QString, teksten);
        const auto voorbeeld = zoek(naam);
        // A misspelt name in the table ends here as a failed check, before the optional is
        // dereferenced.
        QVERIFY(voorbeeld);
        for (const bool donker : {false, true}) {
            // maak() is enough here, since the test needs only the finished picture and its texts
            // and changes nothing on the card afterwards.
            const auto afdruk = m_afdrukker->maak(m_voorbeelden->opdracht(*voorbeeld, donker));
            QVERIFY2(afdruk.fout.isEmpty(), qPrintable(afdruk.fout));
            QCOMPARE(afdruk.teksten.join(QLatin1Char('|')), teksten);
            // Long texts must wrap or be cut inside the card: whatever a row holds, the picture
            // keeps the same width.
            QCOMPARE(afdruk.beeld.width(), 880);
        }
    }

    // One section of a fuller card: what a reader sees in it.
    void secties_data()
    {
        // `sectie` is the QML type name of the part to read. One example can serve several rows,
        // each looking at another section of the same card.
        QTest::addColumn<QString>("naam");
        QTest::addColumn<QString>("sectie");
        QTest::addColumn<QString>("teksten");

        QTest::newRow("in a call: running time, recording badge, phone on the avatar")
            << "Kaart-in-gesprek-opname"
            << "KaartKop"
            << "In gesprek|0:42|Opname|[arrow.clockwise]|[xmark]|Sanne de Wit|SW|[phone.down.fill]|+31 6 12 34 56 78|"
               "[doc.on.doc]|[phone.fill]|[building.2]|Brinkhof Installatietechniek B.V.";
        // The six tips are stored oldest first and the list holds five, so the oldest is the one
        // missing here, and the link under the list gives the full count.
        QTest::newRow("six tips: the newest five, then the link")
            << "Kaart-tips"
            << "KaartTips"
            << "[lightbulb]|Tips|Velmor luistert mee|[exclamationmark.triangle.fill]|Let op|contract|Het contract "
               "loopt "
               "over twee maanden af.|[info.circle.fill]|Info|Brinkhof heeft twee vestigingen met elk een eigen "
               "hoofdnummer.|CRM|[text.bubble.fill]|Antwoord|factuur|De factuur van oktober is op 3 november "
               "betaald.|[exclamationmark.triangle.fill]|Let op|actie morgen|Ze hebben morgen een actie live. Spreek "
               "een tijd af waarop je terugbelt, ook als het nu niet lukt.|[text.bubble.fill]|Antwoord|storing per "
               "vestiging|Werkt één vestiging wel en de andere niet, controleer dan eerst de doorschakeling op het "
               "nummer van Den Bosch in de centrale.|Kennisbank · Storingen|Alle 6 tips";
        // As long as there is no summary the block quotes the caller instead, and only the caller:
        // the agent's turns do not appear in the expected text.
        QTest::newRow("the summary being written: the caller's last two turns")
            << "Kaart-samenvatting-wordt-gemaakt"
            << "KaartAiBlok"
            << "[sparkles]|Net gesproken met Receptie|2 minuten geleden|Storing aan de telefooncentrale|Velmor maakt "
               "de samenvatting…|“Hoi, met Sanne van Brinkhof Installatietechniek. Sinds vanochtend komen er geen "
               "gesprekken meer binnen op ons hoofdnummer.”|“Den Bosch. Utrecht werkt gewoon. De router heb ik al "
               "herstart.”|Doel bereikt|Neutraal|[arrow.triangle.branch]|Doorverbonden|[clock]|1:36|#storing|"
               "#telefonie|[arrow.turn.down.right]|Doorverbonden met support";
        // Same card as the row above, seen from its footer: without a summary the copy button is
        // left out instead of being shown disabled.
        QTest::newRow("no summary: nothing to copy")
            << "Kaart-samenvatting-wordt-gemaakt"
            << "KaartVoet"
            << "[arrow.up.right.square]|Open in Velmor|[person.text.rectangle]|Bekijk in CRM";
        // Texts are read line by line across the two columns, so the labels of two neighbouring
        // fields come first and then their two values: "Klantnummer", "Pakket", "K-20417" and so
        // on.
        QTest::newRow("the fields: four of six, without name, organisation and CRM link")
            << "Kaart-volledig"
            << "KaartGegevens"
            << "Gegevens|CRM en gesprek|Klantnummer|Pakket|K-20417|Velmor Groei · 3 agents|Accountmanager|"
               "Vestiging|Team Zuid|Den Bosch|Alle 6 velden";
        // The count in the heading covers all contacts in the period, four, while the list below
        // it stops at three.
        QTest::newRow("earlier contact: three of the four")
            << "Kaart-volledig"
            << "KaartEerder"
            << "Eerder contact|4× in 30 dagen|Extra agent voor WhatsApp|29 dec.|[chevron.right]|Receptie · Offerte "
               "aangevraagd|Vraag over factuur oktober|21 dec.|[chevron.right]|Support · Terugbelverzoek|Demo "
               "inplannen|8 dec.|[chevron.right]|Receptie · Afspraak gemaakt";
        // With three buttons and the reset symbol in one row the copy button falls back to its
        // short label. The next row has no CRM button and gets the full one.
        QTest::newRow("too narrow for the long row: \"Kopieer\"; the reset button")
            << "Kaart-volledig"
            << "KaartVoet"
            << "[arrow.up.right.square]|Open in Velmor|[person.text.rectangle]|Bekijk in CRM|[doc.on.doc]|Kopieer|"
               "[arrow.up.right.and.arrow.down.left]";
        QTest::newRow("room for the long row")
            << "Kaart-opmaak"
            << "KaartVoet"
            << "[arrow.up.right.square]|Open in Velmor|[doc.on.doc]|Kopieer samenvatting";
    }
    void secties()
    {
        QFETCH(QString, naam);
        QFETCH(QString, sectie);
        QFETCH(QString, teksten);
        const auto voorbeeld = zoek(naam);
        QVERIFY(voorbeeld);
        const auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(*voorbeeld, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        // The temporary QByteArray lives until the end of this full expression, so the pointer
        // taken from it stays valid for the whole search.
        const auto gevonden = vanType(opstelling->item(), sectie.toLatin1().constData());
        // A hidden section is not found and would give 0 here; a section made twice would give 2.
        QCOMPARE(gevonden.size(), 1);
        // Reads only the texts below this section, so changes elsewhere on the card do not disturb
        // the row.
        QCOMPARE(Afdrukker::zichtbareTeksten(gevonden.first()).join(QLatin1Char('|')), teksten);
    }

    // Names, fields, tips, the conversation, its speakers and the service's
    // error text that look like markup show as they are: every text on the
    // card is plain text.
    void opmaakBlijftTekst_data()
    {
        // `letterlijk` lists texts that must appear unchanged, tags included. `minstensMetOpmaak`
        // is a lower bound on the items holding a "<", so that the test cannot pass just because
        // the walk met hardly any such text.
        QTest::addColumn<QString>("naam");
        QTest::addColumn<QStringList>("letterlijk");
        QTest::addColumn<int>("minstensMetOpmaak");
        QTest::newRow("gegevens, tips en gesprek")
            << "Kaart-opmaak" << QStringList{"<b>Jan</b> & Zn",     "<img src=\"http://127.0.0.1:9/logo.png\">",
                                             "<b>Support</b>",      "a < b > c",
                                             "<u>onderstreept</u>", "<b>vet</b> & <br>niet",
                                             "<h1>Factuur</h1>",    "#<b>vip</b>",
                                             "<b>receptie</b>"}
            << 12;
        // A failed lookup shows other sections than a successful one, so the error text needs a
        // card of its own; one text with a "<" is enough there.
        QTest::newRow("foutmelding") << "Kaart-opmaak-fout" << QStringList{"<b>Sleutel</b> geweigerd: a < b"} << 1;
    }
    void opmaakBlijftTekst()
    {
        QFETCH(QString, naam);
        QFETCH(QStringList, letterlijk);
        QFETCH(int, minstensMetOpmaak);
        const auto voorbeeld = zoek(naam);
        QVERIFY(voorbeeld);
        const auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(*voorbeeld, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QStringList metOpmaak;
        // The list grows while it is walked: children are added behind their parent until no item
        // is left. It has to go by index, as appending may move the storage and would leave an
        // iterator dangling.
        QList<QQuickItem*> items = {opstelling->item()};
        for (qsizetype i = 0; i < items.size(); ++i)
            items += items.at(i)->childItems();
        // Covers both plain text items and the selectable ones, which are built on different Qt
        // classes.
        for (QQuickItem* item : std::as_const(items)) {
            // Symbols are glyphs of the icon font.
            if (!(item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) || !item->isVisible()
                || item->property("icon").isValid())
                continue;
            const QString tekst = item->property("text").toString();
            // Only counts the texts that look like markup. The format check after it applies to
            // all texts, because a text that is harmless in this example may hold a tag in
            // another.
            if (tekst.contains(QLatin1Char('<')))
                metOpmaak << tekst;
            // The format itself is checked and not just the outcome: with automatic detection some
            // strings with a "<" would still come out unchanged, and others would be rendered as
            // markup.
            QVERIFY2(item->property("textFormat").toInt() == Qt::PlainText,
                     qPrintable(tekst + QStringLiteral(" is not shown as plain text")));
        }
        // The other half of the test: the strings must also be among what a reader really sees,
        // complete and with their tags as characters.
        const QStringList teksten = Afdrukker::zichtbareTeksten(opstelling->item());
        for (const QString& tekst : std::as_const(letterlijk))
            QVERIFY2(teksten.contains(tekst), qPrintable(tekst));
        QVERIFY2(metOpmaak.size() >= minstensMetOpmaak, qPrintable(metOpmaak.join(QLatin1Char('|'))));
    }

    // The summary and the transcript's turns can be selected with the
    // mouse, and still show what they hold as plain text.
    void tekstKiezen()
    {
        // Needs the example with a finished summary and a transcript, as both are read from it
        // below and looked up again on the card.
        const auto voorbeeld = zoek(QStringLiteral("Kaart-volledig"));
        QVERIFY(voorbeeld);
        const auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(*voorbeeld, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* kaart = opstelling->item();
        const QString samenvatting = *voorbeeld->lijn.profiel.gesprekken.first().samenvatting;
        const QString beurt = voorbeeld->lijn.profiel.details->transcript.first().tekst;
        for (const QString& verwacht : {samenvatting, beurt}) {
            // Found by its text, since several selectable texts stand on one card. It stays null
            // when the text was changed or cut on its way to the screen, and the check after the
            // loop then names the missing text.
            QQuickItem* tekst = nullptr;
            for (QQuickItem* kandidaat : vanType(kaart, "KiesbareTekst"))
                if (kandidaat->property("text").toString() == verwacht)
                    tekst = kandidaat;
            QVERIFY2(tekst, qPrintable(verwacht));
            QCOMPARE(tekst->property("textFormat").toInt(), int(Qt::PlainText));
            // Across its first line, from just inside its left edge.
            const QRectF r = plek(tekst, kaart);
            // Mouse events go to the window, so points are converted from card to scene
            // coordinates. Both have the same height, which keeps the drag within one line of
            // text.
            const QPoint van = kaart->mapToScene(QPointF(r.left() + 2, r.top() + 6)).toPoint();
            const QPoint tot = kaart->mapToScene(QPointF(r.left() + 60, r.top() + 6)).toPoint();
            QQuickWindow* venster = opstelling->venster();
            QTest::mousePress(venster, Qt::LeftButton, {}, van);
            // A first move to halfway with the button held gives the item a real drag to follow,
            // instead of one jump to the end point.
            QTest::mouseMove(venster, (van + tot) / 2);
            QTest::mouseMove(venster, tot);
            QTest::mouseRelease(venster, Qt::LeftButton, {}, tot);
            // The selection has to be the beginning of the text, because the drag starts at the
            // left edge. The test for empty comes along because startsWith() is true for an empty
            // string.
            const QString keuze = tekst->property("selectedText").toString();
            QVERIFY2(!keuze.isEmpty() && verwacht.startsWith(keuze), qPrintable(keuze));
        }
    }

    void transcriptHoogte_data()
    {
        QTest::addColumn<int>("beurten");
        QTest::addColumn<qreal>("hoogte");
        // 3 turns of 46 give 138, below the limit. 10 turns would need 460 and are cut to 260.
        QTest::newRow("3 turns") << 3 << 138.0;
        QTest::newRow("10 turns, scrolling") << 10 << 260.0;
    }
    // The unfolded transcript is 46 a turn high, at most 260; beyond that
    // it scrolls.
    void transcriptHoogte()
    {
        QFETCH(int, beurten);
        QFETCH(qreal, hoogte);
        auto voorbeeld = *zoek(QStringLiteral("Kaart-volledig"));
        // A reference into the local copy of the example, so the turns added below are what the
        // card gets.
        QList<Beurt>& transcript = voorbeeld.lijn.profiel.details->transcript;
        transcript.clear();
        // Even turns are the agent's and odd ones the caller's, which brings both kinds of bubble
        // into the list. The texts are short enough to keep the turns equally high.
        for (int i = 0; i < beurten; ++i)
            transcript.append(Beurt{i, i % 2 ? QStringLiteral("beller") : QStringLiteral("agent"),
                                    QStringLiteral("Beurt %1").arg(i)});
        const auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(voorbeeld, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        // value(0) gives null on an empty list, where first() would not be allowed; the check on
        // the next line turns that into a readable failure.
        QQuickItem* sectie = vanType(opstelling->item(), "KaartTranscript").value(0);
        QVERIFY(sectie);
        QQuickItem* rol = nullptr;
        // Looks among the direct children only, so a scrolling area deeper inside a turn would not
        // be mistaken for the transcript's own.
        for (QQuickItem* kind : sectie->childItems())
            if (kind->inherits("QQuickFlickable"))
                rol = kind;
        QVERIFY(rol);
        QCOMPARE(rol->height(), hoogte);
        // Content higher than its window is what makes scrolling possible; the capped height alone
        // would also fit a list that had simply lost its last turns.
        if (beurten == 10)
            QVERIFY(rol->property("contentHeight").toReal() > hoogte);
        // Bubbles outside the scrolled window are still visible items to Qt, so all turns count
        // here, including those a reader has to scroll to.
        QCOMPARE(vanType(sectie, "BeurtBubbel").size(), beurten);
        const QStringList teksten = Afdrukker::zichtbareTeksten(sectie);
        QVERIFY(teksten.contains(QStringLiteral("Beurt 0")));
        // Holds in both rows for different reasons: with 3 turns there is no "Beurt 9", and with
        // 10 it lies below the cut, as the list opens at its start.
        QCOMPARE(teksten.contains(QStringLiteral("Beurt 9")), false);
    }

    // Tips arriving on a shown card: the new one comes in on top, the oldest
    // of five goes, and the link comes up; two tips with one id both show.
    void tipsKomenBinnen()
    {
        auto voorbeeld = *zoek(QStringLiteral("Kaart-tips"));
        const QList<Tip> zes = KaartVoorbeelden::zesTips();
        // Starts with exactly five, the most the list shows, so that one more tip must push a row
        // out and bring up the link.
        voorbeeld.lijn.tips = zes.mid(0, 5);
        const auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(voorbeeld, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* kaart = opstelling->item();
        // Gives the ids from top to bottom. The rows are sorted by their place on the card,
        // because their order in the item tree need not follow the list once rows have been added.
        const auto rijTeksten = [&] {
            QStringList uit;
            auto rijen = vanType(kaart, "TipRij");
            std::sort(rijen.begin(), rijen.end(),
                      [&](auto* a, auto* b) { return plek(a, kaart).y() < plek(b, kaart).y(); });
            for (QQuickItem* rij : rijen)
                uit << rij->property("tip").value<Tip>().id;
            return uit;
        };
        // Collects the titles of the links on the whole card. "Alle 6 velden" belongs to the
        // fields section and stays through all steps, so only the part before it tells about the
        // tips.
        const auto link = [&] {
            QStringList uit;
            for (QQuickItem* l : vanType(kaart, "TekstLink"))
                uit << l->property("title").toString();
            return uit.join(QLatin1Char('|'));
        };
        QCOMPARE(rijTeksten(), (QStringList{"tip-5", "tip-4", "demo-tip-3", "demo-tip-2", "demo-tip-1"}));
        QCOMPARE(link(), QStringLiteral("Alle 6 velden"));

        // From here on the same card is kept and only its data is replaced. A new card would show
        // the end state at once and skip the insertion and removal of rows.
        voorbeeld.lijn.tips = zes;
        kaart->setProperty("lijn", QVariant::fromValue(voorbeeld.lijn));
        // Time for the new row to come in and the old one to leave; a row on its way out may still
        // be counted as visible.
        m_afdrukker->vooruit(1000);
        QCOMPARE(rijTeksten(), (QStringList{"tip-6", "tip-5", "tip-4", "demo-tip-3", "demo-tip-2"}));
        QCOMPARE(link(), QStringLiteral("Alle 6 tips|Alle 6 velden"));

        // Unfolds the list as the link would. It stays unfolded for the rest of the test, so the
        // later count of 7 is not held back at five.
        kaart->setProperty("alleTips", true);
        m_afdrukker->vooruit(1000);
        QCOMPARE(rijTeksten().size(), 6);
        QCOMPARE(link(), QStringLiteral("Minder tonen|Alle 6 velden"));

        // Another tip under an id already shown.
        Tip nogEens = zes.last();
        // The text differs while the id stays the same. A list that recognised its rows by id
        // alone would show one row here or update the old one.
        nogEens.tekst = QStringLiteral("Nog eens, met een ander woord.");
        voorbeeld.lijn.tips.append(nogEens);
        kaart->setProperty("lijn", QVariant::fromValue(voorbeeld.lijn));
        m_afdrukker->vooruit(1000);
        QCOMPARE(rijTeksten().mid(0, 2), (QStringList{"tip-6", "tip-6"}));
        QCOMPARE(rijTeksten().size(), 7);
        QVERIFY2(Afdrukker::zichtbareTeksten(kaart).contains(QStringLiteral("Nog eens, met een ander woord.")),
                 qPrintable(Afdrukker::zichtbareTeksten(kaart).join("|")));
    }

    // A summary, a turn, a field, a tip, a group's name and the caller's
    // name of megabytes: the card lays out their start, ending in "…", and
    // draws at once. Names are lines, kept shorter than paragraphs.
    void langeTeksten()
    {
        auto voorbeeld = *zoek(QStringLiteral("Kaart-in-gesprek-opname"));
        // A recognisable start followed by 5 × 1024 × 1024 = 5,242,880 letters without a space, so
        // wrapping at words gives no way out either.
        const QString lang = QStringLiteral("Begin van de tekst ") + QString(5 * 1024 * 1024, QLatin1Char('x'));
        CallerProfile& p = voorbeeld.lijn.profiel;
        // Not the field's text: a field that holds the name is not shown again.
        p.crm.prepend(Veld{QStringLiteral("naam"), lang + QStringLiteral(" de Vries"), Veld::crm});
        // The conversation is held twice in the profile, in the list and in the details. Both get
        // the long summary, so it does not matter which one the card reads.
        p.gesprekken.first().samenvatting = lang;
        p.details->gesprek = p.gesprekken.first();
        p.details->transcript.first().tekst = lang;
        p.crm.append(Veld{QStringLiteral("notitie"), lang, Veld::crm});
        voorbeeld.lijn.groep = lang;
        voorbeeld.lijn.tips = {Tip{.id = QStringLiteral("t"), .soort = Tip::Soort::info, .tekst = lang}};
        // Extra properties for the card: the transcript is unfolded so that the turn is laid out,
        // and all fields are shown so that the one appended last is not left behind the link.
        voorbeeld.meer.insert(QStringLiteral("toonTranscript"), true);
        voorbeeld.meer.insert(QStringLiteral("alleVelden"), true);
        const auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(voorbeeld, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        // The spy must exist before the update is asked for, or a quick frame could pass unseen
        // and the wait would run to its end.
        QSignalSpy frame(opstelling->venster(), &QQuickWindow::frameSwapped);
        opstelling->venster()->update();
        QVERIFY(frame.wait(10000));

        int lange = 0;
        // Visits all items, hidden ones too, since a hidden item with megabytes of text would cost
        // memory and layout as well. Items without a `text` property give an empty string and
        // pass.
        const std::function<void(QQuickItem*)> loop = [&](QQuickItem* item) {
            const QString t = item->property("text").toString();
            // Two characters above the paragraph limit are allowed. A failed check leaves only the
            // current call of this lambda; the failure itself still counts for the test.
            QVERIFY2(t.size() <= KaartRegels::alineaMax + 2, qPrintable(QString::number(t.size())));
            if (t.startsWith(QStringLiteral("Begin van de tekst xxx"))) {
                // The name had " de Vries" behind the long part, so for the title too an ending in
                // "…" shows that the text was really cut.
                QVERIFY2(t.endsWith(QChar(0x2026)), qPrintable(t.right(10)));
                ++lange;
            }
            for (QQuickItem* kind : item->childItems())
                loop(kind);
        };
        // Six is exact: fewer means a text was not laid out or lost its start, more means one is
        // shown in a second place.
        loop(opstelling->item());
        // The summary, the turn, the field, the tip, the group badge and the name.
        QCOMPARE(lange, 6);
        const auto* titel = opstelling->item()->findChild<QQuickItem*>(QStringLiteral("titel"));
        QVERIFY(titel);
        const QString naam = titel->property("text").toString();
        // A name must stay within the limit for lines, without the two characters of slack that
        // paragraphs get.
        QVERIFY2(naam.startsWith(QStringLiteral("Begin van de tekst xxx")) && naam.size() <= KaartRegels::regelMax,
                 qPrintable(QString::number(naam.size())));
    }

    // The spinner of a summary being written turns only while the card is
    // on a shown window and its block is there: a hidden panel wakes
    // nobody up.
    void draaierAlleenOpScherm()
    {
        const auto opstelling = m_afdrukker->stelOp(
            m_voorbeelden->opdracht(*zoek(QStringLiteral("Kaart-samenvatting-wordt-gemaakt")), false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        // Kept in a named variable on purpose: an unnamed result would be destroyed at the end of
        // this line, before the checks below have run.
        const auto terug = alsInDeApp(qmlEngine(opstelling->item()));
        QObject* draaier = animatieIn(opstelling->item(), "RotationAnimation");
        QVERIFY(draaier);
        // The spinner has to be turning first. Otherwise the check that it stops would also
        // succeed on an animation that never started.
        QVERIFY(draaier->property("running").toBool());
        // The helper reports in words what went wrong; an empty string means that the spinner
        // passed.
        const QString fout = stoptBuitenBeeld(draaier, opstelling->venster(), opstelling->item());
        QVERIFY2(fout.isEmpty(), qPrintable(fout));
    }

    void letOpRand_data()
    {
        QTest::addColumn<bool>("donker");
        QTest::newRow("licht") << false;
        QTest::newRow("donker") << true;
    }
    // The amber edge of a "Let op" tip lies over the tip's own yellow, not
    // over what is behind the tip.
    void letOpRand()
    {
        // Draws one tip row by itself on white, without a card around it, so that the colour
        // behind the row is known exactly and can be used in the sum below.
        QFETCH(bool, donker);
        const Tip tip{.id = QStringLiteral("t"), .soort = Tip::Soort::letOp, .tekst = QStringLiteral("Let hierop.")};
        const auto afdruk = m_afdrukker->maak({.type = QStringLiteral("TipRij"),
                                               .eigenschappen = {{QStringLiteral("tip"), QVariant::fromValue(tip)}},
                                               .donker = donker,
                                               .maat = QSizeF(300, 60),
                                               .achtergrond = Qt::white});
        QVERIFY2(afdruk.fout.isEmpty(), qPrintable(afdruk.fout));
        // The translucent yellow on white, and the amber at 30 % over that.
        const QColor amber = Toon::vlak(Toon::geel, donker);
        // Ordinary blending per channel, (1 − alfa) × under + alfa × over. With alfa 0.3, a
        // channel of 1.0 under one of 0.5 gives 0.7 + 0.15 = 0.85.
        const auto over = [](const QColor& onder, const QColor& boven, qreal alfa) {
            const auto meng = [alfa](qreal o, qreal b) { return float((1 - alfa) * o + alfa * b); };
            return QColor::fromRgbF(meng(onder.redF(), boven.redF()), meng(onder.greenF(), boven.greenF()),
                                    meng(onder.blueF(), boven.blueF()));
        };
        // The fill uses the same amber, with only its opacity taken from the soft shade. This
        // first layer is what the edge has to be blended with.
        const QColor vulling = over(Qt::white, amber, Toon::zacht(Toon::geel, donker).alphaF());
        // Second layer over the first. Blending the amber with white directly would give a paler
        // colour, which is the outcome this test has to tell apart.
        const QColor verwacht = over(vulling, amber, 0.3);
        // The leftmost column at half height: inside the edge, and away from the corners, where
        // rounding would mix in the white background.
        const QColor rand = afdruk.beeld.pixelColor(0, afdruk.beeld.height() / 2);
        // Compares channel by channel and allows 4 of 255, as blending in 8-bit steps rounds
        // differently from the sum in fractions.
        for (const auto& [r, v] : {std::pair{rand.red(), verwacht.red()}, std::pair{rand.green(), verwacht.green()},
                                   std::pair{rand.blue(), verwacht.blue()}})
            QVERIFY2(std::abs(r - v) <= 4, qPrintable(rand.name() + QStringLiteral(", not ") + verwacht.name()));
    }

    void tipsStaanApart_data()
    {
        // `volgorde` holds positions in zesTips(), counted from 0, so 2 is the third tip, the high
        // one.
        QTest::addColumn<QList<int>>("volgorde");
        QTest::addColumn<int>("tussen");
        // The demo's order, one tip each 1.5 s; the two-line "Let op" tip
        // first and last; and tips that come in while the rows still move.
        QTest::newRow("demo") << QList<int>{0, 1, 2} << 1500;
        // With six tips the first one added is pushed out at the end, so here the high row leaves.
        // In the next row it is the last to come in and the others move down for it.
        QTest::newRow("let op eerst") << QList<int>{2, 0, 1, 5, 3, 4} << 1500;
        QTest::newRow("let op laatst") << QList<int>{4, 3, 0, 1, 5, 2} << 1500;
        // 150 ms between tips is less than the springs need, so each new tip starts from positions
        // that are still on the move.
        QTest::newRow("snel na elkaar") << QList<int>{2, 0, 1, 5, 3, 4} << 150;
    }
    // Tips added one by one to a card already laid out, its animations
    // running: once every spring has settled, each row stands 6 below the
    // one above it, whatever the rows' heights.
    void tipsStaanApart()
    {
        QFETCH(QList<int>, volgorde);
        QFETCH(int, tussen);
        // The step equals the pause, so the animations make one jump per tip and nothing is
        // checked on the way; only the resting places matter in this test.
        const auto opstelling = tipsErbij(volgorde, tussen, tussen, [](QQuickItem*, const QString&) {});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* kaart = opstelling->item();
        m_afdrukker->vooruit(3000);
        auto rijen = vanType(kaart, "TipRij");
        // Three tips give three rows and six give five. A row that had not finished leaving would
        // show up here as one too many.
        QCOMPARE(rijen.size(), std::min<qsizetype>(volgorde.size(), 5));
        std::sort(rijen.begin(), rijen.end(),
                  [&](auto* a, auto* b) { return plek(a, kaart).y() < plek(b, kaart).y(); });
        for (qsizetype i = 1; i < rijen.size(); ++i) {
            const QRectF boven = plek(rijen.at(i - 1), kaart);
            const QRectF r = plek(rijen.at(i), kaart);
            // The 0.01 absorbs rounding of fractions. With a row ending at 100 the next must start
            // at 105.99 or lower down the card.
            QVERIFY2(r.top() >= boven.bottom() + 6 - 0.01,
                     qPrintable(QStringLiteral("row %1 at %2 under %3").arg(i).arg(tekst(r), tekst(boven))));
            // A row can be in its place and still be half faded in, so the opacity is checked as
            // well.
            QCOMPARE(rijen.at(i)->opacity(), 1.0);
        }
    }

    void tipSchuiftRijenOpzij_data()
    {
        QTest::addColumn<QList<int>>("volgorde");
        QTest::addColumn<int>("tussen");
        // The demo's order (its third tip, "Let op", is two lines high),
        // the high tip first, and five of them; five at most, so that none
        // leaves.
        QTest::newRow("demo") << QList<int>{0, 1, 2} << 1500;
        QTest::newRow("let op eerst") << QList<int>{2, 0, 1} << 1500;
        // Five tips with 1000 ms between them: 63 steps of 16 ms for each, all of them checked.
        QTest::newRow("vijf") << QList<int>{2, 0, 1, 5, 3} << 1000;
    }
    // While a tip comes in, the rows below make room as it does: in no
    // frame does a row lie over another, or over the section under the
    // list.
    void tipSchuiftRijenOpzij()
    {
        QFETCH(QList<int>, volgorde);
        QFETCH(int, tussen);
        // Called after every step by tipsErbij(). A failed check leaves just this lambda, and
        // tipsErbij() then stops by asking whether the test has failed.
        const auto geenOverlap = [](QQuickItem* kaart, const QString& wanneer) {
            QQuickItem* blok = vanType(kaart, "KaartTips").value(0);
            QVERIFY(blok);
            // The section under the tips, when one shows.
            QRectF onder;
            // Takes the first visible sibling with a height after the tips block, in child order.
            // Sections without content are passed over, and `onder` stays null when nothing
            // follows.
            const QList<QQuickItem*> broers = blok->parentItem()->childItems();
            for (qsizetype i = broers.indexOf(blok) + 1; i < broers.size() && onder.isNull(); ++i)
                if (broers.at(i)->isVisible() && broers.at(i)->height() > 0)
                    onder = plek(broers.at(i), kaart);
            QList<QRectF> rijen;
            // What shows of each row: within every clipping item around it.
            for (QQuickItem* rij : vanType(kaart, "TipRij")) {
                // vanType() has already left out hidden rows, but not those with opacity 0. Such a
                // row may share its place with another without anyone seeing it.
                if (!rij->isVisible() || rij->opacity() <= 0)
                    continue;
                QRectF r = plek(rij, kaart);
                // Cuts the row down to what its clipping ancestors let through. A row sliding out
                // from under the edge of the list overlaps nothing with the part that is cut off.
                for (QQuickItem* rond = rij->parentItem(); rond && rond != kaart; rond = rond->parentItem())
                    if (rond->clip())
                        r &= plek(rond, kaart);
                rijen.append(r);
            }
            for (qsizetype i = 0; i < rijen.size(); ++i) {
                // A row that is clipped away completely has no place on screen to compare.
                if (rijen.at(i).isEmpty())
                    continue;
                for (qsizetype j = i + 1; j < rijen.size(); ++j) {
                    // The intersection of two separate rectangles is empty and has height 0. Up to
                    // half a unit is accepted: a row ending at 40.3 above one starting at 40
                    // passes, one ending at 41 does not.
                    const QRectF samen = rijen.at(i) & rijen.at(j);
                    QVERIFY2(samen.height() <= 0.5,
                             qPrintable(wanneer + QStringLiteral(": ") + tekst(rijen.at(i)) + QStringLiteral(" over ")
                                        + tekst(rijen.at(j))));
                }
                // Holds during the animation too: the section below has to move down along with
                // the list and not after it.
                if (!onder.isNull())
                    QVERIFY2(rijen.at(i).bottom() <= onder.top() + 0.5,
                             qPrintable(wanneer + QStringLiteral(": ") + tekst(rijen.at(i))
                                        + QStringLiteral(" over the section at ") + tekst(onder)));
            }
        };
        // 16 ms is about one frame at 60 Hz, so the checks follow the movement roughly as a viewer
        // would see it.
        const auto opstelling = tipsErbij(volgorde, tussen, 16, geenOverlap);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
    }

    // The header of a laid-out card: the pill, the badges, retry and close
    // side by side inside the status row and the card, retry and close at
    // its trailing edge; the call buttons inside the card, come in all the
    // way; the title on one line, ending before them.
    static void kopStaatGoed(QQuickItem* kaart, const QString& waar, qsizetype belKnoppen)
    {
        // Takes parameters, so Qt Test does not run it as a test although it stands among the
        // slots. Its checks return from here only, and callers must ask currentTestFailed() before
        // they go on.
        const QRectF binnen(0, 0, kaart->width(), kaart->height());
        const auto pillen = vanType(kaart, "StatusPil");
        QCOMPARE(pillen.size(), 1);
        // The row is reached through the pill, so the pill must stay a direct child of it. The
        // badges and small buttons are then searched within that row.
        QQuickItem* statusRij = pillen.first()->parentItem();
        const QRectF rij = plek(statusRij, kaart);
        QVERIFY2(binnen.contains(rij), qPrintable(waar + tekst(rij)));
        // Left to right without overlap, each inside the row.
        const auto knoppen = vanType(statusRij, "IconButton");
        // Retry and close, in every state of a call.
        QCOMPARE(knoppen.size(), 2);
        QList<QQuickItem*> inRij = pillen + vanType(statusRij, "Badge") + knoppen;
        std::sort(inRij.begin(), inRij.end(),
                  [&](auto* a, auto* b) { return plek(a, kaart).x() < plek(b, kaart).x(); });
        // Right edge of the item before, starting at the row's own left edge. Items may touch, as
        // when one ends at 120 and the next begins there, but not overlap.
        qreal rechts = rij.left();
        for (QQuickItem* item : inRij) {
            const QRectF r = plek(item, kaart);
            QVERIFY2(
                rij.contains(r),
                qPrintable(waar + QStringLiteral(": ") + tekst(r) + QStringLiteral(" outside the row ") + tekst(rij)));
            QVERIFY2(r.left() >= rechts, qPrintable(waar + QStringLiteral(": overlap at ") + tekst(r)));
            // An item squeezed to nothing would pass the checks on place and overlap, so its width
            // is checked separately.
            QVERIFY2(r.width() > 0, qPrintable(waar + tekst(r)));
            rechts = r.right();
        }
        QCOMPARE(inRij.last()->property("icon").toString(), QStringLiteral("xmark"));
        // An exact distance of 16 to the card's edge, not just a limit: close must not shift
        // inwards when the badges are short.
        QCOMPARE(plek(inRij.last(), kaart).right(), kaart->width() - 16);

        const auto belKnop = vanType(kaart, "RondeKnop");
        QCOMPARE(belKnop.size(), belKnoppen);
        // The avatar, the title and the call buttons share one row, found here through the
        // avatar's parent.
        QQuickItem* identiteit = vanType(kaart, "Avatar").first()->parentItem();
        const QRectF idRij = plek(identiteit, kaart);
        QVERIFY2(binnen.contains(idRij), qPrintable(waar));
        for (QQuickItem* knop : belKnop) {
            const QRectF r = plek(knop, kaart);
            QVERIFY2(
                idRij.contains(r),
                qPrintable(waar + QStringLiteral(": button ") + tekst(r) + QStringLiteral(" outside ") + tekst(idRij)));
            QVERIFY2(r.right() <= kaart->width() - 16, qPrintable(waar));
            // Come in all the way, not stuck on the way.
            QCOMPARE(knop->property("verschijn").toReal(), 1.0);
        }
        // The title: one line, ending before the first button.
        QQuickItem* titel = kaart->findChild<QQuickItem*>(QStringLiteral("titel"));
        QVERIFY(titel);
        const QRectF t = plek(titel, kaart);
        // Without call buttons the title may run up to the card's margin of 16; with them it ends
        // at the left edge of the first.
        const qreal eind = belKnop.isEmpty() ? kaart->width() - 16 : plek(belKnop.first(), kaart).left();
        QVERIFY2(t.right() <= eind, qPrintable(waar + tekst(t)));
        QVERIFY2(titel->property("lineCount").toInt() <= 1, qPrintable(waar));
    }

    // A card's header drawn after a frame, past its animations.
    void tekenKop(Afdrukker::Opstelling& opstelling)
    {
        // Animations first, then a real frame: layout and the cutting of texts are settled when
        // the window is drawn, so measuring earlier could read old values.
        m_afdrukker->vooruit(600);
        QSignalSpy frame(opstelling.venster(), &QQuickWindow::frameSwapped);
        opstelling.venster()->update();
        QVERIFY(frame.wait(10000));
    }

    void kop_data()
    {
        // `rij` is the position in koppen(), `belKnoppen` the number of call buttons expected, and
        // `ingekort` the full texts of the badges that end in "…", in tree order.
        QTest::addColumn<int>("rij");
        QTest::addColumn<qsizetype>("belKnoppen");
        QTest::addColumn<QStringList>("ingekort");
        const QList<qsizetype> knoppen = {2, 1, 2, 2, 1, 1};
        // Ordinary names do not fit side by side either; "Opname" stays whole.
        const QStringList beide = {"Klantenservice", "Hoofdnummer Amsterdam"};
        const QList<QStringList> kort = {beide, beide, {"Klantenservice Zakelijk Zuid-Holland Oost"}, beide, {}, beide};
        const auto koppen = m_voorbeelden->koppen();
        // The three lists belong together by position. When an example is added without its
        // expectations, this stops before any row is made from the wrong pair.
        QCOMPARE(koppen.size(), knoppen.size());
        for (int i = 0; i < koppen.size(); ++i)
            QTest::newRow(qPrintable(koppen.at(i).naam)) << i << knoppen.at(i) << kort.at(i);
    }
    // Headers with ordinary and long hunt groups, dialled names and caller
    // names, in each state: everything inside the card, nothing over
    // anything; a badge that does not fit ends in "…". Each help text
    // stands under its own button, over no badge.
    void kop()
    {
        QFETCH(int, rij);
        QFETCH(qsizetype, belKnoppen);
        QFETCH(QStringList, ingekort);
        const auto voorbeeld = m_voorbeelden->koppen().at(rij);
        const auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(voorbeeld, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* kaart = opstelling->item();
        tekenKop(*opstelling);
        kopStaatGoed(kaart, voorbeeld.naam, belKnoppen);
        // The helper's failure does not end this function by itself; the help texts are not worth
        // checking on a header that is already wrong.
        if (QTest::currentTestFailed())
            return;

        QQuickItem* statusRij = vanType(kaart, "StatusPil").first()->parentItem();
        const QList<QQuickItem*> labels = vanType(statusRij, "StatusPil") + vanType(statusRij, "Badge");
        // `truncated` belongs to the text item inside the badge, while the badge keeps its full
        // text, so the expected list holds whole names although the screen shows them cut.
        QStringList afgekort;
        for (QQuickItem* badge : vanType(statusRij, "Badge"))
            for (QQuickItem* t : badge->childItems())
                if (t->property("truncated").toBool())
                    afgekort << badge->property("tekst").toString();
        QCOMPARE(afgekort, ingekort);

        // One button at a time, the small ones in the status row and the round call buttons alike,
        // since both kinds have a help text.
        for (QQuickItem* knop : vanType(statusRij, "IconButton") + vanType(kaart, "RondeKnop")) {
            const QString help = knop->property("help").toString();
            // The help text is made when the pointer first rests on the button.
            knop->setProperty("hulpDirect", true);
            knop->setProperty("hover", true);
            QObject* hulp = nullptr;
            // The help text is recognised by its `doel`, which points back to the button. Objects
            // without that property give null and never match.
            for (QObject* kind : knop->findChildren<QObject*>())
                if (kind->property("doel").value<QQuickItem*>() == knop)
                    hulp = kind;
            QVERIFY2(hulp, qPrintable(help));
            m_afdrukker->vooruit(300);
            // Opening may need a turn of the event loop besides the animation time, so the check
            // is repeated for a while before it fails.
            QTRY_VERIFY2(hulp->property("opened").toBool(), qPrintable(help));
            const auto* ouder = hulp->property("parent").value<QQuickItem*>();
            // A popup is no item of its own in the tree: its x and y count from its parent, so its
            // rectangle is put together here and mapped through that parent.
            const QRectF r =
                ouder->mapRectToItem(kaart,
                                     QRectF(hulp->property("x").toReal(), hulp->property("y").toReal(),
                                            hulp->property("width").toReal(), hulp->property("height").toReal()));
            const QRectF k = plek(knop, kaart);
            // The button's centre has to lie within the width of the help text. It may be shifted
            // sideways, which it needs near the card's edge to stay inside.
            QVERIFY2(r.left() <= k.center().x() && k.center().x() <= r.right(),
                     qPrintable(help + tekst(r) + QStringLiteral(" not by its button ") + tekst(k)));
            QVERIFY2(r.top() >= k.bottom(), qPrintable(help + tekst(r) + QStringLiteral(" not under ") + tekst(k)));
            for (QQuickItem* label : labels)
                QVERIFY2(!r.intersects(plek(label, kaart)),
                         qPrintable(help + tekst(r) + QStringLiteral(" over ") + tekst(plek(label, kaart))));
            QVERIFY2(QRectF(0, 0, kaart->width(), kaart->height()).contains(r), qPrintable(help + tekst(r)));
            // Each help text must be gone before the next button's turn, so that only one is on
            // the card while it is measured.
            knop->setProperty("hover", false);
            m_afdrukker->vooruit(300);
            QTRY_VERIFY(!hulp->property("visible").toBool());
        }
    }

    // The line of a card changes after its first layout: incoming, then
    // outgoing, answered, and a name of 60 characters. Every time the
    // header holds together.
    void kopNaWisselingen()
    {
        const auto wisselingen = m_voorbeelden->wisselingen();
        // Guards the example itself: with a shorter name the last step would no longer force the
        // smallest size and the "…" checked at the end.
        QCOMPARE(wisselingen.last().lijn.profiel.elevateNaam->size(), 60);
        const auto o = m_voorbeelden->opdracht(wisselingen.first(), false);
        const auto opstelling = m_afdrukker->stelOp(o);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* kaart = opstelling->item();

        for (const auto& stap : wisselingen) {
            // One card lives through all changes, so a width or animation left over from the
            // previous state shows up, which a fresh card for each state would hide.
            kaart->setProperty("lijn", QVariant::fromValue(stap.lijn));
            tekenKop(*opstelling);
            // An outgoing call can only be hung up; an incoming one has two buttons.
            kopStaatGoed(kaart, stap.naam, stap.lijn.uitgaand ? 1 : 2);
            if (QTest::currentTestFailed())
                return;
        }
        // The long name, ended with "…" at the smallest size.
        QQuickItem* titel = kaart->findChild<QQuickItem*>(QStringLiteral("titel"));
        QVERIFY(titel->property("truncated").toBool());
        // `fontInfo` tells the size really used after shrinking to fit, where the font property
        // would give the size that was asked for. It arrives from QML as a script value, so the
        // size is read by name.
        QCOMPARE(titel->property("fontInfo").value<QJSValue>().property(QStringLiteral("pixelSize")).toInt(), 12);
    }

    // The lookup of a shown card comes in: the skeleton gives way to the
    // sections, tips arrive, and a new lookup finds nothing. Each time the
    // shown sections stand one under the other in their order, none over
    // another, all inside the card, and the card ends below the footer.
    void inhoudNaWisselingen()
    {
        const auto stappen = m_voorbeelden->inhoudWisselingen();
        // The sections expected after each step, in the order in which they stand on the card;
        // position i belongs to step i.
        const QList<QStringList> verwacht = {
            {"KaartKop", "KaartLaden", "KaartVoet"},
            {"KaartKop", "KaartAiBlok", "KaartGegevens", "KaartEerder", "KaartTranscript", "KaartVoet"},
            {"KaartKop", "KaartTips", "KaartAiBlok", "KaartGegevens", "KaartEerder", "KaartTranscript", "KaartVoet"},
            {"KaartKop", "KaartTips", "KaartMeldingen", "KaartVoet"},
        };
        QCOMPARE(stappen.size(), verwacht.size());
        const auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(stappen.first(), false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* kaart = opstelling->item();
        for (qsizetype i = 0; i < stappen.size(); ++i) {
            const QString& waar = stappen.at(i).naam;
            kaart->setProperty("lijn", QVariant::fromValue(stappen.at(i).lijn));
            // Past every spring.
            m_afdrukker->vooruit(3000);
            QList<QQuickItem*> secties;
            QStringList namen;
            // The types are searched in display order, so `namen` tells which sections show but
            // not where. The loop over the rectangles below proves that they really stand in this
            // order.
            for (const char* type : {"KaartKop", "KaartTips", "KaartLaden", "KaartAiBlok", "KaartGegevens",
                                     "KaartEerder", "KaartTranscript", "KaartMeldingen", "KaartVoet"}) {
                for (QQuickItem* sectie : vanType(kaart, type)) {
                    secties << sectie;
                    namen << QString::fromLatin1(type);
                }
            }
            QCOMPARE(namen, verwacht.at(i));
            // Bottom of the section before, 0 at the top of the card. Each section has to start at
            // least 1 lower, so sections that only just touch are refused too.
            qreal onder = 0;
            for (qsizetype j = 0; j < secties.size(); ++j) {
                const QRectF r = plek(secties.at(j), kaart);
                QVERIFY2(r.height() > 0, qPrintable(waar + QStringLiteral(": ") + namen.at(j)));
                QVERIFY2(r.top() >= onder + 1,
                         qPrintable(waar + QStringLiteral(": ") + namen.at(j) + QStringLiteral(" at ") + tekst(r)
                                    + QStringLiteral(" over the section above")));
                QVERIFY2(r.left() >= 0 && r.right() <= kaart->width(), qPrintable(waar + tekst(r)));
                // A section may stand in the right place while its fade-in was broken off, and
                // would then stay half transparent.
                QVERIFY2(secties.at(j)->opacity() == 1.0,
                         qPrintable(waar + QStringLiteral(": ") + namen.at(j) + QStringLiteral(" at opacity ")
                                    + QString::number(secties.at(j)->opacity())));
                onder = r.bottom();
            }
            // The card has to grow and shrink along with its content, keeping at least 16 under
            // the footer.
            QVERIFY2(onder <= kaart->height() - 16, qPrintable(waar + QStringLiteral(": the card ends above")));
        }
    }

    // A copied number on a card that shows only its header: the toast
    // stands under the last section, inside the card, over nothing.
    void toastBedektNiets()
    {
        const auto bediend = zoek(QStringLiteral("Kaart-bediend"));
        QVERIFY(bediend);
        const auto opstelling = m_afdrukker->stelOp(m_voorbeelden->opdracht(*bediend, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        m_afdrukker->vooruit(600);
        QSignalSpy frame(opstelling->venster(), &QQuickWindow::frameSwapped);
        opstelling->venster()->update();
        QVERIFY(frame.wait(10000));

        QQuickItem* kaart = opstelling->item();
        QQuickItem* toast = nullptr;
        // The message is a text two levels inside the toast, so its grandparent is the box to
        // measure. Changing that nesting in the QML needs a change here.
        for (QQuickItem* t : kaart->findChildren<QQuickItem*>())
            if (t->isVisible() && t->property("text").toString() == QLatin1String("Nummer gekopieerd"))
                toast = t->parentItem()->parentItem();
        QVERIFY(toast);
        const QRectF r = plek(toast, kaart);
        // The column that holds all sections, reached through the header. Its bottom is the lowest
        // point the toast must stay clear of.
        const QRectF kolom = plek(vanType(kaart, "KaartKop").first()->parentItem(), kaart);
        QVERIFY2(r.top() >= kolom.bottom(),
                 qPrintable(tekst(r) + QStringLiteral(" over the sections ") + tekst(kolom)));
        QVERIFY2(QRectF(0, 0, kaart->width(), kaart->height()).contains(r), qPrintable(tekst(r)));
    }

    void pilHoudtZijnBreedte_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("tot");
        // The range runs over the last digit alone; the next one also covers the tens of seconds,
        // where the digits could make the text wider or narrower.
        QTest::newRow("0:01 to 0:09") << 1 << 9;
        QTest::newRow("1:00 to 1:59") << 60 << 119;
    }
    // The running time changes every second; the pill, and so the badges
    // beside it, stay where they are.
    void pilHoudtZijnBreedte()
    {
        QFETCH(int, van);
        QFETCH(int, tot);
        // `diensten` keeps pointers to the centre and its clock, so it is declared after them:
        // locals are destroyed in reverse order, and it has to go first.
        NepCentrum c;
        NepPanel panel;
        CallCenter& cc = c.maak(&panel);
        KaartDiensten::Bronnen b;
        b.cc = &cc;
        b.klok = &c.klok;
        KaartDiensten diensten(std::move(b));
        // The call is played and answered before the card is made. The clock has not moved yet, so
        // the running time starts at 0:00.
        c.speel(QStringLiteral("dial 1 +31301234567; answer 1"));

        Afdrukker::Opdracht o;
        o.type = QStringLiteral("CallerCard");
        o.eigenschappen = {{QStringLiteral("lijn"), QVariant::fromValue(cc.lijnen().value(QStringLiteral("1")))},
                           {QStringLiteral("diensten"), QVariant::fromValue(static_cast<QObject*>(&diensten))}};
        const auto opstelling = m_afdrukker->stelOp(o);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* pil = vanType(opstelling->item(), "StatusPil").value(0);
        QVERIFY(pil);
        // Brings the call to the first time of the range; from there the loop adds one second per
        // round.
        c.klok.vooruit(std::chrono::seconds(van));

        // Filled by the first frame, whose width is then the measure for all later ones.
        std::optional<qreal> breedte;
        for (int s = van; s <= tot; ++s) {
            QSignalSpy frame(opstelling->venster(), &QQuickWindow::frameSwapped);
            opstelling->venster()->update();
            QVERIFY(frame.wait(10000));
            // Seconds are padded to two digits: 65 becomes "1:05".
            const QString tijd = QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
            // First makes sure that the pill shows this very second. A pill that had stopped
            // counting would keep its width as well.
            QVERIFY2(Afdrukker::zichtbareTeksten(pil).contains(tijd), qPrintable(tijd));
            if (!breedte)
                breedte = pil->width();
            // Compared without any slack, as even a small change in width would make the badges
            // beside it jitter every second.
            QVERIFY2(pil->width() == *breedte,
                     qPrintable(QStringLiteral("%1: %2 wide, %3 before").arg(tijd).arg(pil->width()).arg(*breedte)));
            c.klok.vooruit(std::chrono::seconds(1));
        }
    }
};

// The test class is defined in a source file and has Q_OBJECT, so the code that moc makes for it
// must be included here, after the class.
VELMOR_ZONDER_SCHERM_MAIN(TestKaartBeeld)
#include "tst_kaartbeeld.moc"
