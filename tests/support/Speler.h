#pragma once

#include <QProcess>
#include <QTemporaryDir>

// A stand-in app that plays a sine tone through the sound server (paplay on
// a generated WAV file) until it is dropped.
class Speler {
public:
    struct Toon {
        double hz = 440;
        double amplitude = 0.25;
        double seconden = 60;
        int kanalen = 1;
    };
    struct Opties {
        // The executable's name, as the app's identity table knows it.
        QString programma;
        // Plays on through a restart of the sound server, as one process: a
        // shell that starts the player again, which names the shell as its
        // process.
        bool blijft = false;
    };
    // `server`: another sound server than the environment's.
    Speler(const Toon& toon, const QString& sink, const QString& server = {}) : Speler(toon, sink, server, Opties{}) {}
    Speler(const Toon& toon, const QString& sink, const QString& server, const Opties& opties);
    ~Speler();
    Speler(const Speler&) = delete;
    Speler& operator=(const Speler&) = delete;

    bool isGestart() const { return m_proces.state() == QProcess::Running; }
    qint32 pid() const { return qint32(m_proces.processId()); }
    // Its sound server lists it among the processes that play, within the
    // limit.
    bool speelt(int limietMs = 10000) const;
    // Stops the process where it is (it plays nothing meanwhile), and lets it go on.
    void pauzeer();
    void hervat();

private:
    QTemporaryDir m_map;
    QProcess m_proces;
    QString m_server;
};
