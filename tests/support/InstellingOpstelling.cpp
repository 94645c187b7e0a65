/*
 * Builds a CallCenter and an InstellingDiensten on the fakes the struct holds as members, and
 * gives a test the means to move those fakes. The constructor wires everything by plain pointer,
 * so what it built relies on the members staying alive and in place. After that, zet() applies a
 * whole set of sources at once, with the help of zetSneltoetsen() and volg(), while gesprek()
 * feeds an event straight to the coordinator.
 */
#include "InstellingOpstelling.h"

#include <QFile>
#include <QTest>

InstellingOpstelling::InstellingOpstelling(std::optional<QUrl> manifest)
{
    update = std::make_unique<UpdateControle>(std::move(manifest), QStringLiteral("1.2.0"), workspace, klok);
    CallCenter::Diensten d;
    d.klok = &klok;
    d.instellingen = &instellingen;
    d.lookup = &lookup;
    d.tips = &tips;
    d.panel = &panel;
    d.opname = &opname;
    d.geluid = &geluid;
    auto w = std::make_unique<NepLogWatcher>();
    // Taken before the move below, which leaves `w` null: the coordinator owns the watcher, and
    // volg() still reports through this pointer.
    watcher = w.get();
    d.watcher = std::move(w);
    cc = std::make_unique<CallCenter>(std::move(d));
    cc->start();

    InstellingDiensten::Bronnen b;
    b.klok = &klok;
    b.instellingen = &instellingen;
    b.cc = cc.get();
    b.xelion = &xelion;
    b.driecx = &driecx;
    b.teams = &teams;
    b.workspace = &workspace;
    b.ax = &ax;
    b.toetsen = &toetsen;
    b.login = &login;
    b.elevateInstellingen = QStringList{elevateInstellingen(0), elevateInstellingen(1)};
    b.oauth = &oauth;
    b.client = &client;
    b.opname = &opname;
    b.update = update.get();
    b.capture = &opnameDiensten.capture;
    b.logMap = map.filePath(QStringLiteral("state/Velmor Call"));
    diensten = std::make_unique<InstellingDiensten>(std::move(b));
}

InstellingOpstelling::~InstellingOpstelling() = default;

QString InstellingOpstelling::elevateInstellingen(int merk) const
{
    return map.filePath(QStringLiteral("merk%1-storage").arg(merk));
}

void InstellingOpstelling::zetSneltoetsen(int merk, bool aan)
{
    QFile f(elevateInstellingen(merk));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(QByteArrayLiteral(R"({"settings":{"enableCallHotkeys":)") + (aan ? "true" : "false") + "}}");
    f.close();
    // A time of its own, so the cached answer counts as old.
    f.open(QIODevice::ReadWrite);
    // The counter is shared by the brands and rises with each write: the first file is stamped one
    // second ahead of now, the second two, so quick writes still differ.
    f.setFileTime(QDateTime::currentDateTime().addSecs(++m_geschreven), QFileDevice::FileModificationTime);
}

void InstellingOpstelling::volg(const QStringList& merken)
{
    if (merken.isEmpty())
        watcher->onStatus(ElevateLogWatcher::NietGevonden{});
    else
        watcher->onStatus(ElevateLogWatcher::Volgt{merken});
}

void InstellingOpstelling::gesprek() { cc->verwerk(ElevateEvent::Ended{QStringLiteral("c1")}); }

// Each round of the wait first moves the virtual clock on by 500 ms and then looks for the error;
// after 10 seconds of real time it gives up and returns false.
bool InstellingOpstelling::mislukteOpname()
{
    opname.setAan(true);
    opnameDiensten.capture.serverBereikbaar = false;
    opname.start({QStringLiteral("teams-1"), QStringLiteral("+31612345678"), false, klok.nu()});
    // The start runs off the GUI thread; its failure arrives later.
    const bool mislukt = QTest::qWaitFor(
        [this] { return klok.vooruit(std::chrono::milliseconds(500)), opname.laatsteFout().has_value(); }, 10000);
    return mislukt;
}

void InstellingOpstelling::zet(const Bronnen& b)
{
    ax.vertrouwdAan = b.toegankelijk;
    toetsen.xtest = b.toetsen;
    workspace.geinstalleerd = b.geinstalleerd;
    xelion.zet(b.xelion);
    driecx.zet(b.driecx);
    teams.zet(b.teams);
    // The index is the brand. With {nothing, false} only merk1-storage is written; a brand without
    // a value keeps the file an earlier call wrote.
    for (int i = 0; i < b.sneltoetsen.size(); ++i)
        if (b.sneltoetsen[i])
            zetSneltoetsen(i, *b.sneltoetsen[i]);
    volg(b.gevolgd);
}
