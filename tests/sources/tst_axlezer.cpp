/*
 * Checks how an accessibility tree is read into phone numbers, timers, shown texts, button labels
 * and a text dump. Trees are JSON: knoop() makes one element, eenVenster() wraps children in an
 * app with one window, and NepAccessibility serves them to AXLezer as a real tree would be. A test
 * that needs a tree loads it into a NepAccessibility of its own, so tests share no state. The
 * window is then reached by way of ax.apps() and AXLezer::kinderen(). The number and timer tests
 * work on plain strings and need no tree.
 */
#include "NepAccessibility.h"
#include "sources/AXLezer.h"
#include "sources/XelionVenster.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString xelion = QStringLiteral("nl.xelion.xelion8");

QJsonObject knoop(const QString& rol, const QJsonObject& meer = {})
{
    // Works on a copy and sets the role last: an AXRole in `meer` gives way to `rol`.
    QJsonObject k = meer;
    k.insert(QStringLiteral("AXRole"), rol);
    return k;
}

// One app with one window holding `kinderen`.
QJsonObject eenVenster(const QJsonArray& kinderen)
{
    QJsonObject venster = knoop(QStringLiteral("AXWindow"));
    venster.insert(QStringLiteral("AXChildren"), kinderen);
    QJsonObject app = knoop(QStringLiteral("AXApplication"));
    app.insert(QStringLiteral("bundleID"), xelion);
    app.insert(QStringLiteral("AXWindows"), QJsonArray{venster});
    return QJsonObject{{QStringLiteral("apps"), QJsonArray{app}}};
}

AXElement venster(NepAccessibility& ax)
{
    // value(0) gives a default AXElement when the app or the window is absent, so a tree that did
    // not load ends in a failed comparison and not in an index out of range.
    return AXLezer::kinderen(ax, ax.apps(xelion).value(0), QStringLiteral("AXWindows")).value(0);
}

} // namespace

class TestAXLezer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nummer_data()
    {
        QTest::addColumn<QStringList>("teksten");
        QTest::addColumn<QString>("nummer"); // null: none found

        // The label has no digits and is passed over; in 06-12345678 the dash drops out and the
        // leading zero gives way to +31.
        QTest::newRow("mobile with a dash after a label")
            << QStringList{"Bellen naar", "06-12345678"} << "+31612345678";
        QTest::newRow("a lone plus before the digits") << QStringList{"+", "31 6 1234 5678"} << "+31612345678";
        QTest::newRow("00 becomes +") << QStringList{"0031 20 1234567"} << "+31201234567";
        QTest::newRow("area code in brackets") << QStringList{"(020) 123 4567"} << "+31201234567";
        // The trunk zero written after a country code is not part of the number.
        QTest::newRow("(0) after a country code") << QStringList{"+31 (0)20 1234567"} << "+31201234567";
        QTest::newRow("(0) after a lone plus and a country code")
            << QStringList{"+", "31 (0)20 1234567"} << "+31201234567";
        // With no country code before it, (0)20 1234567 is read as 0201234567, and its zero gives
        // way to +31.
        QTest::newRow("(0) without country code stays a zero") << QStringList{"(0)20 1234567"} << "+31201234567";
        // Without a plus the leading digits are no country code.
        QTest::newRow("(0) after digits without a plus stays a zero")
            << QStringList{"31 (0)20 1234567"} << "310201234567";
        // 12:34 has four digits, more than the three of 112, so its shape as a timer rules it out
        // and not its length.
        QTest::newRow("a timer is never a number") << QStringList{"12:34", "112"} << "112";
        QTest::newRow("too short, or letters") << QStringList{"12", "ab"} << QString();
        // Ten digits with a leading zero get +31; these thirteen count as a number too, but keep
        // their zero and get no country code.
        QTest::newRow("13 digits with one leading zero") << QStringList{"0123456789012"} << "0123456789012";
        QTest::newRow("the first number wins") << QStringList{"Privé", "201", "0612345678"} << "201";
        QTest::newRow("dots as separators") << QStringList{"06.12.34.56.78"} << "+31612345678";
        // A number holds ASCII digits; other decimal digits are read as theirs.
        QTest::newRow("plus signs alone") << QStringList{"+ + +", "+"} << QString();
        QTest::newRow("fractions") << QStringList{"½½½"} << QString();
        QTest::newRow("roman numerals") << QStringList{"ⅫⅫⅫ", "Ⅲ Ⅳ Ⅴ"} << QString();
        QTest::newRow("superscript digits") << QStringList{"²³⁴⁵"} << QString();
        QTest::newRow("arabic-indic digits read as ASCII") << QStringList{"٠٦١٢٣٤٥٦٧٨"} << "+31612345678";
        // Neither of the first two texts yields a number and the search goes on. The plus signs do
        // not stick to 0201234567, which gets its usual +31.
        QTest::newRow("a plus after others passes over them")
            << QStringList{"+++", "½½½", "0201234567"} << "+31201234567";
        QTest::newRow("plus signs and brackets alone") << QStringList{"+++", "+ (+) +"} << QString();
        // Without its signs 0(+ 0 is a bare 00, a prefix with no number behind it. The 201 after
        // it is found, and takes no plus from the texts before.
        QTest::newRow("00 and nothing after it") << QStringList{"+", "3", "0(+ 0", "201"} << "201";
        QTest::newRow("superscripts, fractions and circled numbers")
            << QStringList{u"²³⁴"_s, u"½½½"_s, u"①②③"_s} << QString();
    }
    void nummer()
    {
        QFETCH(QStringList, teksten);
        QFETCH(QString, nummer);
        const auto gevonden = XelionVenster::nummer(teksten);
        // QString compares null equal to empty, so this line alone would let an empty number pass
        // for none; has_value() below tells them apart.
        QCOMPARE(gevonden.value_or(QString()), nummer);
        QCOMPARE(gevonden.has_value(), !nummer.isNull());
    }

    void timer_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<bool>("isTimer");
        QTest::newRow("0:07") << "0:07" << true;
        QTest::newRow("12:34") << "12:34" << true;
        QTest::newRow("1:02:03") << "1:02:03" << true;
        // The first part may have one or two digits but not three; a part after a colon needs both
        // of its digits, as the next two rows show.
        QTest::newRow("123:45") << "123:45" << false;
        QTest::newRow("12:3") << "12:3" << false;
        QTest::newRow("12:34:5") << "12:34:5" << false;
        QTest::newRow("leading blank") << " 12:34" << false;
        QTest::newRow("in a sentence") << "Gesprek 12:34" << false;
    }
    void timer()
    {
        QFETCH(QString, tekst);
        QFETCH(bool, isTimer);
        QCOMPARE(AXLezer::isTimer(tekst), isTimer);
    }

    // Numbers read as their decimal text; lists and absent attributes as nothing.
    void attr()
    {
        NepAccessibility ax;
        ax.laadJson(eenVenster(
            {knoop(QStringLiteral("AXButton"), {{"AXTitle", "Opnemen"}, {"AXEnabled", true}, {"AXAantal", 42}})}));
        const AXElement knop = AXLezer::kinderen(ax, venster(ax), QStringLiteral("AXChildren")).value(0);
        QCOMPARE(AXLezer::attr(ax, knop, QStringLiteral("AXTitle")), QStringLiteral("Opnemen"));
        QCOMPARE(AXLezer::attr(ax, knop, QStringLiteral("AXEnabled")), QStringLiteral("1"));
        QCOMPARE(AXLezer::attr(ax, knop, QStringLiteral("AXAantal")), QStringLiteral("42"));
        // Absent gives std::nullopt and not an empty string; a list gives the same, though the
        // attribute is there.
        QCOMPARE(AXLezer::attr(ax, knop, QStringLiteral("AXDescription")), std::nullopt);
        QCOMPARE(AXLezer::attr(ax, venster(ax), QStringLiteral("AXChildren")), std::nullopt);
        // Children asked for through a text attribute, or of a default element, are an empty list,
        // so a walk can ask without checking first.
        QVERIFY(AXLezer::kinderen(ax, knop, QStringLiteral("AXTitle")).isEmpty());
        QVERIFY(AXLezer::kinderen(ax, AXElement(), QStringLiteral("AXChildren")).isEmpty());
    }

    // Shown texts trimmed of blanks but not of line breaks, buttons with the
    // walk's label, elements without a role still descended into.
    void loop()
    {
        NepAccessibility ax;
        ax.laadJson(eenVenster({
            knoop(QStringLiteral("AXStaticText"), {{"AXValue", "\t 06-12345678\u00a0"}}),
            QJsonObject{{"AXChildren",
                         QJsonArray{knoop(QStringLiteral("AXStaticText"), {{"AXValue", "twee\nregels\n"}}),
                                    knoop(QStringLiteral("AXStaticText"))}}},
            knoop(QStringLiteral("AXButton"), {{"AXIdentifier", "acceptCall"}}),
            knoop(QStringLiteral("AXButton"), {{"AXDescription", "Gesprek"}, {"AXTitle", "WEIGEREN"}}),
            knoop(QStringLiteral("AXTextField"), {{"AXValue", "niet getoond"}}),
        }));
        AXLezer::Wandeling w;
        // The label joins the attributes in the order of this list, in lower case with a blank
        // between: description Gesprek and title WEIGEREN give gesprek weigeren. Absent ones leave
        // no gap, so acceptCall gives just acceptcall.
        w.label = [](Accessibility& a, const AXElement& e) {
            return AXLezer::label(
                a, e, {QStringLiteral("AXIdentifier"), QStringLiteral("AXDescription"), QStringLiteral("AXTitle")});
        };
        const AXLezer::Vondst v = AXLezer::loop(ax, venster(ax), w);
        QCOMPARE(v.teksten, (QStringList{"06-12345678", "twee\nregels\n"}));
        QCOMPARE(v.knoppen.size(), 2);
        QCOMPARE(v.knoppen.at(0).label, QStringLiteral("acceptcall"));
        QCOMPARE(v.knoppen.at(1).label, QStringLiteral("gesprek weigeren"));
    }

    // Depth, children per element and the element budget each bound the walk.
    void loopGrenzen_data()
    {
        QTest::addColumn<int>("maxDiepte");
        QTest::addColumn<int>("maxKinderen");
        QTest::addColumn<int>("maxElementen");
        QTest::addColumn<QStringList>("teksten");
        // The window holds a chain of groups 12 deep with a text at depth 12,
        // then 3 texts side by side.
        QTest::newRow("Xelion's bounds: depth 11") << 11 << 100 << 0 << QStringList{"a", "b", "c"};
        // The window is depth 0 and the outermost group depth 1, so the 11 groups end at depth 11
        // and the text lies at 12: this bound just reaches it, the one above does not. A budget of
        // 0 elements means no budget.
        QTest::newRow("deep enough") << 12 << 100 << 0 << QStringList{"diep", "a", "b", "c"};
        QTest::newRow("first two children") << 12 << 2 << 0 << QStringList{"diep", "a"};
        // The window, the 11 groups and the text diep make 13 elements; a is the 14th and b falls
        // outside the budget.
        QTest::newRow("budget of 14 elements") << 12 << 100 << 14 << QStringList{"diep", "a"};
    }
    void loopGrenzen()
    {
        QFETCH(int, maxDiepte);
        QFETCH(int, maxKinderen);
        QFETCH(int, maxElementen);
        QFETCH(QStringList, teksten);
        QJsonObject keten = knoop(QStringLiteral("AXStaticText"), {{"AXValue", "diep"}});
        for (int i = 0; i < 11; ++i)
            keten = knoop(QStringLiteral("AXGroup"), {{"AXChildren", QJsonArray{keten}}});
        NepAccessibility ax;
        ax.laadJson(eenVenster({keten, knoop(QStringLiteral("AXStaticText"), {{"AXValue", "a"}}),
                                knoop(QStringLiteral("AXStaticText"), {{"AXValue", "b"}}),
                                knoop(QStringLiteral("AXStaticText"), {{"AXValue", "c"}})}));
        AXLezer::Wandeling w;
        w.maxDiepte = maxDiepte;
        w.maxKinderen = maxKinderen;
        w.maxElementen = maxElementen;
        QCOMPARE(AXLezer::loop(ax, venster(ax), w).teksten, teksten);
    }

    void dump_data()
    {
        QTest::addColumn<QString>("venster"); // null: every window
        QTest::addColumn<int>("maxRegels");
        QTest::addColumn<QStringList>("regels");

        // Quotes and line breaks inside a value are escaped, which keeps an element on one line;
        // dump() splits on line breaks and relies on it.
        const QStringList alles{
            "AXWindow title=\"Aanmelden\"",
            "  AXTextField #gebruiker value=\"piet\"",
            // The password field's text is left out.
            "  AXTextField [AXSecureTextField] #wachtwoord",
            "  AXButton # title=\"Zeg \\\"ja\\\"\" desc=\"regel\\nnieuw\"",
            "  ?",
            "    AXStaticText value=\"diep\"",
            "AXWindow #activeCall title=\"GESPREK met Jan\"",
            "  AXStaticText value=\"0612345678\"",
        };
        QTest::newRow("every window") << QString() << 100 << alles;
        QTest::newRow("one line") << QString() << 1 << alles.mid(0, 1);
        QTest::newRow("window filter ignores case") << "gesprek" << 100 << alles.mid(6);
        // An empty dump split on line breaks gives one empty string, not an empty list.
        QTest::newRow("no window matches") << "Instellingen" << 100 << QStringList{""};
    }
    void dump()
    {
        QFETCH(QString, venster);
        QFETCH(int, maxRegels);
        QFETCH(QStringList, regels);
        NepAccessibility ax;
        ax.laad(QStringLiteral("dump"));
        const auto filter = venster.isNull() ? std::nullopt : std::optional(venster);
        QCOMPARE(AXLezer::dump(ax, xelion, filter, maxRegels).split(QLatin1Char('\n')), regels);
    }

    void dumpNietActief()
    {
        NepAccessibility ax;
        ax.laad(QStringLiteral("dump"));
        // An app that is not there gets a fixed text, which tells it from a running app without a
        // matching window: that one gives an empty dump.
        QCOMPARE(AXLezer::dump(ax, QStringLiteral("com.microsoft.teams2"), std::nullopt, 10),
                 QStringLiteral("(niet actief)"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include has to stay, as the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestAXLezer)
#include "tst_axlezer.moc"
