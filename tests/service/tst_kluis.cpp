/*
 * Checks a vault that keeps named secrets together as one JSON item in a key store, using a fake
 * store that logs its reads, writes and deletes. A test seeds the store directly, calls the
 * vault's coroutines and then compares the returned value, the exact log and what the store holds.
 * Much of it concerns the move from four separate old items to the single one: read everything,
 * write, read back, and only then delete. The rest covers locked or failing stores, damaged
 * contents and the order of overlapping calls.
 */
#include "NepSecretStore.h"
#include "service/Kluis.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Account name of the single JSON item. Inside Opstelling a member has the same name and hides
// this constant.
const QString kluis = QStringLiteral("kluis");

// Runs an event loop until the coroutine finishes, so a test can read as straight code. The task
// is taken by value, which is why named tasks are passed with std::move.
template <typename T>
T wacht(QCoro::Task<T> taak)
{
    return QCoro::waitFor(taak);
}

// Compact form without spaces, because the log comparisons match the written text exactly.
// QJsonObject keeps its keys sorted, so the text does not depend on the order of insertion.
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QStringList leesRegels(const QStringList& log)
{
    QStringList uit;
    for (const QString& r : log)
        if (r.startsWith(QLatin1String("lees ")))
            uit << r;
    return uit;
}

// The full search when no usable vault item exists: the vault first, then the four old items. The
// order counts, since the log is compared as a list.
const QStringList alleLezingen = {"lees kluis", "lees velmor-access", "lees velmor-refresh", "lees velmor-mcp",
                                  "lees lookup-tokens"};
// The cleanup that ends a completed move, in the same order as the old items were read.
const QStringList oudeWeg = {"verwijder velmor-access", "verwijder velmor-refresh", "verwijder velmor-mcp",
                             "verwijder lookup-tokens"};

// The store must be declared before the vault: members are built in this order, and the vault is
// constructed with a reference to the store.
struct Opstelling {
    NepSecretStore opslag;
    Kluis kluis{opslag};

    // Puts a value in the store behind the vault's back. This adds no log line, which the exact
    // log comparisons count on.
    void zet(const QString& account, const QByteArray& waarde) { opslag.zet(Kluis::dienst, account, waarde); }
    QJsonObject inhoud() const
    {
        // The leading :: picks the account name instead of the member. A missing item or text that
        // is not a JSON object both come out as an empty object.
        return QJsonDocument::fromJson(opslag.waarde(Kluis::dienst, ::kluis).value_or(QByteArray())).object();
    }
};

} // namespace

// Each test builds its own Opstelling, so no vault memory or log carries over. A slot ending in
// _data supplies the rows for the slot of the same name.
class TestKluis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eersteStartZonderIetsSchrijftNiets()
    {
        Opstelling o;
        QCOMPARE(wacht(o.kluis.getAsync("velmor-mcp")), std::nullopt);
        QCOMPARE(o.opslag.log, alleLezingen);
        // From now on it is served from memory.
        QCOMPARE(wacht(o.kluis.getAsync("lookup-tokens")), std::nullopt);
        QCOMPARE(o.opslag.log, alleLezingen);
    }

    // The expected log fixes the order: five reads, one write, one read back, then four deletes.
    // Deleting any earlier could lose the secrets if the write did not hold.
    void oudeItemsVerhuizenPasNaTerugLezen()
    {
        Opstelling o;
        o.zet("velmor-mcp", "vlm_live_k1");
        o.zet("lookup-tokens", "t1\nt2");
        QCOMPARE(wacht(o.kluis.getAsync("lookup-tokens")), QStringLiteral("t1\nt2"));

        const QJsonObject verwacht{{"velmor-mcp", "vlm_live_k1"}, {"lookup-tokens", "t1\nt2"}};
        // A write is logged together with its payload, so this also fixes the exact text that is
        // stored.
        const QStringList schrijfEnTerug{"schrijf kluis " + QString::fromUtf8(json(verwacht)), "lees kluis"};
        QCOMPARE(o.opslag.log, alleLezingen + schrijfEnTerug + oudeWeg);
        QCOMPARE(o.opslag.accounts(Kluis::dienst), QStringList{kluis});
        QCOMPARE(o.inhoud(), verwacht);
    }

    void mislukteVerhuizingLaatOudeItemsStaan()
    {
        Opstelling o;
        o.zet("velmor-refresh", "r1");
        // Makes the write of the vault item fail, while reads and the old items keep working.
        o.opslag.schrijfFaalt.insert(kluis);
        QCOMPARE(wacht(o.kluis.getAsync("velmor-refresh")), QStringLiteral("r1"));
        QVERIFY(!o.opslag.log.join('|').contains("verwijder"));
        QCOMPARE(o.opslag.accounts(Kluis::dienst), QStringList{"velmor-refresh"});

        // The next write that lands finishes the move.
        o.opslag.schrijfFaalt.clear();
        o.opslag.log.clear();
        QVERIFY(wacht(o.kluis.setAsync(QStringLiteral("a1"), "velmor-access")));
        // Skips the write and its read back. That exactly two entries precede the deletes shows
        // that the old items were not read a second time.
        QCOMPARE(o.opslag.log.mid(2), oudeWeg);
        QCOMPARE(o.opslag.accounts(Kluis::dienst), QStringList{kluis});
        QCOMPARE(o.inhoud(), (QJsonObject{{"velmor-refresh", "r1"}, {"velmor-access", "a1"}}));
    }

    // A keyring that says "stored" but kept something else must not cost the
    // user the secrets still held in the old items.
    void oudeItemsBlijvenAlsTerugLezenAfwijkt_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("bewaard");
        QTest::newRow("niets bewaard") << std::optional<QByteArray>();
        // Cut off in the middle of a key, so it does not parse.
        QTest::newRow("afgekapt") << std::optional<QByteArray>("{\"lookup-tokens\":\"t1\",\"velmor-m");
        // Valid JSON that lacks one entry: parsing alone is not enough, the contents read back
        // must match what was written.
        QTest::newRow("een item kwijt") << std::optional<QByteArray>(R"({"lookup-tokens":"t1"})");
        QTest::newRow("leeg") << std::optional<QByteArray>("{}");
    }
    void oudeItemsBlijvenAlsTerugLezenAfwijkt()
    {
        QFETCH(std::optional<QByteArray>, bewaard);
        Opstelling o;
        o.zet("velmor-mcp", "vlm_live_k1");
        o.zet("lookup-tokens", "t1");
        o.opslag.schrijftAnders.insert(kluis, bewaard);
        QCOMPARE(wacht(o.kluis.getAsync("velmor-mcp")), QStringLiteral("vlm_live_k1"));
        // Written and read back, then left alone.
        QCOMPARE(o.opslag.log.mid(alleLezingen.size()).join('|').count("lees kluis"), 1);
        QVERIFY2(!o.opslag.log.join('|').contains("verwijder"), qPrintable(o.opslag.log.join('\n')));
        QCOMPARE(o.opslag.waarde(Kluis::dienst, "velmor-mcp"), QByteArray("vlm_live_k1"));
        QCOMPARE(o.opslag.waarde(Kluis::dienst, "lookup-tokens"), QByteArray("t1"));
    }

    // Once the vault item is readable it wins. An old item with the same name is neither read nor
    // deleted, and its different value is not merged in.
    void leesbareKluisLaatOudeItemsMetRust()
    {
        Opstelling o;
        o.zet(kluis, json({{"velmor-mcp", "nieuw"}}));
        o.zet("velmor-mcp", "oud");
        QCOMPARE(wacht(o.kluis.getAsync("velmor-mcp")), QStringLiteral("nieuw"));
        QCOMPARE(o.opslag.log, QStringList{"lees kluis"});
        QCOMPARE(o.opslag.waarde(Kluis::dienst, "velmor-mcp"), QByteArray("oud"));
    }

    void onleesbareKluisTeltAlsAfwezig_data()
    {
        QTest::addColumn<QByteArray>("item");
        // One value that is not a string makes the whole item count as absent, so even the good
        // entry "k" is not returned.
        QTest::newRow("getal als waarde") << QByteArray(R"({"velmor-mcp":"k","n":1})");
        QTest::newRow("geen JSON") << QByteArray("{\"velmor-mcp\":");
        QTest::newRow("lijst") << QByteArray(R"(["velmor-mcp"])");
        // The byte 0xff cannot occur in valid UTF-8.
        QTest::newRow("geen UTF-8") << QByteArray("{\"velmor-mcp\":\"\xff\"}");
    }
    void onleesbareKluisTeltAlsAfwezig()
    {
        QFETCH(QByteArray, item);
        Opstelling o;
        o.zet(kluis, item);
        QCOMPARE(wacht(o.kluis.getAsync("velmor-mcp")), std::nullopt);
        QCOMPARE(o.opslag.log, alleLezingen);
        // The damaged item stays byte for byte as it was until something is actually set.
        QCOMPARE(o.opslag.waarde(Kluis::dienst, kluis), item);

        QVERIFY(wacht(o.kluis.setAsync(QStringLiteral("k2"), "velmor-mcp")));
        QCOMPARE(o.inhoud(), (QJsonObject{{"velmor-mcp", "k2"}}));
    }

    void bewerkingenInVolgorde()
    {
        Opstelling o;
        o.zet(kluis, json({{"velmor-mcp", "k0"}}));
        // From here the store holds back its operations until laatGaan, so all five calls below
        // are pending together.
        o.opslag.houVast();
        // Nothing is awaited between the calls: the order of calling decides.
        auto s1 = o.kluis.setAsync(QStringLiteral("k1"), "velmor-mcp");
        auto g1 = o.kluis.getAsync("velmor-mcp");
        auto s2 = o.kluis.setAsync(QStringLiteral("k2"), "velmor-mcp");
        auto g2 = o.kluis.getAsync("velmor-mcp");
        auto s3 = o.kluis.setAsync(QStringLiteral("x"), "velmor-access");
        QVERIFY(o.opslag.log.isEmpty());
        o.opslag.laatGaan();
        // Awaited in reverse on purpose: g1 must still give k1, the value at its place in the
        // queue, although k2 has been set since.
        QCOMPARE(wacht(std::move(g2)), QStringLiteral("k2"));
        QCOMPARE(wacht(std::move(g1)), QStringLiteral("k1"));
        QVERIFY(wacht(std::move(s3)));
        // One read serves all five calls, and each set writes the whole object again. The getters
        // add nothing to the log.
        QCOMPARE(
            o.opslag.log,
            (QStringList{"lees kluis", R"(schrijf kluis {"velmor-mcp":"k1"})", R"(schrijf kluis {"velmor-mcp":"k2"})",
                         R"(schrijf kluis {"velmor-access":"x","velmor-mcp":"k2"})"}));
    }

    // What a caller needs to tell "no such entry" from "could not read".
    void leesOnderscheidtAfwezigVanOnleesbaar()
    {
        // Turns the three possible outcomes into text, so a failed comparison shows which one came
        // back.
        const auto naam = [](const Kluis::Lezing& l) {
            if (const auto* g = std::get_if<Kluis::Gevonden>(&l))
                return QStringLiteral("gevonden ") + g->waarde;
            return std::holds_alternative<Kluis::NietGevonden>(l) ? QStringLiteral("niet gevonden")
                                                                  : QStringLiteral("onleesbaar");
        };
        Opstelling o;
        o.zet(kluis, json({{"velmor-mcp", "k"}}));
        QCOMPARE(naam(wacht(o.kluis.lees("velmor-mcp"))), QStringLiteral("gevonden k"));
        QCOMPARE(naam(wacht(o.kluis.lees("lookup-tokens"))), QStringLiteral("niet gevonden"));

        Opstelling dicht;
        dicht.zet(kluis, json({{"velmor-mcp", "k"}}));
        dicht.opslag.vergrendeld = true;
        QCOMPARE(naam(wacht(dicht.kluis.lees("velmor-mcp"))), QStringLiteral("onleesbaar"));
        QCOMPARE(naam(wacht(dicht.kluis.lees("lookup-tokens"))), QStringLiteral("onleesbaar"));
        // What the user set meanwhile is what the process goes on with.
        QVERIFY(!wacht(dicht.kluis.setAsync(QStringLiteral("nieuw"), "velmor-mcp")));
        // Removing an entry under a locked keyring also reports failure, yet is remembered: the
        // read below says "niet gevonden" instead of "onleesbaar".
        QVERIFY(!wacht(dicht.kluis.setAsync(std::nullopt, "lookup-tokens")));
        QCOMPARE(naam(wacht(dicht.kluis.lees("velmor-mcp"))), QStringLiteral("gevonden nieuw"));
        QCOMPARE(naam(wacht(dicht.kluis.lees("lookup-tokens"))), QStringLiteral("niet gevonden"));
        // Only the names set meanwhile are known; any other entry stays unreadable.
        QCOMPARE(naam(wacht(dicht.kluis.lees("velmor-access"))), QStringLiteral("onleesbaar"));
    }

    void leegOfNietsVerwijdert_data()
    {
        QTest::addColumn<std::optional<QString>>("waarde");
        QTest::newRow("niets") << std::optional<QString>();
        // An optional that does hold a value, namely an empty text. It must act the same as no
        // value at all.
        QTest::newRow("lege tekst") << std::optional<QString>(QString(""));
    }
    void leegOfNietsVerwijdert()
    {
        QFETCH(std::optional<QString>, waarde);
        Opstelling o;
        o.zet(kluis, json({{"velmor-mcp", "k"}}));
        QVERIFY(wacht(o.kluis.setAsync(waarde, "velmor-mcp")));
        QCOMPARE(wacht(o.kluis.getAsync("velmor-mcp")), std::nullopt);
        // Rewritten in place as an empty object; the item is never deleted first.
        QCOMPARE(o.opslag.log, (QStringList{"lees kluis", "schrijf kluis {}"}));
        QCOMPARE(o.opslag.waarde(Kluis::dienst, kluis), QByteArray("{}"));
    }

    // A failed write returns false to the caller, but does not roll back the value in memory.
    void mislukteSchrijfactieKomtBijDeBeller()
    {
        Opstelling o;
        o.opslag.schrijfFaalt.insert(kluis);
        QVERIFY(!wacht(o.kluis.setAsync(QStringLiteral("k"), "velmor-mcp")));
        // The process goes on with what the user set.
        QCOMPARE(wacht(o.kluis.getAsync("velmor-mcp")), QStringLiteral("k"));
    }

    // A locked keyring reads as "not found" elsewhere; here it must not pass
    // for an empty vault that a later write would overwrite.
    void onbetrouwbareLezingOverschrijftNiets()
    {
        Opstelling o;
        o.zet(kluis, json({{"velmor-refresh", "r1"}, {"velmor-mcp", "k1"}}));
        // The item is still there, but the store can no longer be read reliably.
        o.opslag.vergrendeld = true;
        QCOMPARE(wacht(o.kluis.getAsync("velmor-mcp")), std::nullopt);
        QVERIFY(!wacht(o.kluis.setAsync(QStringLiteral("k2"), "velmor-mcp")));
        QVERIFY(!wacht(o.kluis.setAsync(std::nullopt, "lookup-tokens")));
        QCOMPARE(wacht(o.kluis.getAsync("velmor-mcp")), QStringLiteral("k2"));
        QVERIFY(!o.opslag.log.join('|').contains("schrijf"));
        // Every access tried to read again.
        QCOMPARE(leesRegels(o.opslag.log), QStringList(4, "lees kluis"));

        // After unlocking, one get is enough: it reads the stored object, lays the pending k2 over
        // it and writes the result. Thus r1 survives and k1 is replaced.
        o.opslag.vergrendeld = false;
        QCOMPARE(wacht(o.kluis.getAsync("velmor-refresh")), QStringLiteral("r1"));
        QCOMPARE(o.inhoud(), (QJsonObject{{"velmor-refresh", "r1"}, {"velmor-mcp", "k2"}}));
        QCOMPARE(wacht(o.kluis.getAsync("velmor-mcp")), QStringLiteral("k2"));
    }

    void onbetrouwbareLezingTijdensVerhuizing()
    {
        Opstelling o;
        o.zet("velmor-refresh", "r1");
        // The vault item is absent and the third old item cannot be read. The search stops there,
        // so lookup-tokens is not reached, and even r1, already read, is not returned: a partial
        // set must not be moved.
        o.opslag.leesFaalt.insert("velmor-mcp");
        QCOMPARE(wacht(o.kluis.getAsync("velmor-refresh")), std::nullopt);
        QCOMPARE(o.opslag.log, alleLezingen.mid(0, 4));

        o.opslag.leesFaalt.clear();
        QCOMPARE(wacht(o.kluis.getAsync("velmor-refresh")), QStringLiteral("r1"));
        QCOMPARE(o.opslag.accounts(Kluis::dienst), QStringList{kluis});
    }

    void voorverwarmLeestVooruit()
    {
        Opstelling o;
        o.zet(kluis, json({{"velmor-mcp", "k"}}));
        o.kluis.voorverwarm();
        // voorverwarm gives nothing to await, so this polls until the read shows up. The get that
        // follows must be served from memory without a second read.
        QTRY_COMPARE(o.opslag.log, QStringList{"lees kluis"});
        QCOMPARE(wacht(o.kluis.getAsync("velmor-mcp")), QStringLiteral("k"));
        QCOMPARE(o.opslag.log, QStringList{"lees kluis"});
    }
};

// Runs with an event loop but without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestKluis)
#include "tst_kluis.moc"
