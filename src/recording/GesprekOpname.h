#pragma once

#include "base/Klok.h"
#include "base/Taak.h"
#include "recording/GespreksRecorder.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class Instellingen;
class Workspace;

// What recording needs to know of a call line.
struct OpnameLijn {
    QString id;
    // The other party's number as the source reported it.
    QString nummer;
    bool uitgaand = false;
    // When the call was answered.
    std::optional<QDateTime> opgenomen;
};

// Which calls are recorded, where the files go, what they are called and how
// long they stay. Only Teams calls ("teams-" lines) are recorded, while
// "opnemen" is on, from the answer to the hang-up, one file per call.
//
// Everything runs on the GUI thread. A start looks for Teams' sound up to 20
// times, half a second apart, because Teams may begin to play only after the
// answer; the samples are written on each recorder's own thread.
class GesprekOpname : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per app: GesprekOpname.shared")
    // Ids of the lines whose recording runs now.
    Q_PROPERTY(QStringList actief READ actiefLijst NOTIFY actiefGewijzigd)
    Q_PROPERTY(bool aan READ aan WRITE setAan NOTIFY aanGewijzigd)
    // The folder in use, absolute.
    Q_PROPERTY(QString map READ map NOTIFY mapGewijzigd)
    // 0 or less keeps recordings for ever.
    Q_PROPERTY(int bewaarDagen READ bewaarDagen WRITE setBewaarDagen NOTIFY bewaarDagenGewijzigd)
    // Empty when there is none.
    Q_PROPERTY(QString laatsteFout READ laatsteFoutTekst NOTIFY laatsteFoutGewijzigd)
    Q_PROPERTY(QString laatsteBestand READ laatsteBestandPad NOTIFY laatsteBestandGewijzigd)

public:
    static constexpr int pogingen = 20;
    static constexpr std::chrono::milliseconds tussenPogingen{500};

    struct Diensten {
        Klok& klok;
        Instellingen& instellingen;
        Workspace& workspace;
        // What the recorders are made with; its capture also says who plays.
        GespreksRecorder::Diensten opnemer;
        // Whether a process that plays sound is one of Teams'.
        GespreksRecorder::Predicaat isTeams;
        // Runs work that waits for the sound server; empty: on a thread of
        // the pool, so the GUI thread never waits.
        std::function<void(std::function<void()>)> uitvoerder = {};
    };

    explicit GesprekOpname(Diensten diensten, QObject* ouder = nullptr);
    ~GesprekOpname() override;
    static GesprekOpname& shared();

    // Records the line when it qualifies; returns at once, the recording
    // begins later.
    virtual void start(const OpnameLijn& lijn);
    // Ends the attempts and the recording of the line, if any.
    virtual void stop(const QString& id);
    // Returns once every recording's file is complete.
    virtual void stopAlles();
    // Deletes the recordings older than bewaarDagen.
    virtual void ruimOp();

    const QSet<QString>& actief() const { return m_actief; }
    QStringList actiefLijst() const { return QStringList(m_actief.begin(), m_actief.end()); }
    Q_INVOKABLE bool neemtOp(const QString& id) const { return m_actief.contains(id); }

    bool aan() const;
    void setAan(bool aan);
    int bewaarDagen() const;
    void setBewaarDagen(int dagen);
    QString map() const;
    // "Velmor Call opnames" in the user's documents folder.
    static QString standaardMap();
    const std::optional<QString>& laatsteFout() const { return m_laatsteFout; }
    const std::optional<QString>& laatsteBestand() const { return m_laatsteBestand; }

    // The sound server answers, so recording can work at all. Asks it now.
    Q_INVOKABLE bool kanOpnemen() const;
    // Creates the folder when needed and opens it in the file manager.
    Q_INVOKABLE void toonMap();
    // The folder the user chose; only a local folder is taken.
    Q_INVOKABLE void kiesMap(const QUrl& map);
    // Nothing to ask on Linux: recording needs no permission of the desktop.
    Q_INVOKABLE void vraagToegang() {}

    // Teams' sound: its client's processes, or while no client runs those of
    // the browsers its web app runs in (every tab's sound, then).
    static GespreksRecorder::Predicaat teamsGeluid(Workspace& workspace);

    // The file name of a recording of `lijn` answered at `moment`; from
    // `volgnummer` 2 on with that number, for a name already in use.
    static QString bestandsnaam(const OpnameLijn& lijn, const QDateTime& moment, int volgnummer = 1);
    // The whole name is one that bestandsnaam() makes.
    static bool isOpnameNaam(const QString& naam);

Q_SIGNALS:
    void actiefGewijzigd();
    void aanGewijzigd();
    void mapGewijzigd();
    void bewaarDagenGewijzigd();
    void laatsteFoutGewijzigd();
    void laatsteBestandGewijzigd();

protected:
    QSet<QString> m_actief;

private:
    struct Spelend;
    struct Poging;
    static QCoro::Task<> startLus(QPointer<GesprekOpname> self, OpnameLijn lijn, QDateTime moment, Token token);
    // Makes and starts a recorder of Teams' processes on a pool thread.
    QFuture<std::shared_ptr<Poging>> probeer(const OpnameLijn& lijn, const QDateTime& moment,
                                             const QList<qint32>& processen);
    // Takes the attempt's recorder on, or says why there is none.
    void neemOp(const OpnameLijn& lijn, qsizetype processen, Poging poging);
    void meldFout(const QString& tekst);
    void zetLaatsteFout(std::optional<QString> fout);
    QString laatsteFoutTekst() const { return m_laatsteFout.value_or(QString()); }
    QString laatsteBestandPad() const { return m_laatsteBestand.value_or(QString()); }

    Diensten m_d;
    std::map<QString, std::unique_ptr<GespreksRecorder>> m_recorders;
    std::map<QString, Taak> m_starters;
    std::optional<QString> m_laatsteFout;
    std::optional<QString> m_laatsteBestand;
    // The unusable "opnameMap" last logged, so it is logged once.
    mutable QString m_gemeldeMap;
};
