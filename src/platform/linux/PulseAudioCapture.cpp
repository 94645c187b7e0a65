#include "platform/AudioCapture.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <poll.h>

namespace {

using Tijd = std::chrono::steady_clock;
// The longest the caller's thread waits for the sound server, per call.
constexpr auto wachtLimiet = std::chrono::seconds(2);
// Small reads keep the two sides close together and the lag rule meaningful.
constexpr int leesMs = 20;
// How often a session whose server went away tries to reach it again.
constexpr auto opnieuwNa = std::chrono::milliseconds(250);
// Below this share of its level (-60 dB) an app's stream cannot be brought
// back: what comes through is rounding noise.
constexpr double minsteVersterking = 0.001;
// While recording, the connection's thread rests this long between reads: the
// server sends a piece every few milliseconds (a 20 ms player on a null sink:
// 200 a second per stream), and reading the pieces of 20 ms in one go cost a
// third less than waking for each.
constexpr auto rustTussen = std::chrono::milliseconds(20);

// The thread of one connection, with the lock its callbacks run under: the
// threaded main loop of libpulse, plus a rest between wake-ups, which that
// loop has no hook for.
class Lus {
public:
    Lus() : m_lus(pa_mainloop_new()) { pa_mainloop_set_poll_func(m_lus, &Lus::peil, this); }
    ~Lus()
    {
        stop();
        pa_mainloop_free(m_lus);
    }
    Lus(const Lus&) = delete;
    Lus& operator=(const Lus&) = delete;

    pa_mainloop_api* api() { return pa_mainloop_get_api(m_lus); }

    void start()
    {
        m_draad = std::thread([this] {
            std::lock_guard slot(m_slot);
            int uitkomst = 0;
            pa_mainloop_run(m_lus, &uitkomst);
        });
    }
    // Joins the thread: no callback runs after it. Not under the lock.
    void stop()
    {
        if (!m_draad.joinable())
            return;
        {
            std::lock_guard slot(m_slot);
            pa_mainloop_quit(m_lus, 0);
        }
        m_draad.join();
    }

    void sluit() { m_slot.lock(); }
    void open() { m_slot.unlock(); }
    // Under the lock: gives it up until signaal() or the time is up.
    void wacht(Tijd::time_point tot) { m_gewekt.wait_until(m_slot, tot); }
    void signaal() { m_gewekt.notify_all(); }
    // Under the lock.
    void rust(bool aan) { m_rust = aan; }

private:
    // The loop's poll, with the lock given up meanwhile. libpulse reads one
    // piece per wake-up, so it rests only once a poll found nothing waiting:
    // then everything that came in has been read.
    static int peil(struct pollfd* fds, unsigned long aantal, int ms, void* zelf)
    {
        auto* lus = static_cast<Lus*>(zelf);
        const bool rust = lus->m_rust && lus->m_bijgewerkt;
        lus->m_slot.unlock();
        if (rust && ms != 0) {
            auto slaap = rustTussen;
            if (ms > 0)
                slaap = std::min(slaap, std::chrono::milliseconds(ms));
            std::this_thread::sleep_for(slaap);
            if (ms > 0)
                ms -= int(slaap.count());
        }
        const int uitkomst = ::poll(fds, nfds_t(aantal), 0);
        lus->m_bijgewerkt = uitkomst == 0;
        const int gewacht = uitkomst == 0 && ms != 0 ? ::poll(fds, nfds_t(aantal), ms) : uitkomst;
        lus->m_slot.lock();
        return gewacht;
    }

    pa_mainloop* m_lus;
    std::thread m_draad;
    std::mutex m_slot;
    std::condition_variable_any m_gewekt;
    bool m_rust = false;
    bool m_bijgewerkt = false;
};

void wek(void* lus) { static_cast<Lus*>(lus)->signaal(); }

// The lock of a connection's thread, held while the caller talks to the server.
class Slot {
public:
    explicit Slot(Lus& lus) : m_lus(lus) { m_lus.sluit(); }
    ~Slot() { m_lus.open(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

private:
    Lus& m_lus;
};

// One connection to the server, with the thread its callbacks run on.
class Verbinding {
public:
    using Gemaakt = std::variant<std::unique_ptr<Verbinding>, int>;

    static Gemaakt maak(Tijd::time_point tot)
    {
        auto v = std::unique_ptr<Verbinding>(new Verbinding);
        pa_proplist* eigenschappen = pa_proplist_new();
        pa_proplist_sets(eigenschappen, PA_PROP_APPLICATION_NAME, "Velmor Call");
        pa_proplist_sets(eigenschappen, PA_PROP_APPLICATION_ID, "nl.velmor.call");
        v->context = pa_context_new_with_proplist(v->lus.api(), "Velmor Call", eigenschappen);
        pa_proplist_free(eigenschappen);
        if (!v->context)
            return PA_ERR_INTERNAL;
        pa_context_set_state_callback(
            v->context, [](pa_context*, void* lus) { wek(lus); }, &v->lus);
        v->lus.start();

        Slot slot(v->lus);
        if (pa_context_connect(v->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return pa_context_errno(v->context);
        const bool klaar = v->wacht(
            [&] {
                const auto staat = pa_context_get_state(v->context);
                return staat == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(staat);
            },
            tot);
        if (!klaar)
            return PA_ERR_TIMEOUT;
        if (pa_context_get_state(v->context) != PA_CONTEXT_READY)
            return pa_context_errno(v->context);
        return v;
    }

    ~Verbinding()
    {
        if (context) {
            Slot slot(lus);
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
        }
        lus.stop();
        if (context)
            pa_context_unref(context);
    }

    // Under the lock: waits until `klaar` holds (true) or the time is up.
    bool wacht(const std::function<bool()>& klaar, Tijd::time_point tot)
    {
        while (!klaar()) {
            if (Tijd::now() >= tot)
                return false;
            lus.wacht(tot);
        }
        return true;
    }

    bool isGoed() const { return pa_context_get_state(context) == PA_CONTEXT_READY; }

    Lus lus;
    pa_context* context = nullptr;

private:
    Verbinding() = default;
};

qint32 procesId(const pa_proplist* eigenschappen)
{
    const char* tekst = eigenschappen ? pa_proplist_gets(eigenschappen, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
    bool ok = false;
    const qint32 pid = tekst ? QByteArray(tekst).toInt(&ok) : 0;
    return ok ? pid : 0;
}

QString programmaVan(qint32 pid)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char pad[4096] = {};
    const ssize_t lengte = ::readlink(link.constData(), pad, sizeof pad - 1);
    return lengte > 0 ? QString::fromUtf8(pad, qsizetype(lengte)) : QString();
}

// The mean of a volume's channels as a factor on the samples.
double lineair(const pa_cvolume& volume)
{
    if (volume.channels == 0)
        return 1.0;
    double som = 0;
    for (unsigned k = 0; k < volume.channels; ++k)
        som += pa_sw_volume_to_linear(volume.values[k]);
    return som / volume.channels;
}

template <typename T, typename Veld>
const T* zoek(const std::vector<T>& lijst, Veld T::*veld, const Veld& waarde)
{
    const auto plek = std::find_if(lijst.begin(), lijst.end(), [&](const T& x) { return x.*veld == waarde; });
    return plek == lijst.end() ? nullptr : &*plek;
}

// What the server holds, as far as one question needs it. The answers arrive
// on the connection's thread; `klaar` runs there once the last one is in.
class Stand {
public:
    enum Deel : unsigned {
        server = 1,
        clients = 2,
        sinks = 4,
        sinkInputs = 8,
        bronnen = 16,
        bronOutputs = 32,
    };

    struct Client {
        uint32_t index;
        qint32 pid;
    };
    struct Sink {
        uint32_t index;
        QByteArray naam;
        int kanalen;
        QByteArray monitor;
        // With flat volumes a stream's own volume is relative to the sink's.
        bool vlak;
        double volume;
    };
    struct SinkInput {
        uint32_t index, client, sink;
        double volume;
        bool gedempt;
    };
    struct Bron {
        uint32_t index;
        QByteArray naam;
        QString beschrijving;
        int kanalen;
        bool isMonitor;
    };
    struct BronOutput {
        uint32_t client, bron;
    };

    std::vector<Client> clientLijst;
    std::vector<Sink> sinkLijst;
    std::vector<SinkInput> sinkInputLijst;
    std::vector<Bron> bronLijst;
    std::vector<BronOutput> bronOutputLijst;
    QByteArray standaardBron, standaardSink;
    bool mislukt = false;

    Stand() = default;
    Stand(const Stand&) = delete;
    Stand& operator=(const Stand&) = delete;
    ~Stand() { annuleer(); }

    // Under the lock.
    void vraag(pa_context* context, unsigned delen, std::function<void()> klaar)
    {
        m_klaar = std::move(klaar);
        auto neem = [&](pa_operation* op) {
            if (!op) {
                mislukt = true;
                return;
            }
            m_operaties.push_back(op);
            ++m_open;
        };
        if (delen & server)
            neem(pa_context_get_server_info(context, &Stand::opServer, this));
        if (delen & clients)
            neem(pa_context_get_client_info_list(context, &Stand::opClient, this));
        if (delen & sinks)
            neem(pa_context_get_sink_info_list(context, &Stand::opSink, this));
        if (delen & sinkInputs)
            neem(pa_context_get_sink_input_info_list(context, &Stand::opSinkInput, this));
        if (delen & bronnen)
            neem(pa_context_get_source_info_list(context, &Stand::opBron, this));
        if (delen & bronOutputs)
            neem(pa_context_get_source_output_info_list(context, &Stand::opBronOutput, this));
        if (m_open == 0 && m_klaar)
            m_klaar();
    }

    bool isKlaar() const { return m_open == 0; }

    // Under the lock: no answer reaches this object any more.
    void annuleer()
    {
        for (pa_operation* op : m_operaties) {
            pa_operation_cancel(op);
            pa_operation_unref(op);
        }
        m_operaties.clear();
    }

    // Answers the question in `delen` on the caller's thread, within the time.
    static std::unique_ptr<Stand> haal(Verbinding& verbinding, unsigned delen, Tijd::time_point tot)
    {
        auto stand = std::make_unique<Stand>();
        Slot slot(verbinding.lus);
        stand->vraag(verbinding.context, delen, [lus = &verbinding.lus] { wek(lus); });
        const bool klaar = verbinding.wacht([&] { return stand->isKlaar() || !verbinding.isGoed(); }, tot);
        stand->annuleer();
        if (!klaar || !stand->isKlaar() || stand->mislukt)
            return nullptr;
        return stand;
    }

    std::optional<qint32> pidVan(uint32_t client) const
    {
        const Client* c = zoek(clientLijst, &Client::index, client);
        return c && c->pid > 0 ? std::optional(c->pid) : std::nullopt;
    }
    const Sink* sink(uint32_t index) const { return zoek(sinkLijst, &Sink::index, index); }
    const Sink* sink(const QByteArray& naam) const { return zoek(sinkLijst, &Sink::naam, naam); }
    const Bron* bron(uint32_t index) const { return zoek(bronLijst, &Bron::index, index); }
    const Bron* bron(const QByteArray& naam) const { return zoek(bronLijst, &Bron::naam, naam); }

private:
    void eenKlaar(int eol)
    {
        if (eol < 0)
            mislukt = true;
        if (--m_open == 0 && m_klaar)
            m_klaar();
    }

    static void opServer(pa_context*, const pa_server_info* info, void* zelf)
    {
        auto* stand = static_cast<Stand*>(zelf);
        if (info) {
            stand->standaardBron = info->default_source_name;
            stand->standaardSink = info->default_sink_name;
        }
        stand->eenKlaar(info ? 1 : -1);
    }
    static void opClient(pa_context*, const pa_client_info* info, int eol, void* zelf)
    {
        auto* stand = static_cast<Stand*>(zelf);
        if (eol)
            return stand->eenKlaar(eol);
        stand->clientLijst.push_back({info->index, procesId(info->proplist)});
    }
    static void opSink(pa_context*, const pa_sink_info* info, int eol, void* zelf)
    {
        auto* stand = static_cast<Stand*>(zelf);
        if (eol)
            return stand->eenKlaar(eol);
        stand->sinkLijst.push_back({info->index, QByteArray(info->name), info->sample_spec.channels,
                                    QByteArray(info->monitor_source_name), (info->flags & PA_SINK_FLAT_VOLUME) != 0,
                                    lineair(info->volume)});
    }
    static void opSinkInput(pa_context*, const pa_sink_input_info* info, int eol, void* zelf)
    {
        auto* stand = static_cast<Stand*>(zelf);
        if (eol)
            return stand->eenKlaar(eol);
        stand->sinkInputLijst.push_back(
            {info->index, info->client, info->sink, info->has_volume ? lineair(info->volume) : 1.0, info->mute != 0});
    }
    static void opBron(pa_context*, const pa_source_info* info, int eol, void* zelf)
    {
        auto* stand = static_cast<Stand*>(zelf);
        if (eol)
            return stand->eenKlaar(eol);
        stand->bronLijst.push_back({info->index, QByteArray(info->name), QString::fromUtf8(info->description),
                                    info->sample_spec.channels, info->monitor_of_sink != PA_INVALID_INDEX});
    }
    static void opBronOutput(pa_context*, const pa_source_output_info* info, int eol, void* zelf)
    {
        auto* stand = static_cast<Stand*>(zelf);
        if (eol)
            return stand->eenKlaar(eol);
        stand->bronOutputLijst.push_back({info->client, info->source});
    }

    std::function<void()> m_klaar;
    std::vector<pa_operation*> m_operaties;
    int m_open = 0;
};

bool isMicrofoon(const Stand::Bron& bron) { return !bron.isMonitor && bron.kanalen > 0; }

pa_buffer_attr leesBuffer(const pa_sample_spec& spec)
{
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(pa_usec_to_bytes(pa_usec_t(leesMs) * 1000, &spec));
    return attr;
}

class PulseSessie final : public AudioCapture::Sessie {
public:
    using Kant = AudioCapture::Kant;

    PulseSessie(std::unique_ptr<Verbinding> verbinding, const AudioCapture::Vraag& vraag,
                std::optional<AudioCapture::Microfoon> microfoon, QList<int> kanalen)
        : m_verbinding(std::move(verbinding)), m_pids(vraag.pids), m_rate(vraag.rate),
          m_klok(vraag.klok ? *vraag.klok : Klok::systeem()), m_microfoon(std::move(microfoon)),
          m_kanalen(std::move(kanalen))
    {}

    ~PulseSessie() override { stop(); }

    // Before start: the microphone's stream, not yet connected. Nothing or the
    // server's error number.
    std::optional<int> maakMicrofoonStroom()
    {
        Slot slot(m_verbinding->lus);
        return nieuweMicrofoonStroom();
    }

    std::optional<AudioCapture::Microfoon> microfoon() const override { return m_microfoon; }
    QList<int> kanalen() const override { return m_kanalen; }

    std::optional<AudioCapture::Fout> start(AudioCapture::Ontvanger ontvanger) override
    {
        const auto tot = Tijd::now() + wachtLimiet;
        auto fout = [](int status) { return AudioCapture::Fout{AudioCapture::Stap::starten, status}; };
        if (!m_verbinding || m_gestart)
            return fout(PA_ERR_BADSTATE);
        m_gestart = true;
        pa_context* context = m_verbinding->context;
        Slot slot(m_verbinding->lus);
        m_ontvanger = std::move(ontvanger);
        if (const auto status = verbindStromen())
            return fout(*status);

        const bool klaar = m_verbinding->wacht(
            [&] {
                if (!m_verbinding->isGoed())
                    return true;
                if (m_micStroom && pa_stream_get_state(m_micStroom->s) == PA_STREAM_CREATING)
                    return false;
                if (!m_eersteRondeKlaar)
                    return false;
                return std::none_of(m_stromen.begin(), m_stromen.end(), [](const auto& stroom) {
                    return pa_stream_get_state(stroom->s) == PA_STREAM_CREATING;
                });
            },
            tot);
        if (!m_verbinding->isGoed())
            return fout(pa_context_errno(context));
        if (!klaar)
            return fout(PA_ERR_TIMEOUT);
        if (m_micStroom && pa_stream_get_state(m_micStroom->s) != PA_STREAM_READY)
            return fout(pa_context_errno(context));
        m_verbinding->lus.rust(true);
        m_loopt = true;
        m_bewaker = std::thread([this] { bewaak(); });
        return std::nullopt;
    }

    void stop() override
    {
        {
            std::lock_guard slot(m_wisselSlot);
            m_stoppen = true;
        }
        m_bewakerWek.notify_all();
        if (m_bewaker.joinable())
            m_bewaker.join();
        // The connection's thread is gone after this; only then the receiver.
        laatVerbindingLos();
        m_ontvanger = nullptr;
    }

private:
    struct Stroom {
        PulseSessie* sessie = nullptr;
        pa_stream* s = nullptr;
        int nummer = 0;
        Kant kant = Kant::app;
        uint32_t sinkInput = PA_INVALID_INDEX;
        bool begonnen = false;
        bool dood = false;
        // What undoes the stream's own volume, and whether it is muted.
        float herstel = 1;
        bool gedempt = false;
    };

    qint64 nu() const { return m_klok.monotoon(); }

    // Under the lock.
    std::optional<int> nieuweMicrofoonStroom()
    {
        if (!m_microfoon)
            return std::nullopt;
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(m_rate), uint8_t(m_microfoon->kanalen)};
        pa_stream* s = pa_stream_new(m_verbinding->context, "microfoon", &spec, nullptr);
        if (!s)
            return pa_context_errno(m_verbinding->context);
        m_micStroom = neemStroom(s, Kant::microfoon, PA_INVALID_INDEX);
        return std::nullopt;
    }

    // Under the lock, with the microphone's stream made: follows the server
    // and starts reading. Nothing or the server's error number.
    std::optional<int> verbindStromen()
    {
        pa_context* context = m_verbinding->context;
        pa_context_set_state_callback(context, &PulseSessie::opContext, this);
        // Streams of these processes that start later are picked up too.
        pa_context_set_subscribe_callback(context, &PulseSessie::opGebeurtenis, this);
        if (pa_operation* op = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))
            pa_operation_unref(op);
        else
            return pa_context_errno(context);
        if (m_micStroom) {
            const pa_buffer_attr attr = leesBuffer(*pa_stream_get_sample_spec(m_micStroom->s));
            if (pa_stream_connect_record(m_micStroom->s, m_microfoon->naam.toUtf8().constData(), &attr,
                                         PA_STREAM_ADJUST_LATENCY)
                < 0)
                return pa_context_errno(context);
        }
        planRonde();
        return std::nullopt;
    }

    // Everything of the connection goes; no callback of it runs afterwards.
    void laatVerbindingLos()
    {
        if (m_verbinding) {
            Slot slot(m_verbinding->lus);
            if (m_ronde)
                m_ronde->annuleer();
            if (m_vorigeRonde)
                m_vorigeRonde->annuleer();
            pa_context_set_subscribe_callback(m_verbinding->context, nullptr, nullptr);
            pa_context_set_state_callback(m_verbinding->context, nullptr, nullptr);
            for (auto& stroom : m_stromen)
                laatLos(*stroom);
            m_stromen.clear();
            m_micStroom = nullptr;
        }
        m_verbinding.reset();
        m_ronde.reset();
        m_vorigeRonde.reset();
        m_rondeBezig = m_nogEenRonde = false;
    }

    // Its own thread: while the session runs, a server that went away is
    // reached again, and the streams are picked up where the server left
    // them.
    void bewaak()
    {
        std::unique_lock slot(m_wisselSlot);
        for (;;) {
            m_bewakerWek.wait(slot, [this] { return m_stoppen || m_kapot; });
            if (m_stoppen)
                return;
            m_kapot = false;
            slot.unlock();
            laatVerbindingLos();
            std::unique_ptr<Verbinding> nieuw;
            while (!nieuw) {
                slot.lock();
                if (m_bewakerWek.wait_for(slot, opnieuwNa, [this] { return m_stoppen; }))
                    return;
                slot.unlock();
                auto gemaakt = Verbinding::maak(Tijd::now() + wachtLimiet);
                if (auto* v = std::get_if<std::unique_ptr<Verbinding>>(&gemaakt))
                    nieuw = std::move(*v);
            }
            {
                Slot lus(nieuw->lus);
                m_verbinding = std::move(nieuw);
                m_weg = false;
                lever(AudioCapture::Hersteld{nu()});
                // A microphone that is not there now leaves the left side silent.
                nieuweMicrofoonStroom();
                if (!verbindStromen())
                    m_verbinding->lus.rust(true);
            }
            slot.lock();
        }
    }

    Stroom* neemStroom(pa_stream* s, Kant kant, uint32_t sinkInput)
    {
        auto stroom = std::make_unique<Stroom>();
        stroom->sessie = this;
        stroom->s = s;
        stroom->nummer = ++m_laatsteNummer;
        stroom->kant = kant;
        stroom->sinkInput = sinkInput;
        pa_stream_set_state_callback(s, &PulseSessie::opStaat, stroom.get());
        pa_stream_set_read_callback(s, &PulseSessie::opData, stroom.get());
        m_stromen.push_back(std::move(stroom));
        return m_stromen.back().get();
    }

    static void laatLos(Stroom& stroom)
    {
        pa_stream_set_state_callback(stroom.s, nullptr, nullptr);
        pa_stream_set_read_callback(stroom.s, nullptr, nullptr);
        if (pa_stream_get_state(stroom.s) != PA_STREAM_UNCONNECTED)
            pa_stream_disconnect(stroom.s);
        pa_stream_unref(stroom.s);
    }

    void lever(AudioCapture::Levering levering)
    {
        if (m_ontvanger)
            m_ontvanger(std::move(levering));
    }

    // The server went away: before the streams hear of it.
    static void opContext(pa_context* context, void* zelf)
    {
        auto* sessie = static_cast<PulseSessie*>(zelf);
        wek(&sessie->m_verbinding->lus);
        if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || !sessie->m_loopt || sessie->m_weg)
            return;
        sessie->m_weg = true;
        for (auto& stroom : sessie->m_stromen) {
            if (!std::exchange(stroom->dood, true) && stroom->begonnen)
                sessie->lever(AudioCapture::StroomEindigt{stroom->nummer});
        }
        sessie->lever(AudioCapture::Onderbroken{sessie->nu()});
        {
            std::lock_guard slot(sessie->m_wisselSlot);
            sessie->m_kapot = true;
        }
        sessie->m_bewakerWek.notify_all();
    }

    static void opStaat(pa_stream* s, void* zelf)
    {
        auto* stroom = static_cast<Stroom*>(zelf);
        PulseSessie* sessie = stroom->sessie;
        const auto staat = pa_stream_get_state(s);
        if ((staat == PA_STREAM_FAILED || staat == PA_STREAM_TERMINATED) && !stroom->dood) {
            // The app's stream ended or moved ("Entity killed"): its side goes
            // on in silence until the app plays again.
            stroom->dood = true;
            if (stroom->begonnen)
                sessie->lever(AudioCapture::StroomEindigt{stroom->nummer});
            if (stroom->kant == Kant::app)
                sessie->planRonde();
        }
        wek(&sessie->m_verbinding->lus);
    }

    static void opData(pa_stream* s, size_t, void* zelf)
    {
        auto* stroom = static_cast<Stroom*>(zelf);
        const pa_sample_spec* spec = pa_stream_get_sample_spec(s);
        const int kanalen = spec->channels;
        PulseSessie* sessie = stroom->sessie;
        const void* data = nullptr;
        size_t lengte = 0;
        while (pa_stream_peek(s, &data, &lengte) == 0 && lengte > 0) {
            // A stream begins with its first samples, which were taken the
            // length of this piece ago: a fresh sink may take a second or
            // more after the stream is ready before it delivers.
            if (!stroom->begonnen) {
                stroom->begonnen = true;
                const auto duur = qint64(pa_bytes_to_usec(lengte, spec) / 1000);
                sessie->lever(AudioCapture::StroomBegint{stroom->nummer, stroom->kant, sessie->nu() - duur});
                if (stroom->gedempt)
                    sessie->lever(AudioCapture::Gedempt{stroom->nummer, true});
            }
            // A hole in the stream counts as silence of its length.
            QByteArray bytes = data ? QByteArray(static_cast<const char*>(data), qsizetype(lengte))
                                    : QByteArray(qsizetype(lengte), '\0');
            if (data && stroom->herstel != 1.0f) {
                auto* samples = reinterpret_cast<float*>(bytes.data());
                for (qsizetype i = 0; i < bytes.size() / qsizetype(sizeof(float)); ++i)
                    samples[i] *= stroom->herstel;
            }
            sessie->lever(AudioCapture::Buffer{stroom->nummer, kanalen, std::move(bytes)});
            pa_stream_drop(s);
        }
    }

    static void opGebeurtenis(pa_context*, pa_subscription_event_type_t soort, uint32_t, void* zelf)
    {
        if ((soort & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK_INPUT)
            static_cast<PulseSessie*>(zelf)->planRonde();
    }

    // One look at the processes' streams at a time; what changes meanwhile
    // is looked at again after it.
    void planRonde()
    {
        if (m_rondeBezig) {
            m_nogEenRonde = true;
            return;
        }
        m_rondeBezig = true;
        // The previous round has answered, but this may run from its last
        // callback: it goes one round later.
        m_vorigeRonde = std::move(m_ronde);
        m_ronde = std::make_unique<Stand>();
        m_ronde->vraag(m_verbinding->context, Stand::clients | Stand::sinks | Stand::sinkInputs,
                       [this] { rondeKlaar(); });
    }

    void rondeKlaar()
    {
        // Streams that ended have called their last callback by now.
        for (auto it = m_stromen.begin(); it != m_stromen.end();) {
            if ((*it)->dood && (*it)->kant == Kant::app) {
                laatLos(**it);
                it = m_stromen.erase(it);
            } else {
                ++it;
            }
        }
        if (!m_ronde->mislukt) {
            for (const auto& input : m_ronde->sinkInputLijst) {
                const auto pid = m_ronde->pidVan(input.client);
                if (!pid || !m_pids.contains(*pid))
                    continue;
                const auto gevolgd = std::find_if(m_stromen.begin(), m_stromen.end(), [&](const auto& stroom) {
                    return stroom->sinkInput == input.index && !stroom->dood;
                });
                if (gevolgd == m_stromen.end())
                    volg(input);
                else
                    stelNiveau(**gevolgd, input);
            }
        }
        m_rondeBezig = false;
        m_eersteRondeKlaar = true;
        wek(&m_verbinding->lus);
        if (std::exchange(m_nogEenRonde, false))
            planRonde();
    }

    // The factor that brings the stream back to the app's own level: the
    // server scales what a stream's monitor hears by the stream's volume
    // (relative to the sink's under flat volumes).
    void stelNiveau(Stroom& stroom, const Stand::SinkInput& input)
    {
        double versterking = input.volume;
        const Stand::Sink* sink = m_ronde->sink(input.sink);
        if (sink && sink->vlak && sink->volume > 0)
            versterking /= sink->volume;
        const bool gedempt = input.gedempt || versterking < minsteVersterking;
        stroom.herstel = gedempt ? 1.0f : float(1.0 / versterking);
        if (gedempt != std::exchange(stroom.gedempt, gedempt) && stroom.begonnen)
            lever(AudioCapture::Gedempt{stroom.nummer, gedempt});
    }

    // Records what one of the processes' streams plays, and nothing else of
    // its output.
    void volg(const Stand::SinkInput& input)
    {
        const Stand::Sink* sink = m_ronde->sink(input.sink);
        if (!sink || sink->kanalen < 1 || sink->monitor.isEmpty())
            return;
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(m_rate), uint8_t(sink->kanalen)};
        pa_stream* s = pa_stream_new(m_verbinding->context, "app", &spec, nullptr);
        if (!s)
            return;
        Stroom* stroom = neemStroom(s, Kant::app, input.index);
        stelNiveau(*stroom, input);
        const pa_buffer_attr attr = leesBuffer(spec);
        if (pa_stream_set_monitor_stream(s, input.index) < 0
            || pa_stream_connect_record(s, sink->monitor.constData(), &attr,
                                        pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE))
                < 0)
            stroom->dood = true;
    }

    std::unique_ptr<Verbinding> m_verbinding;
    const QList<qint32> m_pids;
    const int m_rate;
    Klok& m_klok;
    const std::optional<AudioCapture::Microfoon> m_microfoon;
    const QList<int> m_kanalen;

    // Everything below lives on the connection's thread, or under its lock.
    AudioCapture::Ontvanger m_ontvanger;
    std::vector<std::unique_ptr<Stroom>> m_stromen;
    Stroom* m_micStroom = nullptr;
    int m_laatsteNummer = 0;
    std::unique_ptr<Stand> m_ronde, m_vorigeRonde;
    bool m_rondeBezig = false;
    bool m_nogEenRonde = false;
    bool m_eersteRondeKlaar = false;
    bool m_gestart = false;
    bool m_loopt = false;
    // The server is gone and the streams have heard of it.
    bool m_weg = false;

    // Between the connection's thread, the guard and stop().
    std::thread m_bewaker;
    std::mutex m_wisselSlot;
    std::condition_variable m_bewakerWek;
    bool m_kapot = false;
    bool m_stoppen = false;
};

class PulseAudioCapture final : public AudioCapture {
public:
    bool bereikbaar() override { return verbind(Tijd::now() + wachtLimiet) != nullptr; }

    QList<Proces> spelendeProcessen() override
    {
        const auto tot = Tijd::now() + wachtLimiet;
        auto verbinding = verbind(tot);
        if (!verbinding)
            return {};
        const auto stand = Stand::haal(*verbinding, Stand::clients | Stand::sinkInputs, tot);
        if (!stand)
            return {};
        QList<Proces> processen;
        for (const auto& client : stand->clientLijst) {
            const bool speelt = std::any_of(stand->sinkInputLijst.begin(), stand->sinkInputLijst.end(),
                                            [&](const auto& input) { return input.client == client.index; });
            const bool al =
                std::any_of(processen.begin(), processen.end(), [&](const Proces& p) { return p.pid == client.pid; });
            if (speelt && client.pid > 0 && !al)
                processen.append({client.pid, programmaVan(client.pid)});
        }
        return processen;
    }

    std::optional<QString> invoerBron(const QList<qint32>& pids) override
    {
        const auto tot = Tijd::now() + wachtLimiet;
        auto verbinding = verbind(tot);
        if (!verbinding)
            return std::nullopt;
        const auto stand = Stand::haal(*verbinding, Stand::clients | Stand::bronnen | Stand::bronOutputs, tot);
        if (!stand)
            return std::nullopt;
        for (const qint32 pid : pids) {
            for (const auto& output : stand->bronOutputLijst) {
                const Stand::Bron* bron = stand->bron(output.bron);
                if (stand->pidVan(output.client) == pid && bron && isMicrofoon(*bron))
                    return QString::fromUtf8(bron->naam);
            }
        }
        return std::nullopt;
    }

    std::optional<QString> beschrijving(const QString& naam) override
    {
        const auto tot = Tijd::now() + wachtLimiet;
        auto verbinding = verbind(tot);
        if (!verbinding)
            return std::nullopt;
        const auto stand = Stand::haal(*verbinding, Stand::bronnen, tot);
        const Stand::Bron* bron = stand ? stand->bron(naam.toUtf8()) : nullptr;
        if (!bron)
            return std::nullopt;
        return bron->beschrijving;
    }

    bool heeftMicrofoon() override
    {
        const auto tot = Tijd::now() + wachtLimiet;
        auto verbinding = verbind(tot);
        if (!verbinding)
            return false;
        const auto stand = Stand::haal(*verbinding, Stand::bronnen, tot);
        return stand && std::any_of(stand->bronLijst.begin(), stand->bronLijst.end(), isMicrofoon);
    }

    Gemaakt maak(const Vraag& vraag) override
    {
        const auto tot = Tijd::now() + wachtLimiet;
        auto gemaakt = Verbinding::maak(tot);
        if (const int* status = std::get_if<int>(&gemaakt))
            return Fout{Stap::verbinden, *status};
        auto verbinding = std::move(std::get<std::unique_ptr<Verbinding>>(gemaakt));
        const auto stand = Stand::haal(
            *verbinding, Stand::server | Stand::clients | Stand::sinks | Stand::sinkInputs | Stand::bronnen, tot);
        if (!stand)
            return Fout{Stap::verbinden,
                        verbinding->isGoed() ? int(PA_ERR_TIMEOUT) : pa_context_errno(verbinding->context)};

        std::optional<Microfoon> microfoon;
        if (vraag.microfoon) {
            const QByteArray naam = vraag.microfoonBron ? vraag.microfoonBron->toUtf8() : stand->standaardBron;
            // Without a real microphone the default source is often what the
            // speakers play, and the caller would end up on both sides.
            if (const Stand::Bron* bron = stand->bron(naam); bron && isMicrofoon(*bron))
                microfoon = Microfoon{QString::fromUtf8(bron->naam), bron->beschrijving, bron->kanalen};
        }

        QList<int> kanalen;
        if (microfoon)
            kanalen.append(microfoon->kanalen);
        kanalen.append(appKanalen(*stand, vraag.pids));

        auto sessie = std::make_unique<PulseSessie>(std::move(verbinding), vraag, microfoon, kanalen);
        if (const auto status = sessie->maakMicrofoonStroom())
            return Fout{Stap::microfoon, *status};
        return std::unique_ptr<Sessie>(std::move(sessie));
    }

private:
    static std::unique_ptr<Verbinding> verbind(Tijd::time_point tot)
    {
        auto gemaakt = Verbinding::maak(tot);
        if (auto* v = std::get_if<std::unique_ptr<Verbinding>>(&gemaakt))
            return std::move(*v);
        return nullptr;
    }

    // The channels of the sink the processes play on (the first stream's),
    // else of the default output.
    static int appKanalen(const Stand& stand, const QList<qint32>& pids)
    {
        for (const auto& input : stand.sinkInputLijst) {
            const auto pid = stand.pidVan(input.client);
            if (pid && pids.contains(*pid)) {
                if (const Stand::Sink* sink = stand.sink(input.sink))
                    return sink->kanalen;
            }
        }
        if (const Stand::Sink* sink = stand.sink(stand.standaardSink))
            return sink->kanalen;
        return 2;
    }
};

} // namespace

AudioCapture& AudioCapture::systeem()
{
    static PulseAudioCapture capture;
    return capture;
}
