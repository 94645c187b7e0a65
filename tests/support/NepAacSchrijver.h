/*
 * Stands in for the AAC writer by keeping the samples in memory. Each successful open() makes a
 * new Bestand, which the writer shares with the NepBestand it returns, so a test reads through
 * `laatste` what the code under test wrote. The two error fields decide whether opening, or
 * writing and closing, fails.
 */
#pragma once

#include "platform/AacSchrijver.h"

#include <memory>
#include <vector>

// AAC files that are samples in memory; a test can make writing fail.
class NepAacSchrijver : public AacSchrijver {
public:
    struct Bestand {
        QString pad;
        Instellingen instellingen;
        std::vector<float> links, rechts;
        int schrijfacties = 0;
        int gesloten = 0;
    };

    std::optional<QString> openFout;
    // Every write, and the close, fails with this; a failed write's frames
    // are left out of the file.
    std::optional<QString> schrijfFout;
    // Null until an open succeeds; a failed open leaves the previous one here. Shared ownership
    // keeps it readable after the opened file is destroyed.
    std::shared_ptr<Bestand> laatste;

    Geopend open(const QString& pad, const Instellingen& instellingen) override
    {
        if (openFout)
            return *openFout;
        laatste = std::make_shared<Bestand>(Bestand{pad, instellingen, {}, {}, 0, 0});
        // The error is copied at this point: changing schrijfFout later affects only files opened
        // after that.
        return std::unique_ptr<AacBestand>(std::make_unique<NepBestand>(laatste, schrijfFout));
    }

private:
    class NepBestand : public AacBestand {
    public:
        NepBestand(std::shared_ptr<Bestand> bestand, std::optional<QString> fout)
            : m_bestand(std::move(bestand)), m_fout(std::move(fout))
        {}
        std::optional<QString> schrijf(const float* links, const float* rechts, qsizetype n) override
        {
            ++m_bestand->schrijfacties;
            if (m_fout) {
                // Two failed writes of 1024 frames leave both channels empty, schrijfacties at 2
                // and verloren() at 2048.
                m_verloren += n;
                return m_fout;
            }
            m_bestand->links.insert(m_bestand->links.end(), links, links + n);
            m_bestand->rechts.insert(m_bestand->rechts.end(), rechts, rechts + n);
            return std::nullopt;
        }
        std::optional<QString> sluit() override
        {
            // Counted even when closing fails, so a second close shows up as 2.
            ++m_bestand->gesloten;
            return m_fout;
        }
        qint64 verloren() const override { return m_verloren; }

    private:
        std::shared_ptr<Bestand> m_bestand;
        std::optional<QString> m_fout;
        qint64 m_verloren = 0;
    };
};
