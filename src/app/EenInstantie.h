#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QLocalServer;

// One Velmor Call per user. The first start holds a lock in the user's
// runtime folder and listens on a socket beside it; a later start finds the
// lock taken, asks the running app to come forward and ends. Decided before
// any application object exists, so a later start never reaches the display.
class EenInstantie : public QObject {
    Q_OBJECT
public:
    // The running app took the request.
    struct Overgedragen {};
    // Another start holds the lock but did not answer in time.
    struct GeenAntwoord {};
    // No trustworthy place for the lock: this start runs on its own.
    struct ZonderSlot {
        QString reden;
    };
    using Uitkomst = std::variant<std::unique_ptr<EenInstantie>, Overgedragen, GeenAntwoord, ZonderSlot>;

    // The folder for the lock and the socket: $XDG_RUNTIME_DIR when it is an
    // absolute folder of this user that no one else may enter, else a folder
    // of that kind under the temporary folder, made when missing. Nothing
    // when neither can be trusted.
    static std::optional<QString> map();

    // Becomes the one instance, or hands over to it. `wachtMs`: how long a
    // later start waits for the running one to answer.
    static Uitkomst neem(const std::optional<QString>& map, int wachtMs = 10'000);

    ~EenInstantie() override;

    // Starts answering later starts, each of which calls `heropen`. Needs the
    // application's event loop.
    void luister(std::function<void()> heropen);

private:
    EenInstantie(int slot, int luisterer);

    int m_slot = -1;
    int m_luisterer = -1;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_heropen;
};
