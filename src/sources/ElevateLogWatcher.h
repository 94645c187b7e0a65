#pragma once

#include "base/Klok.h"
#include "sources/ElevateEvent.h"
#include "sources/TelefonieBron.h"

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

// A softphone brand of the Elevate family.
struct ElevateMerk {
    QString naam;
    QString map; // its folder in the user's configuration folder
    QString bundleID;
    bool operator==(const ElevateMerk&) const = default;

    // Elevate UC, then Ascend.
    static const QList<ElevateMerk>& alle();
};

// Follows the newest log file of every Elevate brand as it grows and reports
// the calls in it. The files are read on a worker thread; events and the
// status arrive on the thread that created the watcher (the GUI thread), the
// events of one read together and in log order.
class ElevateLogWatcher : public QObject, public TelefonieBron {
    Q_OBJECT
public:
    struct NietGevonden {
        bool operator==(const NietGevonden&) const = default;
    };
    // The names of the brands whose log is being read, in brand order.
    struct Volgt {
        QStringList merken;
        bool operator==(const Volgt&) const = default;
    };
    using Status = std::variant<NietGevonden, Volgt>;

    struct LogMap {
        QString naam; // the brand
        QString map;  // its log folder
        bool operator==(const LogMap&) const = default;
    };

    static constexpr std::chrono::milliseconds tikInterval{250};
    // How often the folders are looked at for a newer file.
    static constexpr std::chrono::milliseconds keuzeInterval{3000};
    // Bytes read per file per tick, so a large backlog is spread over ticks.
    static constexpr qint64 maxPerTik = 4'000'000;
    // An unfinished line longer than this is dropped up to its line end.
    static constexpr qsizetype maxDeelRegel = 1 << 20;

    // `klok` is read on the worker thread, so it must be one that allows that
    // (the system clock does).
    explicit ElevateLogWatcher(QList<LogMap> mappen = logMappen(), const Klok& klok = Klok::systeem(),
                               QObject* ouder = nullptr);
    ~ElevateLogWatcher() override;

    // Starts the worker: a first tick at once, then one every tikInterval.
    void start() override;

    std::function<void(const Status&)> onStatus;

    // The log folders: "Elevate UC" and "Ascend" under $XDG_CONFIG_HOME, or
    // only the folder in VELMOR_CALL_ELEVATE_LOGS when that is set.
    static QList<LogMap> logMappen();
    // Elevate names its logs "log-….csv"; nothing else in the folder counts.
    static bool isLogNaam(QStringView naam);
    // Every event in a whole file, in order; nothing for a file that cannot be read.
    static QList<ElevateEvent> eventsInBestand(const QString& pad);

    enum class Filter { alles, sneltoetsen };
    // The events of a block of log lines (a last line without line end
    // counts). Only lines carrying a record marker reach the parser.
    static QList<ElevateEvent> eventsInBlok(QByteArrayView blok, Filter filter = Filter::alles);

private:
    class Werker;
    void lever(const std::optional<Status>& status, const QList<ElevateEvent>& events);

    QList<LogMap> m_mappen;
    const Klok& m_klok;
    QThread m_draad;
    Werker* m_werker = nullptr;
};

QString beschrijving(const ElevateLogWatcher::Status& status);
