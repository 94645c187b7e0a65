#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

// Debian's chromium on the test desktop, showing one address in a window,
// with a profile of its own, none of the traffic it would start by itself,
// and its pages on the accessibility bus (it shows them there only when
// started with --force-renderer-accessibility; ACCESSIBILITY_ENABLED=1 is
// set as well, which some versions need to join the bus at all). As root it
// runs without its sandbox. Stopped, with its profile and its temporary
// files removed, when this object goes. Its tabs are opened, brought to the
// front and closed through its remote debugging port, as a user would with
// the mouse, without a window manager's focus.
class ChromiumProgramma {
public:
    // `als`: the executable's file name to run it under. Apps are told apart
    // by it, and tests run side by side on one bus: a test that looks at
    // browsers gives its own, so that no other test's app takes its window
    // for a browser's.
    explicit ChromiumProgramma(QUrl adres, QString als = QStringLiteral("chromium"));
    ~ChromiumProgramma();

    // Started; false with the reason in fout().
    bool start();
    QString fout() const { return m_fout; }

    // The id of a new tab showing `adres`, in front; nothing when it failed.
    std::optional<QString> openTabblad(const QUrl& adres);
    // The ids of the tabs whose address holds `deel`.
    QStringList tabbladen(const QString& deel);
    bool naarVoren(const QString& id);
    bool sluitTabblad(const QString& id);

private:
    QString programma();
    // The answer of the browser's debugging endpoint `pad`.
    std::optional<QByteArray> vraag(const QString& pad, bool zet = false);

    QUrl m_adres;
    QString m_als;
    QTemporaryDir m_profiel;
    QTemporaryDir m_installatie;
    QProcess m_proces;
    QString m_fout;
};
