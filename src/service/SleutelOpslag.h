#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class VelmorClient;

// A window's save of a pasted MCP key: one at a time, and none for a text
// that is blank once trimmed, so a late answer can never overwrite the
// outcome of a later press. Each window that takes a key owns one.
class SleutelOpslag : public QObject {
    Q_OBJECT
public:
    explicit SleutelOpslag(VelmorClient& client, QObject* ouder = nullptr);

    bool bezig() const { return m_bezig; }
    // The client's message of the last save that failed; nothing after a
    // success or before any save.
    const std::optional<QString>& fout() const { return m_fout; }

    // Starts a save of `geplakt`; false when it started nothing (one is
    // running, or the text is blank).
    bool bewaar(const QString& geplakt);
    // Forgets the last outcome.
    void wis();

Q_SIGNALS:
    void bezigGewijzigd();
    // A save ended: `gelukt` when the key is stored.
    void klaar(bool gelukt);

private:
    QPointer<VelmorClient> m_client;
    bool m_bezig = false;
    std::optional<QString> m_fout;
};
