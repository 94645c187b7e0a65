#pragma once

#include <QStringList>
#include <QTemporaryFile>

// Catches what the app logs (standard output, or the file descriptor given)
// while it lives, so a test can read the lines without their time stamps.
class LogVanger {
public:
    explicit LogVanger(int fd = 1);
    ~LogVanger();
    LogVanger(const LogVanger&) = delete;
    LogVanger& operator=(const LogVanger&) = delete;

    // The lines so far, each without its time stamp and blank.
    QStringList regels() const;
    // Only the lines that start with `voorvoegsel`.
    QStringList regels(const QString& voorvoegsel) const;

private:
    QTemporaryFile m_bestand;
    int m_fd;
    int m_oud = -1;
};
