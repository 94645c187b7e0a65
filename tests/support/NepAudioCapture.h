#pragma once

#include "platform/AudioCapture.h"

#include <QMap>

// A sound server whose answers the test sets, and whose capture delivers
// what the test hands it, on the test's thread.
class NepAudioCapture : public AudioCapture {
public:
    bool serverBereikbaar = true;
    QList<Proces> spelend;
    std::optional<QString> invoer;
    QMap<QString, QString> beschrijvingen;
    bool microfoonAanwezig = true;

    // How the next session turns out.
    std::optional<Fout> maakFout, startFout;
    std::optional<Microfoon> microfoon;
    QList<int> kanalen{1, 2};

    // What the last maak() was asked, and whether its session runs.
    std::optional<Vraag> gevraagd;
    int gemaakt = 0;
    bool loopt = false;
    int gestopt = 0;

    bool bereikbaar() override { return serverBereikbaar; }
    // An unreachable server is asked nothing.
    QList<Proces> spelendeProcessen() override { return serverBereikbaar ? spelend : QList<Proces>{}; }
    std::optional<QString> invoerBron(const QList<qint32>&) override { return invoer; }
    std::optional<QString> beschrijving(const QString& bron) override
    {
        if (!beschrijvingen.contains(bron))
            return std::nullopt;
        return beschrijvingen.value(bron);
    }

    bool heeftMicrofoon() override { return microfoonAanwezig; }

    Gemaakt maak(const Vraag& vraag) override
    {
        gevraagd = vraag;
        if (maakFout)
            return *maakFout;
        ++gemaakt;
        return std::unique_ptr<Sessie>(std::make_unique<NepSessie>(*this));
    }

    // As if the capture delivered it; nothing once the session has stopped.
    void lever(Levering levering)
    {
        if (m_ontvanger)
            m_ontvanger(std::move(levering));
    }

private:
    class NepSessie : public Sessie {
    public:
        explicit NepSessie(NepAudioCapture& capture) : m_capture(capture) {}
        ~NepSessie() override { stop(); }
        std::optional<Microfoon> microfoon() const override { return m_capture.microfoon; }
        QList<int> kanalen() const override { return m_capture.kanalen; }
        std::optional<Fout> start(Ontvanger ontvanger) override
        {
            if (m_capture.startFout)
                return m_capture.startFout;
            m_capture.m_ontvanger = std::move(ontvanger);
            m_capture.loopt = m_loopt = true;
            return std::nullopt;
        }
        void stop() override
        {
            if (!m_loopt)
                return;
            m_loopt = m_capture.loopt = false;
            m_capture.m_ontvanger = nullptr;
            ++m_capture.gestopt;
        }

    private:
        NepAudioCapture& m_capture;
        bool m_loopt = false;
    };

    Ontvanger m_ontvanger;
};
