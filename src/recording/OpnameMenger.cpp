#include "recording/OpnameMenger.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// About how far apart two healthy streams may drift in delivery; further
// behind means the stream has stalled.
constexpr qint64 grensMs = 200;
// How long a stream behind the bound is waited for. A backlog after a stall
// of the recorder comes one stream after the other, within milliseconds.
constexpr qint64 geduldMs = 1000;

} // namespace

OpnameMenger::OpnameMenger(int rate, Uitvoer uitvoer)
    : m_rate(rate), m_grens(rate * grensMs / 1000), m_uitvoer(std::move(uitvoer))
{}

OpnameMenger::Baan* OpnameMenger::baan(int stroom)
{
    for (Baan& b : m_banen) {
        if (b.stroom == stroom)
            return &b;
    }
    return nullptr;
}

void OpnameMenger::verwerk(const AudioCapture::Levering& levering)
{
    if (const auto* begin = std::get_if<AudioCapture::StroomBegint>(&levering)) {
        if (baan(begin->stroom))
            return;
        // A stream that joins later starts at its time; without one, where
        // the furthest stream is. Never before what went out.
        qint64 positie = m_uit;
        if (begin->tijdMs) {
            positie = std::max(positie, this->positie(*begin->tijdMs));
        } else {
            for (const Baan& b : m_banen)
                positie = std::max(positie, b.eind);
        }
        Baan nieuw;
        nieuw.stroom = begin->stroom;
        nieuw.kant = begin->kant;
        nieuw.eind = m_uit;
        m_banen.push_back(std::move(nieuw));
        vulAan(m_banen.back(), positie);
        meng();
    } else if (const auto* buffer = std::get_if<AudioCapture::Buffer>(&levering)) {
        if (++m_aanroepen == 1)
            m_eersteBuffers = QStringLiteral("%1ch/%2B").arg(buffer->kanalen).arg(buffer->data.size());
        Baan* b = baan(buffer->stroom);
        const qsizetype kanalen = std::max(buffer->kanalen, 1);
        const qsizetype frames = buffer->data.size() / qsizetype(sizeof(float) * kanalen);
        if (!b || b->klaar || frames == 0)
            return;
        const auto* samples = reinterpret_cast<const float*>(buffer->data.constData());
        b->data.reserve(b->data.size() + size_t(frames));
        for (qsizetype f = 0; f < frames; ++f) {
            float som = 0;
            for (qsizetype k = 0; k < kanalen; ++k) {
                float sample;
                std::memcpy(&sample, samples + f * kanalen + k, sizeof sample);
                som += sample;
            }
            b->data.push_back(som / float(kanalen));
        }
        b->eind += frames;
        b->achterSinds.reset();
        meng();
    } else if (const auto* einde = std::get_if<AudioCapture::StroomEindigt>(&levering)) {
        if (Baan* b = baan(einde->stroom)) {
            b->klaar = true;
            meng();
        }
    }
}

void OpnameMenger::tik(qint64 nuMs)
{
    qint64 verst = m_uit;
    for (const Baan& b : m_banen)
        verst = std::max(verst, b.eind);
    bool gevuld = false;
    for (Baan& b : m_banen) {
        if (b.klaar || verst - b.eind <= m_grens) {
            b.achterSinds.reset();
        } else if (!b.achterSinds) {
            b.achterSinds = nuMs;
        } else if (nuMs - *b.achterSinds >= geduldMs) {
            vulAan(b, verst);
            b.achterSinds.reset();
            gevuld = true;
        }
    }
    if (gevuld)
        meng();
}

void OpnameMenger::sluit(qint64 nuMs)
{
    for (Baan& b : m_banen)
        b.klaar = true;
    meng();
    // What was still on its way, and a time no stream ran, end in silence.
    geefUit(positie(nuMs) - m_uit);
}

void OpnameMenger::vulAan(Baan& b, qint64 tot)
{
    if (b.eind >= tot)
        return;
    b.data.insert(b.data.end(), size_t(tot - b.eind), 0.0f);
    b.eind = tot;
}

void OpnameMenger::meng()
{
    qint64 verst = m_uit;
    for (const Baan& b : m_banen)
        verst = std::max(verst, b.eind);
    std::optional<qint64> samen;
    for (const Baan& b : m_banen) {
        if (!b.klaar)
            samen = std::min(samen.value_or(b.eind), b.eind);
    }
    // With no stream running, what the ended ones left goes out whole.
    geefUit(samen.value_or(verst) - m_uit);
    std::erase_if(m_banen, [&](const Baan& b) { return b.klaar && b.eind <= m_uit; });
}

void OpnameMenger::geefUit(qint64 n)
{
    if (n <= 0)
        return;
    m_links.assign(size_t(n), 0.0f);
    m_rechts.assign(size_t(n), 0.0f);
    for (Baan& b : m_banen) {
        const qint64 gedekt = std::clamp(b.eind - m_uit, qint64(0), n);
        float* kant = b.kant == AudioCapture::Kant::microfoon ? m_links.data() : m_rechts.data();
        const float* bron = b.data.data() + b.begin;
        for (qint64 j = 0; j < gedekt; ++j)
            kant[j] += bron[j];
        b.begin += size_t(gedekt);
        // Drop what went out once it is the larger part.
        if (b.begin > 4096 && b.begin * 2 > b.data.size()) {
            b.data.erase(b.data.begin(), b.data.begin() + std::ptrdiff_t(b.begin));
            b.begin = 0;
        }
    }
    auto begrens = [](float& sample, float& piek) {
        if (std::isnan(sample))
            sample = 0;
        piek = std::max(piek, std::fabs(sample));
        sample = std::clamp(sample, -1.0f, 1.0f);
    };
    for (qint64 j = 0; j < n; ++j) {
        begrens(m_links[size_t(j)], m_piekMic);
        begrens(m_rechts[size_t(j)], m_piekAnder);
    }
    m_uit += n;
    m_uitvoer(m_links.data(), m_rechts.data(), n);
}
