#pragma once

#include "platform/SecretStore.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <optional>
#include <variant>

// Every secret of the app in one keychain item (service "nl.velmor.call",
// account "kluis"): a compact JSON object of texts. The item is read once and
// then served from memory. Operations take effect in the order they are
// called, one at a time.
//
// A read that fails, or whose "not found" cannot be trusted, is never taken
// for an empty vault: nothing is cached, writes are held back (and reported as
// not stored) so that the unread entries are never overwritten, and the next
// access reads again. Held-back changes are applied once the read succeeds.
class Kluis : public QObject {
    Q_OBJECT
public:
    static const QString dienst;
    static const QString account;
    // Accounts of the older one-item-per-secret store, in migration order;
    // their values move to entries of the same name.
    static const QStringList oudeNamen;

    explicit Kluis(SecretStore& opslag, QObject* ouder = nullptr);
    ~Kluis() override;
    static Kluis& shared();

    struct Gevonden {
        QString waarde;
    };
    // The vault was read and holds no such entry.
    struct NietGevonden {};
    // The vault could not be read (a locked or missing keyring): the entry may
    // well exist.
    struct Onleesbaar {};
    using Lezing = std::variant<Gevonden, NietGevonden, Onleesbaar>;

    // The stored content: a JSON object of texts in UTF-8; nothing for anything else.
    static std::optional<QMap<QString, QString>> leesInhoud(const QByteArray& bytes);

    // Loads the vault in the background; the result is dropped.
    void voorverwarm();
    // The entry, told apart from an absent one and from an unreadable vault. A
    // change made while the vault could not be read counts as its value.
    QCoro::Task<Lezing> lees(QString naam);
    // The entry's text, or nothing, also when the vault could not be read.
    QCoro::Task<std::optional<QString>> getAsync(QString naam);
    // Sets the entry, or removes it for nothing or the empty text. Takes effect
    // for later reads at once; the result says whether the keychain now holds it.
    QCoro::Task<bool> setAsync(std::optional<QString> waarde, QString naam);

private:
    struct Beurt;
    struct Einde;
    QCoro::Task<bool> laad();
    QCoro::Task<bool> bewaar();
    void volgende();

    SecretStore& m_opslag;
    std::optional<QMap<QString, QString>> m_cache;
    // Changes made while the vault could not be read.
    QMap<QString, std::optional<QString>> m_uitgesteld;
    bool m_oudeOpruimen = false;
    bool m_leesFoutGemeld = false;

    bool m_bezet = false;
    std::deque<std::coroutine_handle<>> m_wachtrij;
};
