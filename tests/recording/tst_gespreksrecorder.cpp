/*
 * Drives the recorder and its mixer with scripted audio deliveries and compares the resulting left
 * and right channels, counters, texts and file state with expected values. In most tests a fake
 * capture hands buffers to a real GespreksRecorder, which writes to a fake writer whose last file
 * is then inspected. The timing rows skip the recorder and feed OpnameMenger directly, so each
 * delivery can be given its own moment, and one test uses the system's AAC writer and decodes the
 * file again. A run goes in a fixed order: build the recorder, start it, deliver, stop it, and
 * only then read the outcome. The microphone is expected on the left and the sum of the app
 * streams on the right, at 48000 frames a second.
 */
#include "LogVanger.h"
#include "NepAacSchrijver.h"
#include "NepAudioCapture.h"
#include "Opnamebestand.h"
#include "RecorderGemaakt.h"
#include "recording/GespreksRecorder.h"
#include "recording/OpnameMenger.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>

using Kant = AudioCapture::Kant;
using Script = QList<AudioCapture::Levering>;
// Runs of equal samples: (frames, value).
using Stukken = QList<QPair<int, float>>;
using Opzet = std::function<void(NepAudioCapture&, NepAacSchrijver&)>;
// Deliveries with the time the writer takes each in.
using Tijdlijn = QList<QPair<qint64, AudioCapture::Levering>>;
// Test columns carry these types by metatype. The aliases also matter to the macros: a comma
// inside a template argument, as in QPair<int, float>, would be split into two macro arguments.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(Tijdlijn)
Q_DECLARE_METATYPE(Stukken)
Q_DECLARE_METATYPE(Opzet)

namespace {

// Stream numbers used by the scripts. They only tie a begin, its buffers and its end together; the
// side a stream belongs to comes from its begin.
constexpr int mic = 1, app = 2, app2 = 3;

// Whether this process has the AAC encoder's library mapped.
bool encoderGeladen()
{
    // The kernel lists each mapped library with its path here, so this sees a library loaded at
    // run time as well as one linked in. Leaving out the version suffix lets the match hold for
    // any libavcodec release. If the file can't be opened the answer is false.
    QFile kaart(QStringLiteral("/proc/self/maps"));
    return kaart.open(QIODevice::ReadOnly) && kaart.readAll().contains("/libavcodec.so");
}

// Gives no time, so the scripts built with this are placed by sample count and order alone. The
// timing rows use their own helper, which adds the moment.
AudioCapture::Levering begint(int stroom, Kant kant) { return AudioCapture::StroomBegint{stroom, kant}; }
AudioCapture::Levering eindigt(int stroom) { return AudioCapture::StroomEindigt{stroom}; }

// `frames` frames, each holding the samples of `frame`.
AudioCapture::Levering buffer(int stroom, int frames, const QList<float>& frame)
{
    // Samples are interleaved 32-bit floats and the length of `frame` is the channel count. So
    // buffer(mic, 300, {0.1f}) becomes one channel of 300 * 4 = 1200 bytes, which the recorder
    // reports as 1ch/1200B.
    QByteArray data;
    for (int i = 0; i < frames; ++i)
        data.append(reinterpret_cast<const char*>(frame.constData()), frame.size() * qsizetype(sizeof(float)));
    return AudioCapture::Buffer{stroom, int(frame.size()), data};
}

// Takes a size in bytes instead of frames, so a script can deliver a buffer that is empty or ends
// partway through a frame.
AudioCapture::Levering bytes(int stroom, int kanalen, int aantal)
{
    return AudioCapture::Buffer{stroom, kanalen, QByteArray(aantal, '\0')};
}

std::vector<float> uitgeschreven(const Stukken& stukken)
{
    // Turns the short notation into one value per frame: {{300, 0.1f}, {300, 0.2f}} becomes 600
    // samples, the second value starting at index 300.
    std::vector<float> uit;
    for (const auto& [frames, waarde] : stukken)
        uit.insert(uit.end(), size_t(frames), waarde);
    return uit;
}

// Where two channels first differ, for a readable failure.
QString verschil(const std::vector<float>& echt, const std::vector<float>& verwacht)
{
    // Lengths are compared first, which also keeps the index below within both vectors.
    if (echt.size() != verwacht.size())
        return QStringLiteral("%1 frames instead of %2").arg(echt.size()).arg(verwacht.size());
    for (size_t i = 0; i < echt.size(); ++i) {
        // The margin absorbs float rounding from averaging and adding, such as -0.2 plus -0.1
        // against -0.3.
        if (std::fabs(echt[i] - verwacht[i]) > 1e-6f)
            return QStringLiteral("frame %1 is %2 instead of %3").arg(i).arg(echt[i]).arg(verwacht[i]);
    }
    // An empty text means the channels are equal; the callers test for exactly that.
    return {};
}

// Everything one recorder needs. Tests declare it before the recorder, so the recorder is
// destroyed first: its destructor still stops the capture and closes the file, and both must exist
// at that point.
struct Opstelling {
    NepAudioCapture capture;
    NepAacSchrijver schrijver;
    VirtueleKlok klok;
    QTemporaryDir map;

    // The short form for tests that don't care about the path: one process, a file in the
    // temporary folder and the fake writer. An empty pid list makes creation fail, which the error
    // rows use.
    GespreksRecorder::Gemaakt maak(const QList<qint32>& pids = {42},
                                   AacSchrijver::Bestaand bestaand = AacSchrijver::Bestaand::laten)
    {
        return maak(pids, map.filePath(QStringLiteral("opname.m4a")), bestaand, schrijver);
    }
    GespreksRecorder::Gemaakt maak(const QList<qint32>& pids, const QString& pad, AacSchrijver::Bestaand bestaand,
                                   AacSchrijver& naar)
    {
        // The result holds either a recorder or an error. The writer is a parameter so that one
        // test can pass the system's writer while capture and clock stay scripted.
        return GespreksRecorder::maak(pids, true, std::nullopt, pad, bestaand, {capture, naar, klok});
    }
};

} // namespace

// The recorder on a scripted capture: how deliveries become the file's two
// channels, its counters, its errors and its end.
class TestGespreksRecorder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the deliveries, both channels as runs, the number of buffers taken in, the
    // layout of the first buffer and the peak of each side.
    void mengen_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<Stukken>("links");
        QTest::addColumn<Stukken>("rechts");
        QTest::addColumn<int>("aanroepen");
        QTest::addColumn<QString>("eerste");
        QTest::addColumn<float>("piekMic");
        QTest::addColumn<float>("piekAnder");

        // Both sides are open before any sound comes, so the mixer has to line them up. In the
        // first row the microphone brings 3 * 300 frames and the app 2 * 450, which both make 900.
        // The app's stereo pair 0.4 and 0.6 is averaged to 0.5, and the five buffers give the
        // count of 5.
        const Script beide{begint(mic, Kant::microfoon), begint(app, Kant::app)};
        QTest::newRow("unequal chunks line up by sample count")
            << beide
                + Script{buffer(mic, 300, {0.1f}), buffer(app, 450, {0.4f, 0.6f}), buffer(mic, 300, {0.2f}),
                         buffer(mic, 300, {0.3f}), buffer(app, 450, {0.2f, 0.2f})}
            << Stukken{{300, 0.1f}, {300, 0.2f}, {300, 0.3f}} << Stukken{{450, 0.5f}, {450, 0.2f}} << 5 << "1ch/1200B"
            << 0.3f << 0.5f;
        // 9600 frames (200 ms) is the bound.
        QTest::newRow("a side that lags within the bound is waited for")
            << beide + Script{buffer(mic, 9000, {0.1f}), buffer(app, 9000, {0.3f, 0.3f})} << Stukken{{9000, 0.1f}}
            << Stukken{{9000, 0.3f}} << 2 << "1ch/36000B" << 0.1f << 0.3f;
        // A backlog after a stall comes one stream after the other.
        QTest::newRow("a side far behind is still placed by its samples")
            << beide + Script{buffer(mic, 10000, {0.1f}), buffer(app, 500, {0.3f, 0.3f}), buffer(mic, 500, {0.2f})}
            << Stukken{{10000, 0.1f}, {500, 0.2f}} << Stukken{{500, 0.3f}, {10000, 0.0f}} << 3 << "1ch/40000B" << 0.2f
            << 0.3f;
        // Once the app stream has ended nothing more can come from it, so the last 200 microphone
        // frames stand against silence on the right. The end itself isn't a buffer and leaves the
        // count at 3.
        QTest::newRow("an ended app stream leaves the microphone running") << beide
                + Script{buffer(mic, 100, {0.1f}), buffer(app, 100, {0.2f, 0.2f}), eindigt(app),
                         buffer(mic, 200, {0.3f})} << Stukken{{100, 0.1f}, {200, 0.3f}}
                                                                           << Stukken{{100, 0.2f}, {200, 0.0f}} << 3
                                                                           << "1ch/400B" << 0.3f << 0.2f;
        // The app begins after 1000 microphone frames, so its first sample lands at frame 1000 and
        // not at 0. Its channel holds 1000 frames of silence and then its 500 samples.
        QTest::newRow("a stream that starts later joins at the present")
            << Script{begint(mic, Kant::microfoon), buffer(mic, 1000, {0.1f}), begint(app, Kant::app),
                      buffer(app, 500, {0.2f, 0.2f}), buffer(mic, 500, {0.3f})}
            << Stukken{{1000, 0.1f}, {500, 0.3f}} << Stukken{{1000, 0.0f}, {500, 0.2f}} << 3 << "1ch/4000B" << 0.3f
            << 0.2f;
        // Two app streams of 0.8 add up to 1.6: the peak keeps 1.6 while the file gets 1.0. The
        // second round gives -0.2 - 0.1 = -0.3, within range and so unchanged. A mixer that
        // clamped each stream before adding, or measured after clamping, would fail here.
        QTest::newRow("app streams add up; clamped to ±1 after the peaks are taken")
            << beide + Script{begint(app2, Kant::app),  buffer(mic, 10, {1.5f}),  buffer(app, 10, {0.8f, 0.8f}),
                              buffer(app2, 10, {0.8f}), buffer(mic, 10, {-1.5f}), buffer(app, 10, {-0.2f, -0.2f}),
                              buffer(app2, 10, {-0.1f})}
            << Stukken{{10, 1.0f}, {10, -1.0f}} << Stukken{{10, 1.0f}, {10, -0.3f}} << 6 << "1ch/40B" << 1.5f << 1.6f;
        // A stereo frame takes 8 bytes. The buffers of 4 and 0 bytes hold none, and the last, of
        // 12 bytes, holds one with 4 bytes left over. That makes 10 + 1 = 11 frames from four
        // counted buffers, and 2ch/4B is kept because it came first, although it gave no sound.
        QTest::newRow("buffers shorter than a frame add nothing but count, and the first layout stays")
            << Script{begint(app, Kant::app), bytes(app, 2, 4), bytes(app, 2, 0), buffer(app, 10, {0.2f, 0.2f}),
                      bytes(app, 2, 8 + 4)}
            << Stukken{{11, 0.0f}} << Stukken{{10, 0.2f}, {1, 0.0f}} << 4 << "2ch/4B" << 0.0f << 0.2f;
    }
    void mengen()
    {
        QFETCH(Script, script);
        QFETCH(Stukken, links);
        QFETCH(Stukken, rechts);
        QFETCH(int, aanroepen);
        QFETCH(QString, eerste);
        QFETCH(float, piekMic);
        QFETCH(float, piekAnder);

        Opstelling o;
        auto recorder = gemaakt(o.maak());
        QVERIFY(recorder);
        // Before any buffer has come the layout reads "geen".
        QCOMPARE(recorder->eersteBuffers(), QStringLiteral("geen"));
        // start returns an error if there is one, so an empty result is success.
        QVERIFY(!recorder->start());
        for (const auto& levering : script)
            o.capture.lever(levering);
        // Stopping comes before the comparison because samples of one side can still be waiting
        // for the other; the end writes them out with silence opposite.
        recorder->stop();

        const auto& bestand = *o.schrijver.laatste;
        QVERIFY2(verschil(bestand.links, uitgeschreven(links)).isEmpty(),
                 qPrintable("left: " + verschil(bestand.links, uitgeschreven(links))));
        QVERIFY2(verschil(bestand.rechts, uitgeschreven(rechts)).isEmpty(),
                 qPrintable("right: " + verschil(bestand.rechts, uitgeschreven(rechts))));
        // The frame counter must agree with what reached the file, silence included, and not with
        // what was delivered.
        QCOMPARE(recorder->frames(), qint64(bestand.links.size()));
        QCOMPARE(recorder->aanroepen(), aanroepen);
        QCOMPARE(recorder->eersteBuffers(), eerste);
        QCOMPARE(recorder->piekMic(), piekMic);
        QCOMPARE(recorder->piekAnder(), piekAnder);
        QCOMPARE(bestand.gesloten, 1);
    }

    // Sound goes where its time says, whenever it arrives: a stall that
    // holds samples back adds nothing, a time no stream ran (the server was
    // away) is silence in its place, and the end comes at the end's time.
    void plaatsNaarTijd_data()
    {
        QTest::addColumn<Tijdlijn>("tijdlijn");
        QTest::addColumn<qint64>("eindMs");
        QTest::addColumn<Stukken>("links");
        QTest::addColumn<Stukken>("rechts");

        // A begin that carries its moment in milliseconds, from which the mixer works out where
        // the stream's first sample belongs.
        auto om = [](int stroom, Kant kant, qint64 ms) {
            return AudioCapture::Levering(AudioCapture::StroomBegint{stroom, kant, ms});
        };
        // Everything taken in at one moment, as after a stall.
        auto ineens = [](const Script& script) {
            Tijdlijn tijdlijn;
            for (const auto& levering : script)
                tijdlijn.append({1000, levering});
            return tijdlijn;
        };
        // The recording starts at 1000 ms, so a moment maps to frame (ms - 1000) * 48: an end at
        // 2000 gives 48000 frames. The end is written as qint64 because a row value must have
        // exactly the type of its column, and a plain number would be an int.
        QTest::newRow("held back and delivered at once: as long as the call")
            << ineens(Script{om(mic, Kant::microfoon, 1000), om(app, Kant::app, 1000), buffer(mic, 48000, {0.1f}),
                             buffer(app, 48000, {0.2f, 0.2f})})
            << qint64(2000) << Stukken{{48000, 0.1f}} << Stukken{{48000, 0.2f}};
        // The microphone brought 40000 of the 48000 frames, so 8000 of silence follow. The right
        // side had no stream and is silent throughout.
        QTest::newRow("what had not come at the end is silence up to the end's time")
            << ineens(Script{om(mic, Kant::microfoon, 1000), buffer(mic, 40000, {0.1f})}) << qint64(2000)
            << Stukken{{40000, 0.1f}, {8000, 0.0f}} << Stukken{{48000, 0.0f}};
        // The first streams cover 1000 to 1500 ms, 24000 frames. The gap up to 2000 ms is another
        // 24000, and the last 100 ms are 4800. The streams come back under new numbers, so their
        // place has to follow from their begin time and not from the earlier streams.
        QTest::newRow("the server away and back: the gap is silence in its place")
            << ineens(Script{om(mic, Kant::microfoon, 1000), om(app, Kant::app, 1000), buffer(mic, 24000, {0.1f}),
                             buffer(app, 24000, {0.2f, 0.2f}), eindigt(mic), eindigt(app),
                             AudioCapture::Onderbroken{1500}, AudioCapture::Hersteld{2000},
                             om(mic + 10, Kant::microfoon, 2000), om(app + 10, Kant::app, 2000),
                             buffer(mic + 10, 4800, {0.3f}), buffer(app + 10, 4800, {0.4f, 0.4f})})
            << qint64(2100) << Stukken{{24000, 0.1f}, {24000, 0.0f}, {4800, 0.3f}}
            << Stukken{{24000, 0.2f}, {24000, 0.0f}, {4800, 0.4f}};
        // Without any stream the end's time alone sets the length: 500 ms is 24000 frames on both
        // sides.
        QTest::newRow("no stream at all: silence of the call's length")
            << ineens(Script{}) << qint64(1500) << Stukken{{24000, 0.0f}} << Stukken{{24000, 0.0f}};
        // With the microphone as the only stream its 9600 frames have already gone out. The app
        // claims to begin at frame 0, but written frames can't be changed, so it starts at 9600.
        QTest::newRow("a begin stamped before what went out joins at the present")
            << ineens(Script{om(mic, Kant::microfoon, 1000), buffer(mic, 9600, {0.1f}), om(app, Kant::app, 1000),
                             buffer(app, 4800, {0.2f, 0.2f}), buffer(mic, 4800, {0.3f})})
            << qint64(1300) << Stukken{{9600, 0.1f}, {4800, 0.3f}} << Stukken{{9600, 0.0f}, {4800, 0.2f}};
        // The app stays silent while the microphone reaches 10100 frames. By 2600 ms the wait is
        // over and the right side is filled to 10100, where the app's 500 frames then land. The
        // microphone's last 400 leave it 100 short, which becomes silence. The end at 1200 ms
        // would be frame 9600, yet all 10600 frames stay: an early end cuts nothing off.
        QTest::newRow("a stream that stays behind for a second is filled up")
            << Tijdlijn{{1000, om(mic, Kant::microfoon, 1000)}, {1000, om(app, Kant::app, 1000)},
                        {1000, buffer(mic, 10000, {0.1f})},     {1500, buffer(mic, 100, {0.1f})},
                        {2600, buffer(app, 500, {0.3f, 0.3f})}, {2600, buffer(mic, 400, {0.2f})}}
            << qint64(1200) << Stukken{{10100, 0.1f}, {400, 0.2f}, {100, 0.0f}} << Stukken{{10100, 0.0f}, {500, 0.3f}};
    }
    void plaatsNaarTijd()
    {
        QFETCH(Tijdlijn, tijdlijn);
        QFETCH(qint64, eindMs);
        QFETCH(Stukken, links);
        QFETCH(Stukken, rechts);

        std::vector<float> l, r;
        // The mixer hands over both channels with one shared count, so neither can run ahead of
        // the other in the output.
        OpnameMenger menger(48000, [&](const float* a, const float* b, qsizetype n) {
            l.insert(l.end(), a, a + n);
            r.insert(r.end(), b, b + n);
        });
        // Sets the moment that counts as frame 0; the times in the rows are relative to it.
        menger.begin(1000);
        for (const auto& [ms, levering] : tijdlijn) {
            // The time goes in before the delivery, so a side that has stayed away too long is
            // filled up before its late samples are placed. The other way round, the last row
            // would put them at frame 0.
            menger.tik(ms);
            menger.verwerk(levering);
        }
        menger.sluit(eindMs);
        QVERIFY2(verschil(l, uitgeschreven(links)).isEmpty(), qPrintable("left: " + verschil(l, uitgeschreven(links))));
        QVERIFY2(verschil(r, uitgeschreven(rechts)).isEmpty(),
                 qPrintable("right: " + verschil(r, uitgeschreven(rechts))));
    }

    void fouten_data()
    {
        // `opzet` sets the fakes up to fail, and `bijStart` tells whether the error shows at start
        // or already when the recorder is made.
        QTest::addColumn<Opzet>("opzet");
        QTest::addColumn<QList<qint32>>("pids");
        QTest::addColumn<bool>("bijStart");
        QTest::addColumn<QString>("tekst");

        using Stap = AudioCapture::Stap;
        // The lambda is wrapped in Opzet because a bare lambda has a type of its own and wouldn't
        // match the column.
        QTest::newRow("no processes") << Opzet([](auto&, auto&) {}) << QList<qint32>{} << false
                                      << "de app speelt geen geluid af";
        QTest::newRow("no sound server") << Opzet([](NepAudioCapture& c, auto&) {
            c.maakFout = AudioCapture::Fout{Stap::verbinden, 6};
        }) << QList<qint32>{42} << false << "tap maken mislukt (6)";
        QTest::newRow("microphone refused") << Opzet([](NepAudioCapture& c, auto&) {
            c.maakFout = AudioCapture::Fout{Stap::microfoon, 3};
        }) << QList<qint32>{42} << false << "opnameapparaat maken mislukt (3)";
        QTest::newRow("file refused") << Opzet(
            [](auto&, NepAacSchrijver& s) { s.openFout = QStringLiteral("Toegang geweigerd"); })
                                      << QList<qint32>{42} << false << "bestand: Toegang geweigerd";
        QTest::newRow("streams refused") << Opzet([](NepAudioCapture& c, auto&) {
            c.startFout = AudioCapture::Fout{Stap::starten, 8};
        }) << QList<qint32>{42} << true << "opname starten mislukt (8)";
    }
    void fouten()
    {
        QFETCH(Opzet, opzet);
        QFETCH(QList<qint32>, pids);
        QFETCH(bool, bijStart);
        QFETCH(QString, tekst);

        Opstelling o;
        // Must run before the recorder is made, since most rows fail during creation.
        opzet(o.capture, o.schrijver);
        auto uitkomst = o.maak(pids);
        if (!bijStart) {
            const auto* fout = std::get_if<GespreksRecorder::Fout>(&uitkomst);
            QVERIFY(fout);
            QCOMPARE(fout->tekst(), tekst);
            // Nothing is left running or open.
            QVERIFY(!o.capture.loopt);
            // With no processes the refusal comes before the capture is even asked for anything.
            if (pids.isEmpty())
                QVERIFY(!o.capture.gevraagd);
            return;
        }
        auto recorder = gemaakt(std::move(uitkomst));
        QVERIFY(recorder);
        const auto fout = recorder->start();
        QVERIFY(fout);
        QCOMPARE(fout->tekst(), tekst);
        // Here the file was already open when starting failed. Destroying the recorder has to
        // close it, and only once.
        recorder.reset();
        QCOMPARE(o.schrijver.laatste->gesloten, 1);
    }

    // A recording never overwrites a file that is there, unless asked; the
    // real writer makes a playable stereo file of what it is given. Its
    // encoder is loaded by the first recording, not with the program.
    void bestaandBestand()
    {
        // Holds only if nothing earlier in this process has loaded the encoder. The other tests
        // keep to the fake writer; one that used the system's writer or linked the library into
        // the program would break this check.
        QVERIFY(!encoderGeladen());
        Opstelling o;
        const QString pad = o.map.filePath(QStringLiteral("diep/in/map/opname.m4a"));
        QVERIFY(QDir().mkpath(QFileInfo(pad).path()));
        QFile bestaand(pad);
        QVERIFY(bestaand.open(QIODevice::WriteOnly));
        bestaand.write("niet van ons");
        bestaand.close();

        // The refusal has to leave the file as it was, which is why the contents are read back as
        // well.
        auto geweigerd = o.maak({42}, pad, AacSchrijver::Bestaand::laten, AacSchrijver::systeem());
        const auto* fout = std::get_if<GespreksRecorder::Fout>(&geweigerd);
        QVERIFY(fout);
        QCOMPARE(fout->tekst(), QStringLiteral("bestand: het bestand bestaat al"));
        QVERIFY(bestaand.open(QIODevice::ReadOnly));
        QCOMPARE(bestaand.readAll(), QByteArray("niet van ons"));
        bestaand.close();

        auto recorder = gemaakt(o.maak({42}, pad, AacSchrijver::Bestaand::vervangen, AacSchrijver::systeem()));
        QVERIFY(recorder);
        QVERIFY(encoderGeladen());
        QVERIFY(!recorder->start());
        o.capture.lever(begint(mic, Kant::microfoon));
        o.capture.lever(begint(app, Kant::app));
        // One second of a 1000 Hz sine at full scale. A period is exactly 48 samples, so the
        // highest point falls on a sample and the peak is the amplitude itself.
        QList<float> toon;
        for (int i = 0; i < 48000; ++i)
            toon.append(float(std::sin(2 * M_PI * 1000 * i / 48000.0)));
        // Delivered in blocks of 480 frames, 10 ms each, microphone and app in turn, so neither
        // side falls far behind.
        for (int blok = 0; blok < 48000; blok += 480) {
            QByteArray links, rechts;
            for (int i = blok; i < blok + 480; ++i) {
                // Different levels on the two sides show a swap or a mix-up after decoding. The
                // app's two channels are equal, so averaging them leaves 0.25 unchanged.
                const float l = 0.5f * toon[i], r = 0.25f * toon[i];
                links.append(reinterpret_cast<const char*>(&l), 4);
                rechts.append(reinterpret_cast<const char*>(&r), 4).append(reinterpret_cast<const char*>(&r), 4);
            }
            o.capture.lever(AudioCapture::Buffer{mic, 1, links});
            o.capture.lever(AudioCapture::Buffer{app, 2, rechts});
        }
        recorder->stop();
        QCOMPARE(recorder->frames(), qint64(48000));

        const auto stroom = Opnamebestand::lees(pad);
        QVERIFY(stroom);
        QCOMPARE(stroom->codec, QStringLiteral("aac"));
        QCOMPARE(stroom->rate, 48000);
        QCOMPARE(stroom->kanalen, 2);
        const auto samples = Opnamebestand::decodeer(pad);
        QVERIFY(samples);
        // AAC codes whole blocks of samples and may add some at the ends, so the length is only
        // compared roughly.
        QVERIFY(std::fabs(samples->seconden() - 1.0) < 0.1);
        // An amplitude of 0.5 is about -6 dB and the 0.25 on the right about -12 dB. The codec is
        // lossy, hence the margin of 1.5 dB, still well below the 6 dB between the sides.
        QVERIFY2(std::fabs(Opnamebestand::piekDb(samples->links) + 6) < 1.5,
                 qPrintable(QString::number(Opnamebestand::piekDb(samples->links))));
        QVERIFY2(std::fabs(Opnamebestand::piekDb(samples->rechts) + 12) < 1.5,
                 qPrintable(QString::number(Opnamebestand::piekDb(samples->rechts))));
    }

    // A failing disk is logged once while it happens, and reported with its
    // count and what it left out at the end; the file holds none of it.
    void schrijfFoutenKomenBijStop()
    {
        Opstelling o;
        // Set before the recorder is made; opening still succeeds and only the writing fails.
        o.schrijver.schrijfFout = QStringLiteral("Geen ruimte meer op het apparaat");
        auto recorder = gemaakt(o.maak());
        QVERIFY(recorder);
        // Catches log lines from here on, so what making the recorder may log stays out of the
        // comparison.
        LogVanger log;
        QVERIFY(!recorder->start());
        o.capture.lever(begint(mic, Kant::microfoon));
        for (int i = 0; i < 3; ++i)
            o.capture.lever(buffer(mic, 24000, {0.1f}));
        recorder->stop();

        // Three buffers of 24000 frames are 72000, which is 1.5 s at 48000 Hz. The failures number
        // four, one more than the buffers delivered.
        const QString tekst =
            QStringLiteral("schrijven: Geen ruimte meer op het apparaat (4 keer mislukt, 1.5 s niet in het bestand)");
        QCOMPARE(log.regels(QStringLiteral("[opname]")),
                 (QStringList{"[opname] schrijven: Geen ruimte meer op het apparaat", "[opname] " + tekst}));
        QVERIFY(recorder->schrijfFout());
        QCOMPARE(recorder->schrijfFout()->tekst(), tekst);
        // Frames that failed to be written don't count as recorded.
        QCOMPARE(recorder->frames(), qint64(0));
    }

    void stopEenKeerEnBijHetEinde()
    {
        Opstelling o;
        auto nooitGestart = gemaakt(o.maak());
        QVERIFY(nooitGestart);
        // Stopping without a start is allowed, and a second stop does nothing; together with the
        // destructor the file is still closed just once.
        nooitGestart->stop();
        nooitGestart->stop();
        nooitGestart.reset();
        QCOMPARE(o.schrijver.laatste->gesloten, 1);

        auto verlaten = gemaakt(o.maak());
        QVERIFY(verlaten);
        QVERIFY(!verlaten->start());
        o.capture.lever(begint(mic, Kant::microfoon));
        o.capture.lever(buffer(mic, 100, {0.1f}));
        // Dropping a running recorder without stop must do the same work: end the capture, write
        // the samples it has and close the file. The second recorder has a file of its own, so the
        // close count is 1 again.
        verlaten.reset();
        QVERIFY(!o.capture.loopt);
        QCOMPARE(o.schrijver.laatste->gesloten, 1);
        QCOMPARE(o.schrijver.laatste->links.size(), size_t(100));
    }

    void indeling_data()
    {
        // The line lists the channels of each stream in the capture's order. A microphone with an
        // empty name is shown as "aan", and none at all as "uit".
        QTest::addColumn<std::optional<AudioCapture::Microfoon>>("microfoon");
        QTest::addColumn<QList<int>>("kanalen");
        QTest::addColumn<QString>("indeling");
        QTest::newRow("named microphone")
            << std::optional(AudioCapture::Microfoon{"alsa_input.usb", "USB-microfoon", 1}) << QList<int>{1, 2}
            << R"(kanalen per buffer [1, 2], 48000 Hz, microfoon "USB-microfoon")";
        QTest::newRow("microphone without a name")
            << std::optional(AudioCapture::Microfoon{"alsa_input.usb", "", 2}) << QList<int>{2, 2}
            << "kanalen per buffer [2, 2], 48000 Hz, microfoon aan";
        QTest::newRow("no microphone") << std::optional<AudioCapture::Microfoon>() << QList<int>{2}
                                       << "kanalen per buffer [2], 48000 Hz, microfoon uit";
    }
    void indeling()
    {
        QFETCH(std::optional<AudioCapture::Microfoon>, microfoon);
        QFETCH(QList<int>, kanalen);
        QFETCH(QString, indeling);
        Opstelling o;
        o.capture.microfoon = microfoon;
        o.capture.kanalen = kanalen;
        auto recorder = gemaakt(o.maak());
        QVERIFY(recorder);
        // The description is available as soon as the recorder is made, without starting it.
        QCOMPARE(recorder->indeling(), indeling);
        QCOMPARE(recorder->heeftMicrofoon(), microfoon.has_value());
    }

    void inMap_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("pad");
        QTest::addColumn<bool>("hoortErbij");
        // A path counts only if it goes on below the folder, past a separator. A bare prefix test
        // would also accept /opt/teams-old; a trailing slash on the folder makes no difference.
        QTest::newRow("in the folder") << "/opt/teams"
                                       << "/opt/teams/teams" << true;
        QTest::newRow("deeper in") << "/opt/teams/"
                                   << "/opt/teams/resources/helper" << true;
        QTest::newRow("a folder that only starts alike") << "/opt/teams"
                                                         << "/opt/teams-old/teams" << false;
        QTest::newRow("the folder itself") << "/opt/teams"
                                           << "/opt/teams" << false;
        QTest::newRow("no path") << "/opt/teams"
                                 << "" << false;
    }
    void inMap()
    {
        QFETCH(QString, map);
        QFETCH(QString, pad);
        QFETCH(bool, hoortErbij);
        // inMap returns a test that takes a pid and a path; the 1 merely fills the place of the
        // pid.
        QCOMPARE(GespreksRecorder::inMap(map)(1, pad), hoortErbij);
    }

    // An app reached through a link matches by its real folder, in the
    // server's order.
    void processenVanApp()
    {
        QTemporaryDir tijdelijk;
        // The temporary folder can itself lie behind a link, so its real path is taken first;
        // otherwise the paths below might not match the resolved folder.
        const QString echt = QFileInfo(tijdelijk.path()).canonicalFilePath();
        QVERIFY(QDir(echt).mkpath(QStringLiteral("teams")));
        QVERIFY(QFile::link(echt + "/teams", echt + "/link"));
        NepAudioCapture capture;
        // Of these only 10 and 12 belong to the app: 11 is in a folder that starts alike, and 0 is
        // no usable pid although its path fits.
        capture.spelend = {{10, echt + "/teams/teams"},
                           {11, echt + "/teams-old/teams"},
                           {12, echt + "/teams/helper"},
                           {0, echt + "/teams/zonder-pid"}};
        QCOMPARE(GespreksRecorder::processenVanApp(echt + "/link", capture), (QList<qint32>{10, 12}));
        // The result follows the order of the playing processes and not that of the request: {12,
        // 11, 99} gives {11, 12}. Pid 99 isn't playing and drops out.
        QCOMPARE(GespreksRecorder::processenVanPids({12, 11, 99}, capture), (QList<qint32>{11, 12}));
        // A folder that is not there is no prefix of everything.
        QCOMPARE(GespreksRecorder::processenVanApp(echt + "/weg", capture), QList<qint32>{});
    }
};

// Runs the tests with a core application, so no display is needed. The moc output is included
// after it because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestGespreksRecorder)
#include "tst_gespreksrecorder.moc"
