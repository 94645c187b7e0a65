#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class PriveBus;

// The built app as an outside process, the way whole-app tests drive it: in a
// home of its own, following a softphone log the test writes, its log lines
// collected as they come. Waits are for something the app logs, with limits
// generous enough for a loaded machine; where a test must show that nothing
// happened, the app's own clock (the time stamps of its log lines) says when
// enough time has passed.
class AppProces {
public:
    // A generous limit for anything the app does, also on a loaded machine.
    static constexpr int limietMs = 60'000;

    // `platform` is the Qt platform plugin: "offscreen", or "xcb" on the test display.
    explicit AppProces(const QString& platform = QStringLiteral("offscreen"));
    ~AppProces();
    AppProces(const AppProces&) = delete;
    AppProces& operator=(const AppProces&) = delete;

    // Where the app's standard output goes: a pipe, as from a terminal, or
    // the null device, as from the desktop, when it writes its own log file.
    enum class Uitvoer { pijp, nullApparaat };

    QString thuis() const { return m_thuis.path(); }
    // The log file of a start from the desktop.
    QString logBestand() const;
    // Settings the app reads at start ("Velmor Call.conf" contents).
    void zetInstellingen(const QByteArray& ini);
    // Softphone windows on the shared accessibility bus belong to whichever
    // test put them there: the app only watches them when asked before start.
    void volgVensters() { m_volgVensters = true; }
    // A desktop with a tray: a tray host on a session bus of this app's own.
    // Before start; false when it would not come up.
    bool metSysteemvak();
    // Before start: standard error is kept (fouten) instead of passed on.
    void vangFouten() { m_foutenVangen = true; }
    // Before start: one more variable of the app's environment (an X display
    // of the test's own, for one).
    void zetOmgeving(const QString& naam, const QString& waarde) { m_extra.insert(naam, waarde); }
    bool start(const QStringList& args = {}, Uitvoer uitvoer = Uitvoer::pijp);
    // The app started again beside this one, as a person does from the
    // desktop: it hands over to this one (which brings its window forward)
    // and ends. False when it did anything else.
    bool tweedeStart();
    void stop();
    QProcess& proces() { return m_app; }
    // Standard error so far, when caught.
    QByteArray fouten();

    // One softphone record, appended to the followed log with a time stamp.
    void schrijf(const QByteArray& record);

    // Every line so far, each without its time stamp.
    QStringList regels();
    bool gelogd(const QString& regel);
    // Waits until the app logs exactly this line (without its time stamp).
    bool wachtOp(const QString& regel, int limiet = limietMs);
    // The time stamp of the first such line.
    std::optional<QDateTime> tijdVan(const QString& regel);

    // The app reads a log from its end when it first sees it: writes harmless
    // records until one comes through, so that what follows is read.
    bool wachtTotGevolgd();
    // Writes harmless records until the app logs one at or after `moment` on
    // its own clock: everything it was due to do before then has had its turn.
    bool wachtTotAppTijd(const QDateTime& moment);
    // The app's time when it logged a harmless record written now.
    std::optional<QDateTime> peil();

private:
    // What the app wrote since the last look.
    QByteArray nieuweUitvoer();

    QTemporaryDir m_thuis;
    std::unique_ptr<PriveBus> m_bus;
    QString m_platform;
    QProcess m_app;
    QProcessEnvironment m_extra;
    QProcessEnvironment m_env;
    Uitvoer m_uitvoerNaar = Uitvoer::pijp;
    bool m_volgVensters = false;
    bool m_foutenVangen = false;
    QByteArray m_fouten;
    qint64 m_logGelezen = 0;
    QByteArray m_uitvoer;
    QList<std::pair<QDateTime, QString>> m_regels;
    int m_peilingen = 0;
};
