#include "sources/ElevateLogLezer.h"

#include "base/Log.h"
#include "base/XdgMappen.h"
#include "sources/ElevateMerk.h"

#include <QByteArrayMatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <span>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Regelbuffer::Regelbuffer(qsizetype maxDeel) : m_maxDeel(maxDeel) {}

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

void Regelbuffer::houdBeperkt()
{
    if (m_deel.size() <= m_maxDeel)
        return;
    m_deel.clear();
    m_overslaan = true;
}

namespace {

// Compared before each read of a grown file: a file rewritten from its start
// since the last read shows other bytes just before the read position.
constexpr qsizetype staartLengte = 64;

ElevateLogLezer::Identiteit identiteitVan(const struct stat& st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

} // namespace

// One open log file, known by its identity, whatever its name is now.
struct ElevateLogLezer::Bron {
    QFile bestand;
    Identiteit identiteit;
    qint64 offset = 0; // bytes consumed
    Regelbuffer regels{maxDeelRegel};
    QByteArray staart; // the last bytes before `offset`

    std::optional<qint64> grootte()
    {
        struct stat st {};
        if (::fstat(bestand.handle(), &st) != 0)
            return std::nullopt;
        return qint64(st.st_size);
    }

    enum class Gelezen { totHetEind, meer, fout };

    // Reads on from `offset` up to `grootte`, at most `budget` bytes.
    Gelezen leesVerder(qint64 grootte, qint64& budget, QList<ElevateEvent>& uit)
    {
        if (grootte <= offset)
            return Gelezen::totHetEind;
        const qint64 aantal = std::min(budget, grootte - offset);
        if (aantal <= 0)
            return Gelezen::meer;
        if (!bestand.seek(offset))
            return Gelezen::fout;
        const QByteArray stuk = bestand.read(aantal);
        if (stuk.isEmpty())
            return Gelezen::fout;
        offset += stuk.size();
        budget -= stuk.size();
        staart = stuk.size() >= staartLengte ? stuk.right(staartLengte) : (staart + stuk).right(staartLengte);
        uit += eventsInBlok(regels.voegToe(stuk));
        return offset >= grootte ? Gelezen::totHetEind : Gelezen::meer;
    }

    void leesStaart()
    {
        const qint64 lengte = std::min<qint64>(offset, staartLengte);
        staart = bestand.seek(offset - lengte) ? bestand.read(lengte) : QByteArray();
    }

    // Whether the bytes before `offset` are other than those read there;
    // nothing when they cannot be read now.
    std::optional<bool> herschreven()
    {
        if (staart.isEmpty())
            return false;
        if (!bestand.seek(offset - staart.size()))
            return std::nullopt;
        const QByteArray nu = bestand.read(staart.size());
        if (nu.size() != staart.size())
            return std::nullopt;
        return nu != staart;
    }

    // What is left of the file's content: its unfinished last line counts.
    void sluitAf(QList<ElevateEvent>& uit) { uit += eventsInBlok(regels.rest()); }
};

struct ElevateLogLezer::Volger {
    QString naam;
    QString map;
    std::optional<QString> pad;
    std::unique_ptr<Bron> bron; // open on `pad`
    // Files that left `pad` or that a newer one took over from, oldest first:
    // read to their end before `bron`.
    std::deque<std::unique_ptr<Bron>> uitlopers;
    // The name of the last file opened; set once any file has been followed.
    std::optional<QString> laatsteNaam;
    // When its file went away with none to take its place: for one choice
    // interval it still counts as followed and the folder is looked at on
    // every tick, so a file written again at once keeps it so.
    std::optional<qint64> kwijtSinds;

    void laatGaan()
    {
        if (bron)
            uitlopers.push_back(std::move(bron));
    }
};

ElevateLogLezer::ElevateLogLezer(const QList<LogMap>& mappen)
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
        if (isLogNaam(naam) && (!nieuwste || *nieuwste < naam))
            nieuwste = naam;
    }
    if (!nieuwste)
        return std::nullopt;
    return QDir(map).filePath(*nieuwste);
}

ElevateLogLezer::Oogst ElevateLogLezer::tik(qint64 monotoonMs)
{
    Oogst oogst;
    m_tikMoment = monotoonMs;
    if (!m_laatsteKeuze || monotoonMs - *m_laatsteKeuze > keuzeInterval.count()) {
        m_laatsteKeuze = monotoonMs;
        for (auto& v : m_volgers) {
            kies(*v, oogst.events);
            if (v->kwijtSinds && monotoonMs - *v->kwijtSinds >= keuzeInterval.count())
                v->kwijtSinds.reset();
        }
    }
    for (auto& v : m_volgers)
        lees(*v, oogst.events);
    const auto nu = status();
    if (nu != m_laatsteStatus) {
        m_laatsteStatus = nu;
        oogst.status = nu;
    }
    return oogst;
}

void ElevateLogLezer::kiesOpnieuw() { m_laatsteKeuze.reset(); }

QList<ElevateLogLezer::Gevolgd> ElevateLogLezer::gevolgd() const
{
    QList<Gevolgd> lijst;
    for (const auto& v : m_volgers) {
        if (v->bron)
            lijst.append({*v->pad, v->bron->identiteit});
    }
    return lijst;
}

ElevateLogLezer::Status ElevateLogLezer::status() const
{
    // Only files actually being read count: a newest file that would not open
    // is not followed.
    QStringList merken;
    for (const auto& v : m_volgers) {
        if (v->bron || v->kwijtSinds)
            merken.append(v->naam);
    }
    if (merken.isEmpty())
        return NietGevonden{};
    return Volgt{merken};
}

void ElevateLogLezer::kies(Volger& v, QList<ElevateEvent>& uit)
{
    const auto nieuwste = nieuwsteLog(v.map);
    if (nieuwste != v.pad) {
        if (v.bron && !nieuwste && !v.kwijtSinds)
            v.kwijtSinds = m_tikMoment;
        v.laatGaan();
        v.pad = nieuwste;
    } else if (v.bron) {
        return; // lees() checks that the path still holds this file
    }
    if (v.pad)
        open(v, uit);
    if (v.bron)
        v.kwijtSinds.reset();
}

void ElevateLogLezer::open(Volger& v, QList<ElevateEvent>& uit)
{
    const QString& pad = *v.pad;
    unsigned soort = 0;
    const int fd = openGewoon(pad, soort);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    const Identiteit identiteit = identiteitVan(st);
    const QString naam = QFileInfo(pad).fileName();
    const bool eerste = !v.laatsteNaam;
    // An older file is the newest again because the newer one went away:
    // what it holds was read or skipped when it was the newest before. (Its
    // identity cannot tell: a closed file's inode number is given out again.)
    const bool alGezien = v.laatsteNaam && naam < *v.laatsteNaam;
    v.laatsteNaam = naam;

    // The file being let go came back under this name: go on where it was.
    if (!v.uitlopers.empty() && v.uitlopers.back()->identiteit == identiteit) {
        ::close(fd);
        v.bron = std::move(v.uitlopers.back());
        v.uitlopers.pop_back();
        return;
    }

    auto bron = std::make_unique<Bron>();
    if (!bron->bestand.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    bron->identiteit = identiteit;
    if (eerste) {
        // The first file since start: the calls in its history are over, but
        // the hotkeys Elevate registered when it started still hold; without
        // them call control would stay off whenever Elevate was started first.
        bron->offset = st.st_size;
        Regelbuffer regels{maxDeelRegel};
        qint64 gelezen = 0;
        while (gelezen < bron->offset) {
            const QByteArray stuk = bron->bestand.read(std::min(maxPerTik, bron->offset - gelezen));
            if (stuk.isEmpty())
                break;
            gelezen += stuk.size();
            uit += eventsInBlok(regels.voegToe(stuk), Filter::sneltoetsen);
        }
    } else if (alGezien) {
        bron->offset = st.st_size;
    }
    // Else a file that came after the one read before: all of it is new.
    bron->leesStaart();
    v.bron = std::move(bron);
}

void ElevateLogLezer::lees(Volger& v, QList<ElevateEvent>& uit)
{
    if (v.bron) {
        // The path may hold another file by now, or none: let the one being
        // read go (it is read to its end below) and take what is there now.
        // A path that cannot be looked at for another reason than that it is
        // gone keeps its file.
        struct stat st {};
        const bool anders = ::stat(QFile::encodeName(*v.pad).constData(), &st) == 0
            ? identiteitVan(st) != v.bron->identiteit
            : errno == ENOENT || errno == ENOTDIR;
        if (anders) {
            if (!v.kwijtSinds)
                v.kwijtSinds = m_tikMoment;
            v.laatGaan();
            kies(v, uit);
        }
    } else if (v.kwijtSinds) {
        kies(v, uit);
    }

    qint64 budget = maxPerTik;
    while (!v.uitlopers.empty()) {
        Bron& oud = *v.uitlopers.front();
        const auto grootte = oud.grootte();
        // A file that can no longer be read is given up with what it gave.
        const auto gelezen = grootte ? oud.leesVerder(*grootte, budget, uit) : Bron::Gelezen::fout;
        if (gelezen == Bron::Gelezen::meer)
            return;
        oud.sluitAf(uit);
        v.uitlopers.pop_front();
    }

    if (!v.bron)
        return;
    Bron& bron = *v.bron;
    const auto grootte = bron.grootte();
    if (!grootte)
        return;
    // Truncated, or rewritten from the start since the last read: all of
    // it is read again.
    bool vanVoren = *grootte < bron.offset;
    if (*grootte > bron.offset) {
        const auto herschreven = bron.herschreven();
        if (!herschreven)
            return;
        vanVoren = *herschreven;
    }
    if (vanVoren) {
        bron.sluitAf(uit);
        bron.offset = 0;
        bron.staart.clear();
    }
    bron.leesVerder(*grootte, budget, uit);
}

QList<ElevateLogLezer::LogMap> ElevateLogLezer::logMappen()
{
    const QString eigen = qEnvironmentVariable("VELMOR_CALL_ELEVATE_LOGS");
    if (!eigen.isEmpty())
        return {{ElevateMerk::alle().front().naam, QDir(eigen).absolutePath()}};

    const QString config = XdgMappen::config();
    QList<LogMap> mappen;
    for (const auto& merk : ElevateMerk::alle())
        mappen.append({merk.naam, config + QLatin1Char('/') + merk.map + QStringLiteral("/logs")});
    return mappen;
}

bool ElevateLogLezer::isLogNaam(QStringView naam) { return naam.startsWith(u"log-") && naam.endsWith(u".csv"); }

int ElevateLogLezer::openGewoon(const QString& pad, unsigned& soort)
{
    // Opening a FIFO would block until someone writes to it, so the path is
    // looked at first; the check after opening closes the gap in which it
    // could change.
    const QByteArray naam = QFile::encodeName(pad);
    struct stat st {};
    soort = 0;
    if (::stat(naam.constData(), &st) != 0)
        return -1;
    soort = st.st_mode & S_IFMT;
    if (!S_ISREG(st.st_mode))
        return -1;
    const int fd = ::open(naam.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        soort = st.st_mode & S_IFMT;
        ::close(fd);
        return -1;
    }
    return fd;
}

std::variant<QList<ElevateEvent>, ElevateLogLezer::GeenGewoonBestand> ElevateLogLezer::leesBestand(const QString& pad)
{
    unsigned soort = 0;
    const int fd = openGewoon(pad, soort);
    if (fd < 0) {
        if (soort != 0 && soort != S_IFREG)
            return GeenGewoonBestand{soort};
        return QList<ElevateEvent>{};
    }
    QFile bestand;
    if (!bestand.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QList<ElevateEvent>{};
    }
    return eventsInBlok(bestand.readAll());
}

QList<ElevateEvent> ElevateLogLezer::eventsInBestand(const QString& pad)
{
    auto gelezen = leesBestand(pad);
    if (auto* events = std::get_if<QList<ElevateEvent>>(&gelezen))
        return std::move(*events);
    return {};
}

QList<ElevateEvent> ElevateLogLezer::eventsInBlok(QByteArrayView blok, Filter filter)
{
    // Nearly every line of the log is about something else: find the lines
    // that carry a record marker by searching the whole block for each
    // marker, and only decode and parse those.
    static const QByteArrayMatcher gesprek("CallPresentationStateService");
    static const QByteArrayMatcher hub("call-control.calling");
    static const QByteArrayMatcher sneltoets("[ShortcutsService]");
    static const QByteArrayMatcher* const alle[] = {&gesprek, &hub, &sneltoets};
    const std::span<const QByteArrayMatcher* const> zoekers =
        filter == Filter::alles ? std::span(alle) : std::span(alle).last(1);

    qsizetype volgende[std::size(alle)];
    for (size_t i = 0; i < zoekers.size(); ++i)
        volgende[i] = zoekers[i]->indexIn(blok);

    QList<ElevateEvent> events;
    for (;;) {
        qsizetype treffer = -1;
        for (size_t i = 0; i < zoekers.size(); ++i) {
            if (volgende[i] >= 0 && (treffer < 0 || volgende[i] < treffer))
                treffer = volgende[i];
        }
        if (treffer < 0)
            break;
        const qsizetype begin = blok.lastIndexOf('\n', treffer) + 1;
        qsizetype eind = blok.indexOf('\n', treffer);
        if (eind < 0)
            eind = blok.size();
        QByteArrayView regel = blok.sliced(begin, eind - begin);
        if (regel.endsWith('\r'))
            regel.chop(1);
        if (auto event = ElevateEvent::parse(QString::fromUtf8(regel))) {
            if (filter == Filter::alles || std::holds_alternative<ElevateEvent::Sneltoets>(*event))
                events.append(std::move(*event));
        }
        for (size_t i = 0; i < zoekers.size(); ++i) {
            if (volgende[i] >= 0 && volgende[i] <= eind)
                volgende[i] = eind + 1 < blok.size() ? zoekers[i]->indexIn(blok, eind + 1) : -1;
        }
    }
    return events;
}

QString beschrijving(const ElevateLogLezer::Status& status)
{
    if (const auto* volgt = std::get_if<ElevateLogLezer::Volgt>(&status)) {
        QStringList namen;
        for (const auto& naam : volgt->merken)
            namen.append(geciteerd(naam));
        return QStringLiteral("volgt([") + namen.join(QStringLiteral(", ")) + QStringLiteral("])");
    }
    return QStringLiteral("nietGevonden");
}
