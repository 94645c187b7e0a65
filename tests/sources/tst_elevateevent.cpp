/*
 * Tests the call events read from Elevate's log: comparing them, printing them and parsing them
 * from a line, along with the call actions and the choice of a contact name. Parsing looks for a
 * marker in the line and then takes either a JSON object or a hotkey binding after it; a line that
 * yields no event gives an empty optional. Absent and empty texts are kept apart throughout, so
 * the expected values use nullopt and "" deliberately. Most slots are fed by a table from their
 * _data partner, so a new case is usually just a new row.
 */
#include "ElevateTestHulp.h"

#include "sources/ElevateEvent.h"
#include "sources/GesprekId.h"

#include <QSet>
#include <QTest>

using Event = ElevateEvent;
using Uitkomst = std::optional<ElevateEvent>;

// The call-event vocabulary, its printed form, and reading Elevate log lines.
class TestElevateEvent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two events are equal when they are of the same kind and each field matches, with an absent
    // optional differing from an empty one.
    void gelijkheid_data()
    {
        QTest::addColumn<ElevateEvent>("a");
        QTest::addColumn<ElevateEvent>("b");
        QTest::addColumn<bool>("gelijk");
        QTest::newRow("same ringing") << Event(Event::Ringing{"c1", "+31", QString("Piet"), std::nullopt})
                                      << Event(Event::Ringing{"c1", "+31", QString("Piet"), std::nullopt}) << true;
        QTest::newRow("absent name is not the empty name")
            << Event(Event::Ringing{"c1", "+31", std::nullopt, std::nullopt})
            << Event(Event::Ringing{"c1", "+31", QString(""), std::nullopt}) << false;
        QTest::newRow("hotkey registered is not hotkey removed")
            << Event(Event::Sneltoets{"CommandOrControl+Shift+A", true})
            << Event(Event::Sneltoets{"CommandOrControl+Shift+A", false}) << false;
        // Both kinds hold nothing but the id "c1", so the kind itself has to take part in the
        // comparison.
        QTest::newRow("same id, other case") << Event(Event::Answered{"c1"}) << Event(Event::Ended{"c1"}) << false;
        QTest::newRow("dialled number absent vs empty")
            << Event(Event::Dialled{"c1", std::nullopt, std::nullopt})
            << Event(Event::Dialled{"c1", QString(""), std::nullopt}) << false;
        // One blank against two: numbers are not normalised before they are compared.
        QTest::newRow("texts compare exactly")
            << Event(Event::Dialling{"c1", "+31 6"}) << Event(Event::Dialling{"c1", "+31  6"}) << false;
    }
    void gelijkheid()
    {
        QFETCH(ElevateEvent, a);
        QFETCH(ElevateEvent, b);
        QFETCH(bool, gelijk);
        // Compared in both directions, so that an operator that is not symmetric fails.
        QCOMPARE(a == b, gelijk);
        QCOMPARE(b == a, gelijk);
    }

    void gedrukteVorm_data()
    {
        QTest::addColumn<ElevateEvent>("event");
        QTest::addColumn<QString>("vorm");
        QTest::newRow("ringing")
            << Event(Event::Ringing{"c1", "+31612345678", QString("Piet Mulder"), QString("Sales")})
            << R"(ringing(callID: "c1", number: "+31612345678", displayName: Optional("Piet Mulder"), huntGroup: Optional("Sales")))";
        // An empty number prints as "" and an absent name as nil, so the two stay distinguishable
        // in the log.
        QTest::newRow("ringing without name or group")
            << Event(Event::Ringing{"c3", "", std::nullopt, std::nullopt})
            << R"(ringing(callID: "c3", number: "", displayName: nil, huntGroup: nil))";
        QTest::newRow("dialling") << Event(Event::Dialling{"c2", "+31101234567"})
                                  << R"(dialling(callID: "c2", number: "+31101234567"))";
        QTest::newRow("answered") << Event(Event::Answered{"17"}) << R"(answered(callID: "17"))";
        QTest::newRow("ended") << Event(Event::Ended{"17"}) << R"(ended(callID: "17"))";
        QTest::newRow("sneltoets") << Event(Event::Sneltoets{"CommandOrControl+Shift+H", false})
                                   << R"(sneltoets(binding: "CommandOrControl+Shift+H", actief: false))";
        QTest::newRow("dialled") << Event(Event::Dialled{"17", QString("+31612345678"), std::nullopt})
                                 << R"(dialled(callID: "17", number: Optional("+31612345678"), name: nil))";
        // A caller id must not be able to end the log line and forge another.
        QTest::newRow("escaped")
            << Event(Event::Ringing{"c\"1", "a\\b", QString("x\ny\rz\tq") + QChar(u'\0') + QChar(0x1b) + QChar(0x2028),
                                    QString("Jos\u00e9")})
            << QString("ringing(callID: \"c\\\"1\", number: \"a\\\\b\", "
                       "displayName: Optional(\"x\\ny\\rz\\tq\\0\\u{1B}\\u{2028}\"), huntGroup: Optional(\"José\"))");
    }
    void gedrukteVorm()
    {
        QFETCH(ElevateEvent, event);
        QFETCH(QString, vorm);
        QCOMPARE(beschrijving(event), vorm);
    }

    // Fixes the names and order of the actions, and their use as keys in a hash set.
    void acties()
    {
        QStringList namen;
        for (const auto actie : alleActies)
            namen.append(beschrijving(actie));
        QCOMPARE(namen, (QStringList{"opnemen", "weigeren", "ophangen"}));
        // Three entries, of which ophangen appears twice, so the set must end up with two.
        const QSet<ElevateActie> set{ElevateActie::ophangen, ElevateActie::opnemen, ElevateActie::ophangen};
        QCOMPARE(set.size(), 2);
        QVERIFY(set.contains(ElevateActie::opnemen) && !set.contains(ElevateActie::weigeren));
        // A hash that lumps actions together still makes a correct set, only
        // a slow one: equal actions must hash alike and different ones apart.
        for (const size_t seed : {size_t(0), size_t(0x5eed)})
            for (const auto a : alleActies)
                for (const auto b : alleActies)
                    QCOMPARE(qHash(a, seed) == qHash(b, seed), a == b);
    }

    // The prefix of a call id determines where an action on that call goes. An id without a known
    // prefix, the empty one included, falls to Elevate, and the prefix must match in case:
    // "Teams-" is not "teams-".
    void bestemmingVanEenActie_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<GesprekId::Bestemming>("bestemming");
        using B = GesprekId::Bestemming;
        QTest::newRow("3cx") << "3cx-1A2B3C4D" << B::driecx;
        QTest::newRow("teams") << "teams-1A2B3C4D" << B::teams;
        QTest::newRow("xelion") << "xelion-1A2B3C4D" << B::xelion;
        QTest::newRow("demo") << "demo-ABC123" << B::demo;
        QTest::newRow("Elevate's own id") << "1700000000.123" << B::elevate;
        QTest::newRow("empty id") << "" << B::elevate;
        QTest::newRow("prefix in other case") << "Teams-1A2B" << B::elevate;
    }
    void bestemmingVanEenActie()
    {
        QFETCH(QString, id);
        QFETCH(GesprekId::Bestemming, bestemming);
        QCOMPARE(GesprekId::bestemming(id), bestemming);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("regel");
        QTest::addColumn<Uitkomst>("verwacht");
        // These beginnings stop right after the marker's semicolon, so a row only has to append
        // the object that follows it.
        const QString in = "2025-03-04 09:15:02.123;info;[CallPresentationStateService] addIncomingCall;";
        const QString uit = "2025-03-04 09:15:02.123;info;[CallPresentationStateService] addOutgoingCall;";
        const QString vervangen = "x;[CallPresentationStateService] call replaced;";
        const QString einde = "x;[CallPresentationStateService] endCall;";
        const QString hub = "x;[HubConnectionService] Notification received;";

        // The hunt group comes from hg_name inside features, one level deeper than the other
        // fields.
        QTest::newRow("incoming, every field")
            << in
                + R"({"incomingCall":{"callID":"c1","phoneNumber":"+31612345678","displayName":"Piet","features":{"hg_name":"Sales"}}})"
            << Uitkomst(Event::Ringing{"c1", "+31612345678", QString("Piet"), QString("Sales")});
        // For an incoming call only the id is required. A missing number becomes the empty text
        // and the call still rings; an outgoing call without a number gives no event.
        QTest::newRow("incoming without number: empty number")
            << in + R"({"incomingCall":{"callID":"c1"}})" << Uitkomst(Event::Ringing{"c1", "", {}, {}});
        // Values are not converted: the numeric phone number is dropped rather than turned into
        // text, and so are the null name and the numeric group. A callID of the wrong type costs
        // the whole event, as the numeric callID row shows.
        QTest::newRow("incoming, fields of another type count as absent") << in
                + R"({"incomingCall":{"callID":"c1","phoneNumber":31612345678,"displayName":null,"features":{"hg_name":5}}})"
                                                                          << Uitkomst(Event::Ringing{"c1", "", {}, {}});
        QTest::newRow("incoming without callID")
            << in + R"({"incomingCall":{"phoneNumber":"+31612345678"}})" << Uitkomst();
        QTest::newRow("incoming with a numeric callID") << in + R"({"incomingCall":{"callID":7}})" << Uitkomst();
        // What follows the first marker is no object, so the search moves on to later markers and
        // endCall yields "c5".
        QTest::newRow("incoming, not JSON: the endCall later on the line decides")
            << in + R"(oops [CallPresentationStateService] endCall;{"callID":"c5"})" << Uitkomst(Event::Ended{"c5"});
        // Here a valid object does follow the marker, which settles the line even though
        // incomingCall is missing. If the search went on, the text inside note would pass for a
        // hotkey registration.
        QTest::newRow("a marker whose object lacks its fields decides: no hotkey")
            << in + R"({"note":"[ShortcutsService] Shortcut registered:; Ctrl+A"})" << Uitkomst();
        QTest::newRow("empty object") << in + "{}" << Uitkomst();
        // The rest of the line has to be one object and nothing more. Only blanks, a carriage
        // return and a closing semicolon are tolerated around it, as a row below shows.
        QTest::newRow("text after the object") << in + R"({"incomingCall":{"callID":"c1"}} extra)" << Uitkomst();
        QTest::newRow("two objects") << in + R"({"incomingCall":{"callID":"c1"}}{})" << Uitkomst();
        QTest::newRow("an array is not an object") << in + R"([{"incomingCall":{"callID":"c1"}}])" << Uitkomst();
        QTest::newRow("blanks and a final ; around the object")
            << in + " \t{\"incomingCall\":{\"callID\":\"c1\"}} ;\r" << Uitkomst(Event::Ringing{"c1", "", {}, {}});
        QTest::newRow("marker in other case")
            << R"(x;[callpresentationstateservice] addincomingcall;{"incomingCall":{"callID":"c1"}})" << Uitkomst();

        QTest::newRow("outgoing") << uit + R"({"outgoingCall":{"call":{"callID":"c2","phoneNumber":"+31101234567"}}})"
                                  << Uitkomst(Event::Dialling{"c2", "+31101234567"});
        // An empty number is refused just like a missing one, so a Dialling event from the parser
        // has a number to show.
        QTest::newRow("outgoing with empty number")
            << uit + R"({"outgoingCall":{"call":{"callID":"c2","phoneNumber":""}}})" << Uitkomst();
        QTest::newRow("outgoing without number") << uit + R"({"outgoingCall":{"call":{"callID":"c2"}}})" << Uitkomst();
        // The fields belong in call within outgoingCall; directly under outgoingCall they are not
        // found.
        QTest::newRow("outgoing without call object")
            << uit + R"({"outgoingCall":{"callID":"c2","phoneNumber":"+31101234567"}})" << Uitkomst();

        QTest::newRow("replaced incoming → answered")
            << vervangen + R"({"callID":"c1","oldType":"incoming","newType":"answered"})"
            << Uitkomst(Event::Answered{"c1"});
        QTest::newRow("replaced outgoing → answered")
            << vervangen + R"({"callID":"c1","oldType":"outgoing","newType":"answered"})"
            << Uitkomst(Event::Answered{"c1"});
        // A call becomes answered from incoming or outgoing. Coming back from hold is not a new
        // answer and gives no event.
        QTest::newRow("replaced held → answered")
            << vervangen + R"({"callID":"c1","oldType":"held","newType":"answered"})" << Uitkomst();
        // The end of a call doesn't depend on its previous state, so oldType may be missing here,
        // or be held as in the next row.
        QTest::newRow("replaced → finished without oldType")
            << vervangen + R"({"callID":"c1","newType":"finished"})" << Uitkomst(Event::Ended{"c1"});
        QTest::newRow("replaced held → finished")
            << vervangen + R"({"callID":"c1","oldType":"held","newType":"finished"})" << Uitkomst(Event::Ended{"c1"});
        QTest::newRow("replaced incoming → held")
            << vervangen + R"({"callID":"c1","oldType":"incoming","newType":"held"})" << Uitkomst();
        QTest::newRow("replaced without callID")
            << vervangen + R"({"oldType":"incoming","newType":"answered"})" << Uitkomst();

        QTest::newRow("endCall followed by ;") << einde + R"({"callID":"c1"};)" << Uitkomst(Event::Ended{"c1"});
        QTest::newRow("endCall with a numeric callID") << einde + R"({"callID":17})" << Uitkomst();

        // The binding runs from the marker to the next semicolon, so "; ok" is left out, and
        // surrounding blanks are trimmed.
        QTest::newRow("hotkey registered")
            << "x;[ShortcutsService] register; Shortcut registered:; CommandOrControl+Shift+A; ok"
            << Uitkomst(Event::Sneltoets{"CommandOrControl+Shift+A", true});
        // Without a further semicolon the binding runs to the end of the line. Removal gives the
        // same kind of event as registration, with false for active.
        QTest::newRow("hotkey removed, binding to the line end, tabs trimmed")
            << "x;[ShortcutsService] Unregistering shortcut:;\tCommandOrControl+Shift+H \t"
            << Uitkomst(Event::Sneltoets{"CommandOrControl+Shift+H", false});
        // The order of searching counts, not the position in the line: the removal of A comes
        // first, yet the registration of B is reported.
        QTest::newRow("registration is looked for first")
            << "[ShortcutsService] Unregistering shortcut:; A; Shortcut registered:; B"
            << Uitkomst(Event::Sneltoets{"B", true});
        QTest::newRow("empty binding") << "x;[ShortcutsService] Shortcut registered:;;" << Uitkomst();
        // The binding is checked after trimming, so two blanks count as empty and give no event.
        QTest::newRow("blank binding") << "x;[ShortcutsService] Shortcut registered:;  ; x" << Uitkomst();
        QTest::newRow("no hotkey marker") << "x;[ShortcutsService] unregister all;{}" << Uitkomst();
        // The phrase alone is not enough; the service name must be on the line as well.
        QTest::newRow("hotkey marker without the service")
            << "x;Shortcut registered:; CommandOrControl+Shift+A" << Uitkomst();

        // arg returns a new string with the payload in place of %1, so the template can be used
        // again in the rows below.
        const QString melding = R"({"type":"connect.call-control.calling","payload":%1})";
        QTest::newRow("dialled, every field")
            << hub
                + melding.arg(
                    R"({"callDirection":"incoming","callId":"c1","originalTo":{"phoneNumber":"+31201234567","displayName":"Verkoop"}})")
            << Uitkomst(Event::Dialled{"c1", QString("+31201234567"), QString("Verkoop")});
        // Number and name stay absent here, unlike in a ringing event, where a missing number
        // becomes the empty text.
        QTest::newRow("dialled without originalTo")
            << hub + melding.arg(R"({"callDirection":"incoming","callId":"c1"})")
            << Uitkomst(Event::Dialled{"c1", std::nullopt, std::nullopt});
        // Only incoming calls give a Dialled event, since it tells which number the caller
        // dialled; for an outgoing call the notice is ignored.
        QTest::newRow("dialled, outgoing")
            << hub + melding.arg(R"({"callDirection":"outgoing","callId":"c1"})") << Uitkomst();
        // The hub spells the key callId, whereas the presentation lines use callID. Keys are
        // compared exactly, so the two can't be swapped.
        QTest::newRow("dialled, callID spelled with a capital D")
            << hub + melding.arg(R"({"callDirection":"incoming","callID":"c1"})") << Uitkomst();
        QTest::newRow("call-control notice without the hub marker")
            << "x;[HubConnectionService] Message;" + melding.arg(R"({"callDirection":"incoming","callId":"c1"})")
            << Uitkomst();

        QTest::newRow("noise") << "2025-03-04 09:15:02.123;info;[PresenceService] presence changed;{}" << Uitkomst();
        QTest::newRow("empty line") << "" << Uitkomst();
    }
    void parse()
    {
        QFETCH(QString, regel);
        QFETCH(Uitkomst, verwacht);
        QCOMPARE(ElevateEvent::parse(regel), verwacht);
    }

    // The display name is split at commas, the first piece that isn't empty is trimmed, and that
    // piece is refused when it is blank, looks like a phone number, or equals the call's number or
    // hunt group.
    void contactName_data()
    {
        QTest::addColumn<std::optional<QString>>("naam");
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<std::optional<QString>>("groep");
        QTest::addColumn<std::optional<QString>>("verwacht");
        const std::optional<QString> niets;
        const QString mobiel = "+31612345678";
        QTest::newRow("no display name") << niets << mobiel << niets << niets;
        QTest::newRow("first of a list, trimmed") << std::optional<QString>(" Piet Mulder , Verkoop") << mobiel << niets
                                                  << std::optional<QString>("Piet Mulder");
        QTest::newRow("empty pieces are skipped")
            << std::optional<QString>(",,Piet") << mobiel << niets << std::optional<QString>("Piet");
        QTest::newRow("only blanks") << std::optional<QString>(" \t ") << mobiel << niets << niets;
        // Splitting gives "", " " and "Piet". The blank piece is not empty, so it is chosen, and
        // only trimming leaves nothing; the search does not go on to "Piet".
        QTest::newRow("first piece blank") << std::optional<QString>(", ,Piet") << mobiel << niets << niets;
        QTest::newRow("number with a dash") << std::optional<QString>("020-1234567") << mobiel << niets << niets;
        // Eleven digits against three other characters (the plus and two blanks) still counts as a
        // phone number.
        QTest::newRow("number with blanks, 3 others")
            << std::optional<QString>("+31 6 12345678") << mobiel << niets << niets;
        // The same number of digits, but a plus and four blanks make five others, which is too
        // many to be taken for a number, so the text is kept.
        QTest::newRow("11 digits but 5 others") << std::optional<QString>("+31 20 123 45 67") << mobiel << niets
                                                << std::optional<QString>("+31 20 123 45 67");
        // Five digits are too few for a phone number, while the six in the row with accents are
        // enough.
        QTest::newRow("only 5 digits") << std::optional<QString>("12345") << mobiel << niets
                                       << std::optional<QString>("12345");
        // Digits are recognised by their Unicode property, not just as 0 to 9: these ten count as
        // a number.
        QTest::newRow("digits of another script")
            << std::optional<QString>(QString::fromUtf8("٠٦١٢٣٤٥٦٧٨")) << mobiel << niets << niets;
        // Six digits, a blank and two accented letters: three others when counted as characters,
        // so it is refused. Counted by code point there would be five, and the name would be kept.
        QTest::newRow("an accent built of two code points is one character")
            << std::optional<QString>(QString::fromUtf8("123456 e\u0301e\u0301")) << mobiel << niets << niets;
        QTest::newRow("the number itself") << std::optional<QString>(mobiel) << mobiel << niets << niets;
        // A first piece that matches the hunt group ends the search, so "Piet" behind it is not
        // used as a substitute.
        QTest::newRow("the hunt group") << std::optional<QString>("Sales, Piet") << mobiel
                                        << std::optional<QString>("Sales") << niets;
        QTest::newRow("not the hunt group") << std::optional<QString>("Piet") << mobiel
                                            << std::optional<QString>("Sales") << std::optional<QString>("Piet");
    }
    void contactName()
    {
        QFETCH(std::optional<QString>, naam);
        QFETCH(QString, nummer);
        QFETCH(std::optional<QString>, groep);
        QFETCH(std::optional<QString>, verwacht);
        QCOMPARE(ElevateEvent::contactName(naam, nummer, groep), verwacht);
    }
};

// Runs without a GUI as well; the moc include that follows supplies the meta-object code for the
// test class defined above.
QTEST_GUILESS_MAIN(TestElevateEvent)
#include "tst_elevateevent.moc"
