#pragma once

#include <QProcess>
#include <QStringList>

// The fixture program nepvenster: a scripted call window served on the test
// desktop's accessibility bus. Its commands are in the program's own header.
class VensterProgramma {
public:
    // `als`: the file name to run it under (a copy in a temporary folder).
    // Apps are told apart by their executable's name, and tests run side by
    // side on one bus: each test gives its own, or the name the identity
    // table gives the app it stands in for.
    explicit VensterProgramma(const QString& als);
    ~VensterProgramma();

    // Started and registered on the bus; false with the reason in `fout()`.
    bool start();
    // Sends one command and waits until it is applied.
    bool stuur(const QString& opdracht);
    // The lines it printed besides "ok", oldest first.
    QStringList uitvoer();
    qint64 pid() const { return m_proces.processId(); }
    QString fout() const { return m_fout; }

private:
    bool wachtOp(const QString& regel);

    QString m_als;
    QString m_map;
    QProcess m_proces;
    QStringList m_regels;
    QString m_fout;
};
