#include "ClientOpstelling.h"
#include "LogVanger.h"
#include "NepLookup.h"
#include "calls/CallCenter.h"
#include "calls/GespreksTipsDienst.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTest>

using namespace std::chrono_literals;

namespace {

QJsonObject tipJson(const QString& id) { return QJsonObject{{"id", id}, {"tekst", "Tip " + id}}; }

// The coordinator with the real tips service over a client against the
// stand-in; only the caller lookup is faked. All of it on one virtual clock.
struct Opstelling : ClientOpstelling {
    NepLookup lookup;
    GespreksTipsDienst tips{client};
    std::unique_ptr<CallCenter> cc;

    Opstelling()
    {
        meldAan();
        CallCenter::Diensten d;
        d.klok = &klok;
        d.instellingen = &instellingen;
        d.lookup = &lookup;
        d.tips = &tips;
        cc = std::make_unique<CallCenter>(std::move(d));
    }

    // A ringing line whose lookup found one conversation, begun `geleden` ago.
    void belMetGesprek(const QString& lijn, const QString& gesprek, std::chrono::seconds geleden)
    {
        cc->verwerk(ElevateEvent::Ringing{lijn, QStringLiteral("+31612345678"), std::nullopt, std::nullopt});
        // The lookup starts once the events read together are handled.
        QCoreApplication::processEvents();
        CallerProfile p = cc->lijnen()[lijn].profiel;
        Gesprek g;
        g.id = gesprek;
        g.begin = klok.nu().addSecs(-geleden.count());
        p.gesprekken = {g};
        lookup.runs.last().publiceer(p);
    }
};

} // namespace

class TestGespreksTipsDienst : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tipsVanDeDienstKomenOpDeLijn()
    {
        Opstelling o;
        o.dienst.zetGesprekken(QJsonArray{QJsonObject{{"id", "g-1"}}});
        o.dienst.zetTips("g-1", QJsonArray{tipJson("1"), tipJson("2")});
        LogVanger log;

        o.belMetGesprek("a", "g-1", 5min);
        o.cc->verwerk(ElevateEvent::Answered{QStringLiteral("a")});
        QTRY_COMPARE(log.regels("[tips]"), QStringList{"[tips] 2 nieuw voor a"});
        QCOMPARE(o.dienst.verzoeken("gesprek_tips").size(), 1);
        QCOMPARE(o.dienst.verzoeken("gesprek_tips").first().argumenten(), (QJsonObject{{"gesprek_id", "g-1"}}));

        // The next pass sends the cursor the stand-in gave back.
        o.dienst.zetTips("g-1", QJsonArray{tipJson("1"), tipJson("2"), tipJson("3")});
        o.klok.vooruit(2500ms);
        QTRY_COMPARE(o.dienst.verzoeken("gesprek_tips").size(), 2);
        QCOMPARE(o.dienst.verzoeken("gesprek_tips").last().argumenten(),
                 (QJsonObject{{"gesprek_id", "g-1"}, {"sinds", "t-2"}}));
        QTRY_COMPARE(log.regels("[tips]"), (QStringList{"[tips] 2 nieuw voor a", "[tips] 1 nieuw voor a"}));
        QCOMPARE(o.cc->lijnen()["a"].tips.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestGespreksTipsDienst)
#include "tst_gesprekstipsdienst.moc"
