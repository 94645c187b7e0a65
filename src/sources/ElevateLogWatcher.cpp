#include "sources/ElevateLogWatcher.h"

#include "sources/ElevateLogLezer.h"

#include <QByteArrayMatcher>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <span>

const QList<ElevateMerk>& ElevateMerk::alle()
{
    static const QList<ElevateMerk> merken{
        {QStringLiteral("Elevate UC"), QStringLiteral("Elevate UC"), QStringLiteral("net.serverdata.elevate")},
        {QStringLiteral("Ascend"), QStringLiteral("Ascend"), QStringLiteral("net.serverdata.ascend.uc.desktop")},
    };
    return merken;
}

// Lives on the watcher's thread and does the reading there.
class ElevateLogWatcher::Werker : public QObject {
public:
    Werker(const QList<LogMap>& mappen, const Klok& klok, ElevateLogWatcher* watcher)
        : m_lezer(mappen), m_klok(klok), m_watcher(watcher)
    {
    }

    void begin()
    {
        auto* timer = new QTimer(this);
        timer->setInterval(tikInterval);
        connect(timer, &QTimer::timeout, this, &Werker::tik);
        tik();
        timer->start();
    }

private:
    void tik()
    {
        auto oogst = m_lezer.tik(m_klok.monotoon());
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

    ElevateLogLezer m_lezer;
    const Klok& m_klok;
    ElevateLogWatcher* m_watcher;
};

ElevateLogWatcher::ElevateLogWatcher(QList<LogMap> mappen, const Klok& klok, QObject* ouder)
    : QObject(ouder), m_mappen(std::move(mappen)), m_klok(klok)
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
    m_werker = new Werker(m_mappen, m_klok, this);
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

QList<ElevateLogWatcher::LogMap> ElevateLogWatcher::logMappen()
{
    const QString eigen = qEnvironmentVariable("VELMOR_CALL_ELEVATE_LOGS");
    if (!eigen.isEmpty())
        return {{ElevateMerk::alle().front().naam, QDir(eigen).absolutePath()}};

    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    QList<LogMap> mappen;
    for (const auto& merk : ElevateMerk::alle())
        mappen.append({merk.naam, config + QLatin1Char('/') + merk.map + QStringLiteral("/logs")});
    return mappen;
}

bool ElevateLogWatcher::isLogNaam(QStringView naam)
{
    return naam.startsWith(u"log-") && naam.endsWith(u".csv");
}

QList<ElevateEvent> ElevateLogWatcher::eventsInBestand(const QString& pad)
{
    QFile bestand(pad);
    if (!bestand.open(QIODevice::ReadOnly))
        return {};
    return eventsInBlok(bestand.readAll());
}

QList<ElevateEvent> ElevateLogWatcher::eventsInBlok(QByteArrayView blok, Filter filter)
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
        const QByteArrayView regel = blok.sliced(begin, eind - begin);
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

QString beschrijving(const ElevateLogWatcher::Status& status)
{
    if (const auto* volgt = std::get_if<ElevateLogWatcher::Volgt>(&status)) {
        QStringList namen;
        for (const auto& naam : volgt->merken)
            namen.append(geciteerd(naam));
        return QStringLiteral("volgt([") + namen.join(QStringLiteral(", ")) + QStringLiteral("])");
    }
    return QStringLiteral("nietGevonden");
}
