#pragma once

#include <QProcess>
#include <QTemporaryDir>

// A sound server of the test's own, beside the environment's shared one, for
// set-ups that would disturb other tests: one output ("uitsink") and no
// microphone, so the only source, and the default one, is the output's
// monitor. Stopped by its process id when dropped.
class EigenGeluidServer {
public:
    EigenGeluidServer();
    ~EigenGeluidServer();
    EigenGeluidServer(const EigenGeluidServer&) = delete;
    EigenGeluidServer& operator=(const EigenGeluidServer&) = delete;

    // Empty once it runs and its output delivers, else why not.
    const QString& fout() const { return m_fout; }
    // For PULSE_SERVER and the tools' -s.
    QString adres() const;
    // Killed and started again at the same address, as a crashed server
    // that the desktop starts again; fout() says whether it runs again.
    void herstart();

private:
    void start();

    QTemporaryDir m_map;
    QProcess m_daemon, m_houder;
    QString m_fout;
};
