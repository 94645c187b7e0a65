#include "recording/GesprekOpname.h"

#include "base/Bestanden.h"
#include "base/Instellingen.h"
#include "base/Log.h"
#include "base/XdgMappen.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <cerrno>
#include <variant>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The bundle identifier the desktop's identity table knows Teams by.
const QString teamsApp = QStringLiteral("com.microsoft.teams2");
// The browsers Teams' web app runs in, by the identity table's names. Their
// sound comes from one process per browser, whatever the tab.
const QStringList browsers{QStringLiteral("com.google.Chrome"), QStringLiteral("com.microsoft.edgemac"),
                           QStringLiteral("com.brave.Browser"), QStringLiteral("org.chromium.Chromium")};

// A number is part of a file name: only what a number is made of, and not
// without end.
constexpr qsizetype maxNummer = 32;
// Past this many recordings of one number in one minute something else is
// wrong.
constexpr int maxVolgnummer = 1000;

using Gereserveerd = std::variant<QString, GespreksRecorder::Fout>;

GespreksRecorder::Fout bestandsFout(int fout) { return {GespreksRecorder::Fout::Bestand{bestandsReden(fout)}}; }

// Creates the recording's file new-only under the first name free now. The
// name is taken when the file is made, not at the answer: two calls of one
// number in one minute would otherwise both want the first.
Gereserveerd reserveer(const QString& map, const OpnameLijn& lijn, const QDateTime& moment)
{
    if (const auto fout = maakEigenMap(map))
        return bestandsFout(*fout);
    for (int volgnummer = 1;; ++volgnummer) {
        const QString pad = map + QLatin1Char('/') + GesprekOpname::bestandsnaam(lijn, moment, volgnummer);
        // Callers' voices: for the user alone.
        const int fd = ::open(QFile::encodeName(pad).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return pad;
        }
        const int reden = errno;
        if (reden != EEXIST || volgnummer >= maxVolgnummer)
            return bestandsFout(reden);
    }
}

// Runs `werk` with the policy's runner, a thread of the pool by default; the
// answer comes back as a future the GUI thread can wait for without being
// held.
template <typename T>
QFuture<T> opDraad(const std::function<void(std::function<void()>)>& uitvoerder, std::function<T()> werk)
{
    auto belofte = std::make_shared<QPromise<T>>();
    QFuture<T> toekomst = belofte->future();
    belofte->start();
    std::function<void()> taak = [belofte, werk = std::move(werk)] {
        belofte->addResult(werk());
        belofte->finish();
    };
    if (uitvoerder)
        uitvoerder(std::move(taak));
    else
        QThreadPool::globalInstance()->start(std::move(taak));
    return toekomst;
}

} // namespace

// What the sound server said on a pool thread: who plays, and whether it
// answered at all.
struct GesprekOpname::Spelend {
    QList<AudioCapture::Proces> processen;
    bool bereikbaar = true;
};

// One attempt to record, made on a pool thread.
struct GesprekOpname::Poging {
    std::unique_ptr<GespreksRecorder> recorder;
    std::optional<QString> fout;
};

GesprekOpname::GesprekOpname(Diensten diensten, QObject* ouder) : QObject(ouder), m_d(std::move(diensten))
{
    connect(&m_d.instellingen, &Instellingen::gewijzigd, this, [this](const QString& naam) {
        if (naam == QLatin1String("opnemen"))
            Q_EMIT aanGewijzigd();
        else if (naam == QLatin1String("opnameMap"))
            Q_EMIT mapGewijzigd();
        else if (naam == QLatin1String("opnameDagen"))
            Q_EMIT bewaarDagenGewijzigd();
    });
}

GesprekOpname::~GesprekOpname() = default;

GesprekOpname& GesprekOpname::shared()
{
    static auto* opname = new GesprekOpname({Klok::systeem(), Instellingen::shared(), Workspace::systeem(),
                                             GespreksRecorder::Diensten::systeem(), teamsGeluid(Workspace::systeem())});
    return *opname;
}

GespreksRecorder::Predicaat GesprekOpname::teamsGeluid(Workspace& workspace)
{
    return [&workspace](qint32 pid, const QString&) {
        if (workspace.isProcesVan(teamsApp, pid))
            return true;
        // Without its own client running, Teams is a page in a browser.
        return !workspace.draait(teamsApp)
            && std::any_of(browsers.cbegin(), browsers.cend(),
                           [&](const QString& browser) { return workspace.isProcesVan(browser, pid); });
    };
}

void GesprekOpname::start(const OpnameLijn& lijn)
{
    if (!aan() || !lijn.id.startsWith(QLatin1String("teams-")) || m_recorders.count(lijn.id)
        || m_starters.count(lijn.id))
        return;
    const QDateTime moment = lijn.opgenomen.value_or(m_d.klok.nu());
    m_starters[lijn.id].start(
        [self = QPointer(this), lijn, moment](Token token) { return startLus(self, lijn, moment, std::move(token)); });
}

QCoro::Task<> GesprekOpname::startLus(QPointer<GesprekOpname> self, OpnameLijn lijn, QDateTime moment, Token token)
{
    Klok& klok = self->m_d.klok;
    // The first look comes from the event loop, once the answer is handled.
    co_await klok.slaap(0ms, token);
    for (int poging = 0; poging < pogingen; ++poging) {
        // stop() has already removed a cancelled start.
        if (!self || geannuleerd(token))
            co_return;
        // The sound server is asked on a pool thread, so that a slow or
        // silent one never holds the GUI thread.
        AudioCapture& capture = self->m_d.opnemer.capture;
        auto vraag = opDraad<std::shared_ptr<Spelend>>(self->m_d.uitvoerder, [&capture, eerste = poging == 0] {
            auto spelend = std::make_shared<Spelend>();
            spelend->processen = capture.spelendeProcessen();
            spelend->bereikbaar = !spelend->processen.isEmpty() || !eerste || capture.bereikbaar();
            return spelend;
        });
        const std::shared_ptr<Spelend> spelend = co_await vraag;
        if (!self || geannuleerd(token))
            co_return;
        if (!spelend->bereikbaar) {
            self->meldFout(QStringLiteral("geen geluidsserver gevonden"));
            self->m_starters.erase(lijn.id);
            co_return;
        }
        QList<qint32> teams;
        for (const auto& proces : spelend->processen) {
            if (proces.pid > 0 && self->m_d.isTeams(proces.pid, proces.pad))
                teams.append(proces.pid);
        }
        if (!teams.isEmpty()) {
            auto maken = self->probeer(lijn, moment, teams);
            const std::shared_ptr<Poging> uitkomst = co_await maken;
            if (!self || geannuleerd(token)) {
                // Ended meanwhile: what it recorded is not a call.
                if (uitkomst->recorder) {
                    const QString pad = uitkomst->recorder->pad();
                    uitkomst->recorder.reset();
                    QFile::remove(pad);
                }
                co_return;
            }
            self->neemOp(lijn, teams.size(), std::move(*uitkomst));
            self->m_starters.erase(lijn.id);
            co_return;
        }
        if (poging == pogingen - 1) {
            self->zetLaatsteFout(QStringLiteral("Opnemen lukte niet: geen geluid van Teams gevonden"));
            print(QStringLiteral("[opname] geen Teams-geluid gevonden"));
        }
        co_await klok.slaap(tussenPogingen, token);
    }
    if (self && !geannuleerd(token))
        self->m_starters.erase(lijn.id);
}

QFuture<std::shared_ptr<GesprekOpname::Poging>> GesprekOpname::probeer(const OpnameLijn& lijn, const QDateTime& moment,
                                                                       const QList<qint32>& processen)
{
    // Posted to the GUI thread; the recorder is stopped before this object goes.
    GespreksRecorder::Melder melder = [this](const QString& tekst) {
        QMetaObject::invokeMethod(
            this, [this, tekst] { zetLaatsteFout(tekst); }, Qt::QueuedConnection);
    };
    return opDraad<std::shared_ptr<Poging>>(
        m_d.uitvoerder, [lijn, moment, processen, map = map(), opnemer = m_d.opnemer, melder = std::move(melder)] {
            auto poging = std::make_shared<Poging>();
            // The microphone Teams itself listens to, else the desktop's;
            // without any the left channel stays silent.
            const auto apparaat = GespreksRecorder::invoerApparaat(processen, opnemer.capture);
            const auto gereserveerd = reserveer(map, lijn, moment);
            if (const auto* fout = std::get_if<GespreksRecorder::Fout>(&gereserveerd)) {
                poging->fout = fout->tekst();
                return poging;
            }
            const QString pad = std::get<QString>(gereserveerd);
            auto gemaakt =
                GespreksRecorder::maak(processen, true, apparaat, pad, AacSchrijver::Bestaand::vervangen, opnemer);
            std::optional<GespreksRecorder::Fout> fout;
            if (auto* f = std::get_if<GespreksRecorder::Fout>(&gemaakt)) {
                fout = *f;
            } else {
                poging->recorder = std::move(std::get<std::unique_ptr<GespreksRecorder>>(gemaakt));
                poging->recorder->setMelder(melder);
                fout = poging->recorder->start();
            }
            if (fout) {
                // Its end finishes the file; nothing was recorded in it.
                poging->recorder.reset();
                QFile::remove(pad);
                poging->fout = fout->tekst();
            }
            return poging;
        });
}

void GesprekOpname::neemOp(const OpnameLijn& lijn, qsizetype processen, Poging poging)
{
    if (poging.fout) {
        meldFout(*poging.fout);
        return;
    }
    std::unique_ptr<GespreksRecorder>& recorder = poging.recorder;
    const QString indeling = recorder->indeling();
    m_recorders[lijn.id] = std::move(recorder);
    m_actief.insert(lijn.id);
    Q_EMIT actiefGewijzigd();
    zetLaatsteFout(std::nullopt);
    print(QStringLiteral("[opname] gestart voor"), ontsnapt(lijn.id),
          QStringLiteral("(%1 processen, %2)").arg(QString::number(processen), indeling));
}

void GesprekOpname::stop(const QString& id)
{
    // Its end cancels the task.
    m_starters.erase(id);
    auto gevonden = m_recorders.find(id);
    if (gevonden == m_recorders.end())
        return;
    const std::unique_ptr<GespreksRecorder> recorder = std::move(gevonden->second);
    m_recorders.erase(gevonden);
    m_actief.remove(id);
    Q_EMIT actiefGewijzigd();

    recorder->stop();
    m_laatsteBestand = recorder->pad();
    Q_EMIT laatsteBestandGewijzigd();
    print(QStringLiteral("[opname] klaar:"),
          QStringLiteral("%1 s, piek microfoon %2, piek beller %3")
              .arg(recorder->frames() / GespreksRecorder::rate)
              .arg(double(recorder->piekMic()), 0, 'f', 2)
              .arg(double(recorder->piekAnder()), 0, 'f', 2));
    if (recorder->frames() == 0)
        QFile::remove(recorder->pad());
    // The recorder has logged it; the user should hear of it too.
    if (const auto fout = recorder->schrijfFout())
        zetLaatsteFout(QStringLiteral("Opname onvolledig: ") + fout->tekst());
    ruimOp();
}

void GesprekOpname::stopAlles()
{
    QStringList ids;
    for (const auto& [id, recorder] : m_recorders)
        ids.append(id);
    for (const auto& [id, taak] : m_starters)
        ids.append(id);
    for (const QString& id : std::as_const(ids))
        stop(id);
}

void GesprekOpname::ruimOp()
{
    const int dagen = bewaarDagen();
    if (dagen <= 0)
        return;
    const QDateTime grens = m_d.klok.nu().addSecs(-qint64(dagen) * 86400);
    const auto items = QDir(map()).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& item : items) {
        // Only the app's own files: whatever else the user keeps here (a
        // file of a similar name, a link, a folder) is not ours to delete.
        if (!isOpnameNaam(item.fileName()) || item.isSymLink() || !item.isFile())
            continue;
        QDateTime datum = item.birthTime();
        // A file system that keeps no birth time.
        if (!datum.isValid())
            datum = item.lastModified();
        if (datum.isValid() && datum < grens)
            QFile::remove(item.filePath());
    }
}

bool GesprekOpname::aan() const { return m_d.instellingen.opnemen(); }
void GesprekOpname::setAan(bool aan) { m_d.instellingen.setOpnemen(aan); }
int GesprekOpname::bewaarDagen() const { return m_d.instellingen.opnameDagen(); }
void GesprekOpname::setBewaarDagen(int dagen) { m_d.instellingen.setOpnameDagen(dagen); }

QString GesprekOpname::standaardMap() { return XdgMappen::documenten() + QStringLiteral("/Velmor Call opnames"); }

QString GesprekOpname::map() const
{
    const QString gekozen = m_d.instellingen.opnameMap();
    if (gekozen.isEmpty())
        return standaardMap();
    QString pad = gekozen;
    if (pad == QLatin1String("~") || pad.startsWith(QLatin1String("~/")))
        pad = QDir::homePath() + pad.mid(1);
    if (QDir::isAbsolutePath(pad))
        return QDir::cleanPath(pad);
    // The settings file is edited by hand at times; a relative path would
    // land wherever the app happened to start.
    if (m_gemeldeMap != gekozen) {
        m_gemeldeMap = gekozen;
        print(QStringLiteral("[opname] opnameMap"), geciteerd(gekozen),
              QStringLiteral("is geen volledig pad; opnames gaan naar"), geciteerd(standaardMap()));
    }
    return standaardMap();
}

bool GesprekOpname::kanOpnemen() const { return m_d.opnemer.capture.bereikbaar(); }

void GesprekOpname::toonMap()
{
    const QString pad = map();
    maakEigenMap(pad);
    m_d.workspace.openAdres(QUrl::fromLocalFile(pad));
}

void GesprekOpname::kiesMap(const QUrl& map)
{
    if (!map.isLocalFile() || !QDir::isAbsolutePath(map.toLocalFile()))
        return;
    m_d.instellingen.setOpnameMap(QDir::cleanPath(map.toLocalFile()));
}

QString GesprekOpname::bestandsnaam(const OpnameLijn& lijn, const QDateTime& moment, int volgnummer)
{
    static const QLocale nl(QLocale::Dutch, QLocale::Netherlands);
    QString naam = QStringLiteral("Gesprek ") + nl.toString(moment.toLocalTime(), QStringLiteral("yyyy-MM-dd HH.mm"))
        + (lijn.uitgaand ? QStringLiteral(" uitgaand") : QStringLiteral(" inkomend"));
    QString nummer;
    for (const QChar c : lijn.nummer) {
        if (nummer.size() < maxNummer && ((c >= u'0' && c <= u'9') || c == u'+'))
            nummer += c;
    }
    if (!nummer.isEmpty())
        naam += QLatin1Char(' ') + nummer;
    if (volgnummer > 1)
        naam += QLatin1Char(' ') + QString::number(volgnummer);
    return naam + QStringLiteral(".m4a");
}

bool GesprekOpname::isOpnameNaam(const QString& naam)
{
    static const QRegularExpression vorm(
        QStringLiteral(R"(^Gesprek [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}\.[0-9]{2} (inkomend|uitgaand))"
                       R"(( [0-9+]{1,32})?( [1-9][0-9]{0,3})?\.m4a$)"));
    return vorm.match(naam).hasMatch();
}

void GesprekOpname::meldFout(const QString& tekst)
{
    zetLaatsteFout(QStringLiteral("Opnemen lukte niet: ") + tekst);
    print(QStringLiteral("[opname] fout:"), tekst);
}

void GesprekOpname::zetLaatsteFout(std::optional<QString> fout)
{
    if (m_laatsteFout == fout)
        return;
    m_laatsteFout = std::move(fout);
    Q_EMIT laatsteFoutGewijzigd();
}
