#pragma once

#include <QStringList>
#include <QTemporaryFile>

// Catches what the app logs to standard output while it lives, and passes
// it on to the real output when it goes.
class LogVanger {
public:
    LogVanger();
    ~LogVanger();
    LogVanger(const LogVanger&) = delete;
    LogVanger& operator=(const LogVanger&) = delete;

    // The lines so far that contain `deel`, without their time stamp.
    QStringList regels(const QString& deel = QString()) const;

private:
    QTemporaryFile m_bestand;
    int m_oud = -1;
};
