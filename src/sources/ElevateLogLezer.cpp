#include "sources/ElevateLogLezer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

QByteArray Regelbuffer::voegToe(QByteArrayView bytes)
{
    if (m_overslaan) {
        const qsizetype eind = bytes.indexOf('\n');
        if (eind < 0)
            return {};
        bytes = bytes.sliced(eind + 1);
        m_overslaan = false;
    }
    const qsizetype laatste = bytes.lastIndexOf('\n');
    if (laatste < 0) {
        m_deel.append(bytes);
        houdBeperkt();
        return {};
    }
    QByteArray klaar = std::exchange(m_deel, QByteArray());
    klaar.append(bytes.first(laatste + 1));
    m_deel = bytes.sliced(laatste + 1).toByteArray();
    houdBeperkt();
    return klaar;
}

QByteArray Regelbuffer::rest()
{
    m_overslaan = false;
    return std::exchange(m_deel, QByteArray());
}

void Regelbuffer::wis()
{
    m_deel.clear();
    m_overslaan = false;
}

void Regelbuffer::houdBeperkt()
{
    if (m_deel.size() <= m_maxDeel)
        return;
    m_deel.clear();
    m_overslaan = true;
}

struct ElevateLogLezer::Volger {
    QString naam;
    QString map;
    std::optional<QString> pad;
    std::unique_ptr<QFile> bestand;
    // Where reading starts once `pad` opens: its beginning after a roll-over,
    // else its end, so history is not replayed.
    bool vanafBegin = false;
    qint64 offset = 0;
    Regelbuffer regels;
};

ElevateLogLezer::ElevateLogLezer(const QList<ElevateLogWatcher::LogMap>& mappen)
{
    for (const auto& m : mappen) {
        auto v = std::make_unique<Volger>();
        v->naam = m.naam;
        v->map = m.map;
        m_volgers.push_back(std::move(v));
    }
}

ElevateLogLezer::~ElevateLogLezer() = default;

std::optional<QString> ElevateLogLezer::nieuwsteLog(const QString& map)
{
    // Everything but folders: a newest name that cannot be read must not let
    // an older file pass for the one being written.
    const QStringList namen = QDir(map).entryList(QDir::Files | QDir::System, QDir::Unsorted);
    std::optional<QString> nieuwste;
    for (const QString& naam : namen) {
        if (ElevateLogWatcher::isLogNaam(naam) && (!nieuwste || *nieuwste < naam))
            nieuwste = naam;
    }
    if (!nieuwste)
        return std::nullopt;
    return QDir(map).filePath(*nieuwste);
}

ElevateLogLezer::Oogst ElevateLogLezer::tik(qint64 monotoonMs)
{
    Oogst oogst;
    if (!m_laatsteKeuze || monotoonMs - *m_laatsteKeuze > ElevateLogWatcher::keuzeInterval.count()) {
        m_laatsteKeuze = monotoonMs;
        for (auto& v : m_volgers)
            kies(*v, oogst.events);
        const auto nu = status();
        if (nu != m_laatsteStatus) {
            m_laatsteStatus = nu;
            oogst.status = nu;
        }
    }
    for (auto& v : m_volgers)
        lees(*v, oogst.events);
    return oogst;
}

ElevateLogWatcher::Status ElevateLogLezer::status() const
{
    // Only files actually being read count: a newest file that would not open
    // is not followed.
    QStringList merken;
    for (const auto& v : m_volgers) {
        if (v->bestand)
            merken.append(v->naam);
    }
    if (merken.isEmpty())
        return ElevateLogWatcher::NietGevonden{};
    return ElevateLogWatcher::Volgt{merken};
}

void ElevateLogLezer::kies(Volger& v, QList<ElevateEvent>& uit)
{
    const auto nieuwste = nieuwsteLog(v.map);
    if (nieuwste == v.pad) {
        if (v.pad && !v.bestand)
            open(v, uit);
        return;
    }
    // What reached the old file before the switch still counts, an
    // unfinished last line too: the call that ended just before a roll-over.
    leesUit(v, uit);
    const bool hadPad = v.pad.has_value();
    v.bestand.reset();
    v.regels.wis();
    v.offset = 0;
    v.pad = nieuwste;
    v.vanafBegin = hadPad;
    if (v.pad)
        open(v, uit);
}

void ElevateLogLezer::open(Volger& v, QList<ElevateEvent>& uit)
{
    // Opening a pipe would block the reader until someone writes to it.
    if (!QFileInfo(*v.pad).isFile())
        return;
    auto bestand = std::make_unique<QFile>(*v.pad);
    if (!bestand->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    v.regels.wis();
    if (v.vanafBegin) {
        v.offset = 0;
    } else {
        v.offset = bestand->size();
        // The calls in the history are over, but the hotkeys Elevate
        // registered when it started still hold; without them call control
        // would stay off whenever Elevate was started first.
        Regelbuffer regels;
        qint64 gelezen = 0;
        while (gelezen < v.offset) {
            const QByteArray stuk = bestand->read(std::min(ElevateLogWatcher::maxPerTik, v.offset - gelezen));
            if (stuk.isEmpty())
                break;
            gelezen += stuk.size();
            uit += ElevateLogWatcher::eventsInBlok(regels.voegToe(stuk), ElevateLogWatcher::Filter::sneltoetsen);
        }
    }
    v.bestand = std::move(bestand);
}

void ElevateLogLezer::lees(Volger& v, QList<ElevateEvent>& uit)
{
    if (!v.bestand)
        return;
    const QFileInfo info(*v.pad);
    const qint64 grootte = info.exists() ? info.size() : 0;
    if (grootte < v.offset) {
        // Truncated, or replaced in place: read what the path holds now from
        // its start (the old handle would still show the replaced file).
        v.bestand.reset();
        v.vanafBegin = true;
        open(v, uit);
        if (!v.bestand)
            return;
    }
    if (grootte <= v.offset || !v.bestand->seek(v.offset))
        return;
    const QByteArray stuk = v.bestand->read(std::min(ElevateLogWatcher::maxPerTik, grootte - v.offset));
    if (stuk.isEmpty())
        return;
    v.offset += stuk.size();
    uit += ElevateLogWatcher::eventsInBlok(v.regels.voegToe(stuk));
}

void ElevateLogLezer::leesUit(Volger& v, QList<ElevateEvent>& uit)
{
    if (!v.bestand || !v.bestand->seek(v.offset))
        return;
    for (;;) {
        const QByteArray stuk = v.bestand->read(ElevateLogWatcher::maxPerTik);
        if (stuk.isEmpty())
            break;
        v.offset += stuk.size();
        uit += ElevateLogWatcher::eventsInBlok(v.regels.voegToe(stuk));
    }
    uit += ElevateLogWatcher::eventsInBlok(v.regels.rest());
}
