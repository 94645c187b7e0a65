#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An X display of its own for one test (Xvfb, no window manager), stopped
// with this object, so that the windows of the apps it starts neither take
// the focus from nor cover those of other tests on the shared test display.
class PriveScherm {
public:
    PriveScherm();
    ~PriveScherm();
    PriveScherm(const PriveScherm&) = delete;
    PriveScherm& operator=(const PriveScherm&) = delete;

    // ":<n>", empty when Xvfb would not start.
    QString display() const { return m_display; }

    // xdotool on this display; its output without the trailing line feed.
    QString xdotool(const QStringList& args) const;
    // The windows of process `pid` shown with exactly this title.
    QStringList vensters(qint64 pid, const QString& titel) const;

private:
    // The new display, empty when Xvfb would not start.
    QString start();
    void stop();

    QProcess m_xvfb;
    QString m_display;
};
