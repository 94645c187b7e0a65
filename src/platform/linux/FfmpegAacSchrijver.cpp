#include "platform/AacSchrijver.h"

#include "base/Bestanden.h"
#include "base/Log.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

// FFmpeg and the near ninety libraries its codecs and formats pull in cost
// an app that records nothing some 17 MB: they are loaded with the first
// recording, not with the app.
// clang-format off
#define VELMOR_AVCODEC(X) \
    X(avcodec_find_encoder) X(avcodec_alloc_context3) X(avcodec_open2) X(avcodec_parameters_from_context) \
    X(avcodec_send_frame) X(avcodec_receive_packet) X(avcodec_free_context) X(av_packet_alloc) \
    X(av_packet_free) X(av_packet_rescale_ts)
#define VELMOR_AVFORMAT(X) \
    X(avformat_alloc_output_context2) X(avformat_new_stream) X(avio_alloc_context) X(avformat_write_header) \
    X(avio_flush) X(av_interleaved_write_frame) X(av_write_trailer) X(avio_context_free) \
    X(avformat_free_context)
#define VELMOR_AVUTIL(X) \
    X(av_dict_set) X(av_dict_free) X(av_frame_alloc) X(av_channel_layout_copy) X(av_frame_get_buffer) \
    X(av_malloc) X(av_free) X(av_frame_make_writable) X(av_opt_set) X(av_freep) X(av_frame_free) \
    X(av_log_set_level)
// clang-format on

struct Ffmpeg {
#define VELMOR_VELD(naam) decltype(&::naam) naam = nullptr;
    VELMOR_AVCODEC(VELMOR_VELD)
    VELMOR_AVFORMAT(VELMOR_VELD)
    VELMOR_AVUTIL(VELMOR_VELD)
#undef VELMOR_VELD
};

// What the recording's message says is missing of FFmpeg, and the system's
// own words for it, for the log.
struct Ontbreekt {
    QString wat;
    QString systeem;
};

constexpr const char* utilNaam = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* codecNaam = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* formatNaam = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

using Laden = std::variant<Ffmpeg, Ontbreekt>;

// The libraries of the version built against, kept once they are all there.
// What is missing is asked again at the next recording: FFmpeg installed
// meanwhile is found without a restart. The log says what is missing once,
// until that changes.
std::variant<const Ffmpeg*, QString> ffmpeg()
{
    static std::mutex slot;
    static std::optional<Ffmpeg> geladen;
    static QString gemeld;
    const std::lock_guard vast(slot);
    if (geladen)
        return &*geladen;

    const auto laad = [] {
        std::vector<void*> bibliotheken;
        const auto sluit = [&bibliotheken] {
            for (void* b : bibliotheken)
                ::dlclose(b);
        };
        for (const char* naam : {utilNaam, codecNaam, formatNaam}) {
            if (void* b = ::dlopen(naam, RTLD_NOW | RTLD_LOCAL)) {
                bibliotheken.push_back(b);
                continue;
            }
            const QString systeem = QString::fromLocal8Bit(::dlerror());
            sluit();
            // The system names first what it could not load: this library or
            // one it needs.
            const QString eerste = systeem.section(QLatin1Char(':'), 0, 0).trimmed();
            if (eerste.isEmpty() || eerste == QLatin1String(naam))
                return Laden(Ontbreekt{
                    QStringLiteral("%1 van FFmpeg is niet te vinden of te laden").arg(QLatin1String(naam)), systeem});
            return Laden(Ontbreekt{QStringLiteral("%1, nodig voor %2 van FFmpeg, is niet te vinden of te laden")
                                       .arg(eerste, QLatin1String(naam)),
                                   systeem});
        }
        Ffmpeg av;
        std::optional<Ontbreekt> ontbreekt;
        const auto zoek = [&ontbreekt](void* bibliotheek, const char* bibliotheekNaam, auto& functie,
                                       const char* naam) {
            functie = reinterpret_cast<std::remove_reference_t<decltype(functie)>>(::dlsym(bibliotheek, naam));
            if (!functie && !ontbreekt)
                ontbreekt = Ontbreekt{QStringLiteral("de functie %1 ontbreekt in %2 van FFmpeg")
                                          .arg(QLatin1String(naam), QLatin1String(bibliotheekNaam)),
                                      QString::fromLocal8Bit(::dlerror())};
        };
#define VELMOR_UIT_UTIL(naam) zoek(bibliotheken[0], utilNaam, av.naam, #naam);
#define VELMOR_UIT_CODEC(naam) zoek(bibliotheken[1], codecNaam, av.naam, #naam);
#define VELMOR_UIT_FORMAT(naam) zoek(bibliotheken[2], formatNaam, av.naam, #naam);
        VELMOR_AVUTIL(VELMOR_UIT_UTIL)
        VELMOR_AVCODEC(VELMOR_UIT_CODEC)
        VELMOR_AVFORMAT(VELMOR_UIT_FORMAT)
#undef VELMOR_UIT_CODEC
#undef VELMOR_UIT_FORMAT
#undef VELMOR_UIT_UTIL
        if (ontbreekt) {
            sluit();
            return Laden(*ontbreekt);
        }
        // Every failure comes back as a text; FFmpeg's own lines on standard
        // error would only break up the log.
        av.av_log_set_level(AV_LOG_QUIET);
        return Laden(av);
    };

    auto uitkomst = laad();
    if (auto* av = std::get_if<Ffmpeg>(&uitkomst)) {
        geladen = *av;
        if (!gemeld.isEmpty())
            print(QStringLiteral("[opname] FFmpeg is nu geladen"));
        gemeld.clear();
        return &*geladen;
    }
    const auto& ontbreekt = std::get<Ontbreekt>(uitkomst);
    const QString tekst = QStringLiteral("geen AAC-encoder: ") + ontbreekt.wat;
    if (tekst != gemeld) {
        gemeld = tekst;
        print(QStringLiteral("[opname] FFmpeg niet te laden:"), ontbreekt.wat,
              QStringLiteral("(%1)").arg(ontsnapt(ontbreekt.systeem)));
    }
    return tekst;
}

QString ffmpegTekst(int fout)
{
    // FFmpeg's own codes lie far below the system's error numbers; its texts
    // for them are English.
    if (fout < 0 && fout > -4096)
        return bestandsReden(-fout);
    return QStringLiteral("de AAC-encoder gaf fout %1").arg(fout);
}

// AAC in fragmented MP4: the header goes out first and every fragment (about
// a second) is complete on disk before the next begins, so a file cut off by
// a crash or a kill plays up to its last fragment. The muxer writes into
// memory and each fragment goes to the file whole or not at all: one that
// fails (a full disk) is cut off again, and the file goes on with the next.
// The fragments place themselves (their own offsets and times), so a missing
// one is a gap, not damage.
class FfmpegAacBestand final : public AacBestand {
public:
    FfmpegAacBestand(const Ffmpeg& av, int fd) : av(av), m_fd(fd)
    {
        // A pipe, a terminal or a device has nothing to sync (fdatasync says EINVAL).
        struct stat info {};
        m_synchroon = ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
    }

    ~FfmpegAacBestand() override { ruimOp(); }

    // Nothing or the reason it failed; on failure the caller drops the object.
    std::optional<QString> open(const AacSchrijver::Instellingen& instellingen)
    {
        const AVCodec* codec = av.avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return QStringLiteral("geen AAC-encoder");
        m_codec = av.avcodec_alloc_context3(codec);
        if (av.avformat_alloc_output_context2(&m_uit, nullptr, "ipod", nullptr) < 0 || !m_codec)
            return ffmpegTekst(AVERROR(ENOMEM));

        m_codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_codec->sample_rate = instellingen.rate;
        m_codec->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        m_codec->bit_rate = instellingen.bitrate;
        m_codec->time_base = AVRational{1, instellingen.rate};
        if (m_uit->oformat->flags & AVFMT_GLOBALHEADER)
            m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The default search overshoots badly for the first fifth of a
        // second (a 0.5 tone peaked at 0.8); the constant-quantiser one does
        // not, holds the bit rate as well and costs less.
        AVDictionary* codecOpties = nullptr;
        av.av_dict_set(&codecOpties, "aac_coder", "fast", 0);
        const int geopend = av.avcodec_open2(m_codec, codec, &codecOpties);
        av.av_dict_free(&codecOpties);
        if (geopend < 0)
            return ffmpegTekst(geopend);

        m_stroom = av.avformat_new_stream(m_uit, nullptr);
        m_frame = av.av_frame_alloc();
        m_pakket = av.av_packet_alloc();
        if (!m_stroom || !m_frame || !m_pakket)
            return ffmpegTekst(AVERROR(ENOMEM));
        if (const int fout = av.avcodec_parameters_from_context(m_stroom->codecpar, m_codec); fout < 0)
            return ffmpegTekst(fout);
        m_stroom->time_base = m_codec->time_base;

        m_frame->format = m_codec->sample_fmt;
        m_frame->sample_rate = m_codec->sample_rate;
        m_frame->nb_samples = m_codec->frame_size;
        if (const int fout = av.av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout); fout < 0)
            return ffmpegTekst(fout);
        if (const int fout = av.av_frame_get_buffer(m_frame, 0); fout < 0)
            return ffmpegTekst(fout);

        constexpr int buffer = 64 * 1024;
        auto* geheugen = static_cast<unsigned char*>(av.av_malloc(buffer));
        m_io = geheugen
            ? av.avio_alloc_context(geheugen, buffer, 1, this, nullptr, &FfmpegAacBestand::verzamel, nullptr)
            : nullptr;
        if (!m_io) {
            av.av_free(geheugen);
            return ffmpegTekst(AVERROR(ENOMEM));
        }
        m_uit->pb = m_io;
        m_uit->flags |= AVFMT_FLAG_CUSTOM_IO;

        AVDictionary* opties = nullptr;
        av.av_dict_set(&opties, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
        av.av_dict_set(&opties, "frag_duration", "1000000", 0);
        const int fout = av.avformat_write_header(m_uit, &opties);
        av.av_dict_free(&opties);
        if (fout < 0)
            return ffmpegTekst(fout);
        av.avio_flush(m_io);
        return legVast(0);
    }

    std::optional<QString> schrijf(const float* links, const float* rechts, qsizetype n) override
    {
        if (!m_uit || m_gesloten)
            return ffmpegTekst(AVERROR(EINVAL));
        for (qsizetype i = 0; i < n; ++i) {
            const float versterking = m_ingefaded < faden ? float(++m_ingefaded) / faden : 1.0f;
            m_links.push_back(links[i] * versterking);
            m_rechts.push_back(rechts[i] * versterking);
        }
        // The last few samples wait: they may be the end, which fades out.
        while (qsizetype(m_links.size()) >= m_codec->frame_size + faden) {
            if (auto fout = codeerFrame(m_codec->frame_size))
                return fout;
        }
        return std::nullopt;
    }

    std::optional<QString> sluit() override
    {
        if (!m_uit || m_gesloten)
            return ffmpegTekst(AVERROR(EINVAL));
        m_gesloten = true;
        const qsizetype staart = std::min(qsizetype(m_links.size()), qsizetype(faden));
        for (qsizetype i = 0; i < staart; ++i) {
            const float versterking = float(staart - i - 1) / float(staart);
            m_links[m_links.size() - size_t(staart - i)] *= versterking;
            m_rechts[m_rechts.size() - size_t(staart - i)] *= versterking;
        }
        // The encoder takes a short last frame.
        while (!m_links.empty()) {
            if (auto fout = codeerFrame(std::min(qsizetype(m_links.size()), qsizetype(m_codec->frame_size))))
                return fout;
        }
        if (auto fout = codeer(nullptr))
            return fout;
        if (const int fout = av.av_write_trailer(m_uit); fout < 0)
            return ffmpegTekst(fout);
        av.avio_flush(m_io);
        if (auto fout = legVast(m_inMuxer - std::exchange(m_vastgelegd, m_inMuxer)))
            return fout;
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            return bestandsReden(errno);
        return std::nullopt;
    }

    qint64 verloren() const override { return m_verloren; }

private:
    // A recording starts and ends in the middle of a sound; cut off hard, the
    // encoder rings there (a 0.25 tone peaked at 0.3). 10 ms fades remove it.
    static constexpr int faden = 480;

    std::optional<QString> codeerFrame(qsizetype aantal)
    {
        if (const int fout = av.av_frame_make_writable(m_frame); fout < 0)
            return ffmpegTekst(fout);
        m_frame->nb_samples = int(aantal);
        std::copy_n(m_links.begin(), aantal, reinterpret_cast<float*>(m_frame->data[0]));
        std::copy_n(m_rechts.begin(), aantal, reinterpret_cast<float*>(m_frame->data[1]));
        m_links.erase(m_links.begin(), m_links.begin() + aantal);
        m_rechts.erase(m_rechts.begin(), m_rechts.begin() + aantal);
        m_frame->pts = m_pts;
        m_pts += aantal;
        return codeer(m_frame);
    }

    // Sends a frame (nothing: the end) and writes every packet that comes out.
    std::optional<QString> codeer(AVFrame* frame)
    {
        if (const int fout = av.avcodec_send_frame(m_codec, frame); fout < 0)
            return ffmpegTekst(fout);
        for (;;) {
            const int ontvangen = av.avcodec_receive_packet(m_codec, m_pakket);
            if (ontvangen == AVERROR(EAGAIN) || ontvangen == AVERROR_EOF)
                break;
            if (ontvangen < 0)
                return ffmpegTekst(ontvangen);
            // In frames: the codec counts in samples.
            const int64_t voor = std::exchange(m_inMuxer, m_inMuxer + m_pakket->duration);
            av.av_packet_rescale_ts(m_pakket, m_codec->time_base, m_stroom->time_base);
            m_pakket->stream_index = m_stroom->index;
            if (const int fout = av.av_interleaved_write_frame(m_uit, m_pakket); fout < 0)
                return ffmpegTekst(fout);
            // A fragment comes out when the packet after its last one arrives.
            av.avio_flush(m_io);
            if (!m_wacht.empty()) {
                if (auto fout = legVast(voor - std::exchange(m_vastgelegd, voor)))
                    return fout;
            }
        }
        return std::nullopt;
    }

    // What the muxer made since the last time goes to disk and is synced, so
    // that a power cut keeps it too; or none of it does.
    std::optional<QString> legVast(qint64 frames)
    {
        const std::vector<uint8_t> stuk = std::exchange(m_wacht, {});
        int fout =
            schrijfAlles(m_fd,
                         QByteArray::fromRawData(reinterpret_cast<const char*>(stuk.data()), qsizetype(stuk.size())))
                .value_or(0);
        if (fout == 0 && !stuk.empty() && m_synchroon && ::fdatasync(m_fd) != 0)
            fout = errno;
        if (fout == 0) {
            m_eind += off_t(stuk.size());
            return std::nullopt;
        }
        // Back to the end of the last whole fragment, for the next one.
        // Shrinking needs no room, so this holds on a full disk too.
        (void)!::ftruncate(m_fd, m_eind);
        ::lseek(m_fd, m_eind, SEEK_SET);
        m_verloren += frames;
        if (!m_gatGemeld) {
            m_gatGemeld = true;
            // Its index of the fragments would point past the gap.
            av.av_opt_set(m_uit->priv_data, "movflags", "+skip_trailer", 0);
        }
        return bestandsReden(fout);
    }

    static int verzamel(void* bestand, uint8_t* data, int lengte)
    {
        auto* self = static_cast<FfmpegAacBestand*>(bestand);
        self->m_wacht.insert(self->m_wacht.end(), data, data + lengte);
        return lengte;
    }

    void ruimOp()
    {
        if (m_io) {
            av.av_freep(&m_io->buffer);
            av.avio_context_free(&m_io);
        }
        if (m_uit) {
            m_uit->pb = nullptr;
            av.avformat_free_context(m_uit);
            m_uit = nullptr;
        }
        av.avcodec_free_context(&m_codec);
        av.av_frame_free(&m_frame);
        av.av_packet_free(&m_pakket);
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

    const Ffmpeg& av;
    int m_fd = -1;
    // A regular file; what else it may be has nothing to sync.
    bool m_synchroon = true;
    // Where the last whole fragment ends.
    off_t m_eind = 0;
    bool m_gatGemeld = false;
    std::vector<uint8_t> m_wacht;
    // Frames in packets handed to the muxer, those in fragments dealt with,
    // and those of fragments that failed.
    int64_t m_inMuxer = 0;
    int64_t m_vastgelegd = 0;
    qint64 m_verloren = 0;
    bool m_gesloten = false;
    AVFormatContext* m_uit = nullptr;
    AVIOContext* m_io = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stroom = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_pakket = nullptr;
    int64_t m_pts = 0;
    int m_ingefaded = 0;
    // Samples waiting for a whole encoder frame, and the last ones held back.
    std::vector<float> m_links, m_rechts;
};

class FfmpegAacSchrijver final : public AacSchrijver {
public:
    Geopend open(const QString& pad, const Instellingen& instellingen) override
    {
        const auto geladen = ffmpeg();
        if (const auto* reden = std::get_if<QString>(&geladen))
            return *reden;
        const Ffmpeg* av = std::get<const Ffmpeg*>(geladen);
        const QByteArray naam = QFile::encodeName(pad);
        const int vlaggen =
            O_WRONLY | O_CREAT | O_CLOEXEC | (instellingen.bestaand == Bestaand::vervangen ? O_TRUNC : O_EXCL);
        // Callers' voices: for the user alone. A FIFO nobody reads says so at once.
        const int fd = openZonderWachten(naam.constData(), vlaggen, 0600);
        if (fd < 0)
            return bestandsReden(errno);
        auto bestand = std::make_unique<FfmpegAacBestand>(*av, fd);
        if (auto fout = bestand->open(instellingen)) {
            bestand.reset();
            // Only what this call created goes; a replaced file stays, emptied.
            if (instellingen.bestaand == Bestaand::laten)
                ::unlink(naam.constData());
            return *fout;
        }
        return std::unique_ptr<AacBestand>(std::move(bestand));
    }
};

} // namespace

AacSchrijver& AacSchrijver::systeem()
{
    static FfmpegAacSchrijver schrijver;
    return schrijver;
}
