#include "sources/ElevateLogWatcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

// Lives on the watcher's thread and does the reading there.
class ElevateLogWatcher::Werker : public QObject {
public:
    Werker(const QList<ElevateLogLezer::LogMap>& mappen, const Klok& klok, std::chrono::milliseconds interval,
           ElevateLogWatcher* watcher)
        : m_lezer(mappen), m_klok(klok), m_interval(interval), m_watcher(watcher)
    {
        for (const auto& m : mappen)
            m_mappen.append(m.map);
    }

    void begin()
    {
        // A change of a followed file, or of what its folder holds, starts a
        // tick at once; the timer is there for everything else, and for file
        // systems that send no notifications.
        m_wachter = new QFileSystemWatcher(this);
        connect(m_wachter, &QFileSystemWatcher::fileChanged, this, &Werker::wek);
        connect(m_wachter, &QFileSystemWatcher::directoryChanged, this, [this] {
            m_lezer.kiesOpnieuw();
            wek();
        });
        m_timer = new QTimer(this);
        m_timer->setInterval(m_interval);
        connect(m_timer, &QTimer::timeout, this, &Werker::tik);
        tik();
        m_timer->start();
    }

private:
    // A burst of notifications gives one tick.
    void wek()
    {
        if (m_gewekt)
            return;
        m_gewekt = true;
        QMetaObject::invokeMethod(this, &Werker::tik, Qt::QueuedConnection);
    }

    void tik()
    {
        m_gewekt = false;
        const qint64 nu = m_klok.monotoon();
        auto oogst = m_lezer.tik(nu);
        // What changed between this read and a new watch would go unnoticed:
        // read once more right after.
        if (bewaak(nu))
            wek();
        // While every followed file is watched, the timer only stands in for
        // a notification that got lost: a wake-up a second is too much for
        // that. A file that cannot be watched is followed by the fast one.
        const bool bewaakt = std::all_of(m_bewaakt.cbegin(), m_bewaakt.cend(),
                                         [this](const auto& g) { return m_wachter->files().contains(g.pad); });
        const auto interval = bewaakt ? std::max(m_interval, veiligheidsInterval) : m_interval;
        if (m_timer && m_timer->intervalAsDuration() != interval)
            m_timer->setInterval(interval);
        if (!oogst.status && oogst.events.isEmpty())
            return;
        // The watcher outlives this thread (its destructor waits for it), and
        // Qt drops what is still queued for it once it is gone.
        QMetaObject::invokeMethod(
            m_watcher,
            [w = m_watcher, status = std::move(oogst.status), events = std::move(oogst.events)] {
                w->lever(status, events);
            },
            Qt::QueuedConnection);
    }

    // Watches the followed files and the folders; true when a watch was added.
    bool bewaak(qint64 nu)
    {
        bool nieuw = false;
        // A notification watches a file, not a name: a file taken up anew
        // under the same name needs a new watch.
        const auto gevolgd = m_lezer.gevolgd();
        if (gevolgd != m_bewaakt) {
            m_bewaakt = gevolgd;
            if (!m_wachter->files().isEmpty())
                m_wachter->removePaths(m_wachter->files());
            QStringList paden;
            for (const auto& g : gevolgd)
                paden.append(g.pad);
            if (!paden.isEmpty())
                nieuw = m_wachter->addPaths(paden).size() < paden.size();
        }
        // A folder that is not there yet may be made later.
        if (m_mappenBekeken && nu - *m_mappenBekeken < ElevateLogLezer::keuzeInterval.count())
            return nieuw;
        m_mappenBekeken = nu;
        const QStringList bewaakt = m_wachter->directories();
        for (const QString& map : std::as_const(m_mappen)) {
            if (!bewaakt.contains(map) && QFileInfo(map).isDir() && m_wachter->addPath(map))
                nieuw = true;
        }
        return nieuw;
    }

    ElevateLogLezer m_lezer;
    const Klok& m_klok;
    std::chrono::milliseconds m_interval;
    ElevateLogWatcher* m_watcher;
    QStringList m_mappen;
    QFileSystemWatcher* m_wachter = nullptr;
    QTimer* m_timer = nullptr;
    QList<ElevateLogLezer::Gevolgd> m_bewaakt;
    std::optional<qint64> m_mappenBekeken;
    bool m_gewekt = false;
};

ElevateLogWatcher::ElevateLogWatcher(QList<ElevateLogLezer::LogMap> mappen, const Klok& klok,
                                     std::chrono::milliseconds interval, QObject* ouder)
    : QObject(ouder), m_mappen(std::move(mappen)), m_klok(klok), m_interval(interval)
{
    m_draad.setObjectName(QStringLiteral("velmorcall.elevate.tail"));
}

ElevateLogWatcher::~ElevateLogWatcher()
{
    m_draad.quit();
    m_draad.wait();
}

void ElevateLogWatcher::start()
{
    if (m_werker)
        return;
    m_werker = new Werker(m_mappen, m_klok, m_interval, this);
    m_werker->moveToThread(&m_draad);
    connect(&m_draad, &QThread::finished, m_werker, &QObject::deleteLater);
    m_draad.start();
    QMetaObject::invokeMethod(m_werker, &Werker::begin, Qt::QueuedConnection);
}

void ElevateLogWatcher::lever(const std::optional<Status>& status, const QList<ElevateEvent>& events)
{
    if (status && onStatus)
        onStatus(*status);
    for (const auto& event : events)
        meld(event);
}
