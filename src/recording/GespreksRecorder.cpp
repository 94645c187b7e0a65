/*
 * Takes a recording from the sound server to a finished file, across three threads that meet at
 * one locked queue. The caller's thread builds the session, opens the file and starts both; the
 * capture's thread only appends deliveries to m_binnen. The writer thread empties that queue in
 * batches into the mixer, which calls back with left and right samples for the file. Shutting down
 * follows the same direction: capture, then writer, then file. A failed write does not end the
 * recording but is counted and reported. The static functions near the end pick the processes to
 * record.
 */
#include "recording/GespreksRecorder.h"

#include "base/Bestanden.h"
#include "base/Log.h"
#include "recording/OpnameMenger.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The writer takes what arrived in batches this far apart: the streams
// deliver up to a few hundred times a second, and waking for each would cost
// more than the mixing and encoding together.
constexpr auto tikTussen = std::chrono::milliseconds(20);

QString stapTekst(AudioCapture::Stap stap)
{
    switch (stap) {
    case AudioCapture::Stap::verbinden:
        return QStringLiteral("tap maken");
    case AudioCapture::Stap::microfoon:
        return QStringLiteral("opnameapparaat maken");
    case AudioCapture::Stap::starten:
        return QStringLiteral("opname starten");
    }
    return {};
}

GespreksRecorder::Fout audioFout(const AudioCapture::Fout& fout)
{
    return {GespreksRecorder::Fout::Audio{stapTekst(fout.stap), fout.status}};
}

} // namespace

// Each kind of error has its own overload, so a new alternative in `soort` without one does not
// compile.
QString GespreksRecorder::Fout::tekst() const
{
    struct Tekst {
        QString operator()(const Audio& f) const
        {
            return f.stap + QStringLiteral(" mislukt (") + QString::number(f.status) + QLatin1Char(')');
        }
        QString operator()(const Bestand& f) const { return QStringLiteral("bestand: ") + f.reden; }
        QString operator()(const GeenProcessen&) const { return QStringLiteral("de app speelt geen geluid af"); }
        // `verloren` counts frames, so dividing by the rate gives seconds: 72000 lost frames at
        // 48000 Hz read as "1.5 s".
        QString operator()(const Schrijven& f) const
        {
            // In one arg(): a reason holding "%3" is not filled in again.
            return QStringLiteral("schrijven: %1 (%2 keer mislukt, %3 s niet in het bestand)")
                .arg(f.eerste, QString::number(f.aantal), QString::number(double(f.verloren) / rate, 'f', 1));
        }
    };
    return std::visit(Tekst{}, soort);
}

// m_microfoon and m_kanalen are read through m_sessie, as the parameter is already moved from.
// This relies on m_sessie being declared before them in the class.
GespreksRecorder::GespreksRecorder(QString pad, std::unique_ptr<AudioCapture::Sessie> sessie,
                                   std::unique_ptr<AacBestand> bestand, Klok& klok)
    : m_pad(std::move(pad)), m_sessie(std::move(sessie)), m_bestand(std::move(bestand)), m_klok(klok),
      m_microfoon(m_sessie->microfoon()), m_kanalen(m_sessie->kanalen())
{
    // Runs inside the mixer's calls, so on the writer thread, and uses m_bestand without a lock.
    // The file may therefore be closed only after that thread is joined.
    m_menger = std::make_unique<OpnameMenger>(rate, [this](const float* links, const float* rechts, qsizetype n) {
        // The file keeps count of what a failure left out.
        m_frames += n;
        if (auto fout = m_bestand->schrijf(links, rechts, n))
            schrijfMislukt(*fout);
    });
}

// Destroying a std::thread that is still joinable ends the program, so the join in stop() has to
// happen here at the latest.
GespreksRecorder::~GespreksRecorder() { stop(); }

// The session comes before the folder and the file, so a refusal by the sound server leaves no
// empty file behind. When a later step fails, the unique_ptr gives the session up again.
GespreksRecorder::Gemaakt GespreksRecorder::maak(const QList<qint32>& processen, bool microfoon,
                                                 const std::optional<QString>& microfoonApparaat, const QString& naar,
                                                 AacSchrijver::Bestaand bestaand, Diensten diensten)
{
    if (processen.isEmpty())
        return Fout{Fout::GeenProcessen{}};

    AudioCapture::Vraag vraag;
    vraag.pids = processen;
    vraag.microfoon = microfoon;
    vraag.microfoonBron = microfoonApparaat;
    vraag.rate = rate;
    vraag.klok = &diensten.klok;
    auto gemaakt = diensten.capture.maak(vraag);
    if (const auto* fout = std::get_if<AudioCapture::Fout>(&gemaakt))
        return audioFout(*fout);
    auto sessie = std::move(std::get<std::unique_ptr<AudioCapture::Sessie>>(gemaakt));

    if (const auto fout = maakEigenMap(QFileInfo(naar).absolutePath()))
        return Fout{Fout::Bestand{bestandsReden(*fout)}};

    AacSchrijver::Instellingen instellingen;
    instellingen.rate = rate;
    instellingen.bitrate = bitrate;
    instellingen.bestaand = bestaand;
    auto geopend = diensten.schrijver.open(naar, instellingen);
    if (const auto* reden = std::get_if<QString>(&geopend))
        return Fout{Fout::Bestand{*reden}};

    return std::unique_ptr<GespreksRecorder>(new GespreksRecorder(
        naar, std::move(sessie), std::move(std::get<std::unique_ptr<AacBestand>>(geopend)), diensten.klok));
}

std::optional<GespreksRecorder::Fout> GespreksRecorder::start()
{
    // A repeated start() keeps the running writer and its start time. When the session below fails
    // to start, the writer is already running and goes on until stop() or destruction.
    if (!m_gestopt && !m_schrijver.joinable()) {
        m_menger->begin(m_klok.monotoon());
        m_schrijver = std::thread([this] { schrijf(); });
    }
    // Called on the capture's thread; the session is stopped before this
    // object goes.
    auto ontvanger = [this](AudioCapture::Levering levering) {
        // Held only for the append, so the capture's thread does not wait while a batch is mixed
        // and encoded.
        std::lock_guard slot(m_slot);
        m_binnen.push_back(std::move(levering));
    };
    if (auto fout = m_sessie->start(std::move(ontvanger)))
        return audioFout(*fout);
    return std::nullopt;
}

void GespreksRecorder::schrijf()
{
    std::unique_lock slot(m_slot);
    for (;;) {
        // Deliveries do not notify; they wait for the timeout, about 960 frames per stream at
        // 48000 Hz. Only the end cuts the wait short.
        m_wek.wait_for(slot, tikTussen, [this] { return m_einde; });
        auto binnen = std::exchange(m_binnen, {});
        // Read under the same lock as the batch. The capture has stopped before m_einde is set, so
        // the batch taken along with it holds the last deliveries and the loop can end after it.
        const bool einde = m_einde;
        slot.unlock();
        for (const auto& levering : binnen) {
            meld(levering);
            m_menger->verwerk(levering);
        }
        if (einde)
            break;
        // Comes after the batch, so a stream whose samples were just waiting in the queue is not
        // taken for one that has stalled.
        m_menger->tik(m_klok.monotoon());
        slot.lock();
    }
    // The call ended when stop() was called, whatever the wait after it.
    m_menger->sluit(m_eindMs);
}

void GespreksRecorder::meld(const AudioCapture::Levering& levering)
{
    auto zeg = [this](const QString& tekst) {
        if (m_melder)
            m_melder(tekst);
    };
    if (const auto* weg = std::get_if<AudioCapture::Onderbroken>(&levering)) {
        m_wegSinds = weg->tijdMs;
        print(QStringLiteral("[opname] geluidsserver weggevallen; de opname gaat door zodra hij terug is"));
        zeg(QStringLiteral("Opname onderbroken: de geluidsserver viel weg"));
    } else if (const auto* terug = std::get_if<AudioCapture::Hersteld>(&levering)) {
        // Gone at 12000 ms and back at 14500 ms gives "2.5", shown to the user as "2,5". Without a
        // noted start the duration is 0.0.
        const QString duur = QString::number(double(terug->tijdMs - m_wegSinds.value_or(terug->tijdMs)) / 1000, 'f', 1);
        m_wegSinds.reset();
        print(QStringLiteral("[opname] geluidsserver terug na %1 s; die tijd is stil in de opname").arg(duur));
        zeg(QStringLiteral("Opname onderbroken: de geluidsserver was %1 s weg; die tijd is stil in de opname")
                .arg(QString(duur).replace(QLatin1Char('.'), QLatin1Char(','))));
    } else if (const auto* stil = std::get_if<AudioCapture::Gedempt>(&levering)) {
        print(stil->gedempt ? QStringLiteral("[opname] de app staat gedempt in de mixer; de beller is niet te horen")
                            : QStringLiteral("[opname] de app staat niet meer gedempt"));
    }
}

void GespreksRecorder::stop()
{
    if (m_gestopt)
        return;
    m_gestopt = true;
    // Written before m_einde is set under the lock, which is how the writer can read it without
    // taking the lock again.
    m_eindMs = m_klok.monotoon();
    // First the capture: after this no delivery comes in.
    m_sessie->stop();
    // Not joinable when start() was never called; the file is then closed without any samples from
    // the mixer.
    if (m_schrijver.joinable()) {
        {
            std::lock_guard slot(m_slot);
            m_einde = true;
        }
        m_wek.notify_one();
        m_schrijver.join();
    }
    // Closing can fail too and counts as one more failed write. The lost frames are asked for
    // after it, and before the file object goes.
    if (auto fout = m_bestand->sluit())
        schrijfMislukt(*fout);
    m_verloren = m_bestand->verloren();
    m_bestand.reset();
    if (const auto fout = schrijfFout())
        print(QStringLiteral("[opname]"), fout->tekst());
}

// Called by the writer while it runs and by stop() after the join, so the two do not touch the
// counters at the same time.
void GespreksRecorder::schrijfMislukt(const QString& reden)
{
    // Once in the log while it happens; the count comes at the end.
    if (!m_eersteSchrijfFout) {
        m_eersteSchrijfFout = reden;
        print(QStringLiteral("[opname] schrijven:"), reden);
    }
    ++m_schrijfFouten;
}

// The lost frames are filled in by stop(); until then the error reports 0 of them, even when
// writes have failed.
std::optional<GespreksRecorder::Fout> GespreksRecorder::schrijfFout() const
{
    if (!m_eersteSchrijfFout)
        return std::nullopt;
    return Fout{Fout::Schrijven{*m_eersteSchrijfFout, m_schrijfFouten, m_verloren}};
}

// These four read the mixer, which outlives stop(), unlike the session's stream and the file.
int GespreksRecorder::aanroepen() const { return m_menger->aanroepen(); }
QString GespreksRecorder::eersteBuffers() const { return m_menger->eersteBuffers(); }
float GespreksRecorder::piekMic() const { return m_menger->piekMic(); }
float GespreksRecorder::piekAnder() const { return m_menger->piekAnder(); }

QString GespreksRecorder::indeling() const
{
    QStringList kanalen;
    for (const int k : m_kanalen)
        kanalen.append(QString::number(k));
    QString microfoon = QStringLiteral("uit");
    // The device's name comes from the sound server: quoted, it cannot break the line.
    if (m_microfoon)
        microfoon = m_microfoon->beschrijving.isEmpty() ? QStringLiteral("aan") : geciteerd(m_microfoon->beschrijving);
    return QStringLiteral("kanalen per buffer [%1], %2 Hz, microfoon %3")
        .arg(kanalen.join(QStringLiteral(", ")), QString::number(rate), microfoon);
}

// Entries with a process id of 0 or less are dropped before `waar` is asked.
QList<qint32> GespreksRecorder::processen(const Predicaat& waar, AudioCapture& capture)
{
    QList<qint32> pids;
    for (const auto& proces : capture.spelendeProcessen()) {
        if (proces.pid > 0 && waar(proces.pid, proces.pad))
            pids.append(proces.pid);
    }
    return pids;
}

GespreksRecorder::Predicaat GespreksRecorder::inMap(const QString& map)
{
    const QFileInfo info(map);
    // A folder that is not there still matches only itself, never everything.
    QString voorvoegsel = info.canonicalFilePath();
    if (voorvoegsel.isEmpty())
        voorvoegsel = QDir::cleanPath(info.absoluteFilePath());
    // The closing slash keeps neighbours out: "/opt/app/" does not match "/opt/app2/bin". An empty
    // prefix would become "/" here and match every absolute path, hence the fallback above.
    if (!voorvoegsel.endsWith(QLatin1Char('/')))
        voorvoegsel += QLatin1Char('/');
    // Holds its own copy of the prefix, so it may outlive `map`; links in the folder are resolved
    // once, when the predicate is made.
    return [voorvoegsel](qint32, const QString& pad) { return pad.startsWith(voorvoegsel); };
}

QList<qint32> GespreksRecorder::processenVanApp(const QString& map, AudioCapture& capture)
{
    return processen(inMap(map), capture);
}

QList<qint32> GespreksRecorder::processenVanPids(const QSet<qint32>& pids, AudioCapture& capture)
{
    // Capturing by reference is enough, since the predicate is used up before processen() returns.
    return processen([&](qint32 pid, const QString&) { return pids.contains(pid); }, capture);
}

std::optional<QString> GespreksRecorder::invoerApparaat(const QList<qint32>& processen, AudioCapture& capture)
{
    if (processen.isEmpty())
        return std::nullopt;
    return capture.invoerBron(processen);
}

std::optional<QString> GespreksRecorder::naam(const QString& apparaat, AudioCapture& capture)
{
    return capture.beschrijving(apparaat);
}
