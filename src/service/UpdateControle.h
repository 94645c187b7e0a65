#pragma once

#include "base/Klok.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <variant>

class QJSEngine;
class QQmlEngine;
class Workspace;

// Finds out once a day whether a newer version of the app is published: it
// fetches a small JSON manifest, compares its "linux" version with the
// running one and publishes the newer version with its download address.
// The app never downloads anything itself; the address opens in the browser.
class UpdateControle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The newer version found, empty while none is known.
    Q_PROPERTY(QString nieuweVersie READ nieuweVersie NOTIFY nieuwGewijzigd)
    Q_PROPERTY(QString huidige READ huidige CONSTANT)

public:
    struct Nieuw {
        QString versie;
        QUrl download;
        bool operator==(const Nieuw&) const = default;
    };
    struct GeenNieuwere {
        bool operator==(const GeenNieuwere&) const = default;
    };
    // Why a check found nothing: a short Dutch reason, never an address.
    struct Mislukt {
        QString reden;
        bool operator==(const Mislukt&) const = default;
    };
    using Uitslag = std::variant<Nieuw, GeenNieuwere, Mislukt>;

    static constexpr std::chrono::seconds tijdslimiet{10};
    static constexpr std::chrono::hours interval{24};

    // `adres` nothing: the check is off.
    UpdateControle(std::optional<QUrl> adres, QString huidige, Workspace& workspace, Klok& klok = Klok::systeem(),
                   QObject* ouder = nullptr);
    static UpdateControle& shared();
    static UpdateControle* create(QQmlEngine*, QJSEngine*);

    // The manifest address: "VELMOR_CALL_VERSIE_URL" when it is set (passed
    // here), else the built-in one. A value that is not https, or plain http
    // to a loopback host, turns the check off (nothing) with one log line.
    static std::optional<QUrl> adresUit(const std::optional<QString>& omgeving);
    // The running version; "0" when the build gave none.
    static QString versieVan(const QString& gebouwd);

    // Checks now and then every day; a second call does nothing.
    void start();
    // One check; a newer version than the one known is published and logged.
    QCoro::Task<> kijk();
    // Opens the newer version's download address in the browser.
    Q_INVOKABLE void openDownload();

    const std::optional<Nieuw>& nieuw() const { return m_nieuw; }
    QString nieuweVersie() const { return m_nieuw ? m_nieuw->versie : QString(); }
    QString huidige() const { return m_huidige; }

    // Fetches the manifest at `adres` (https, or plain http to a loopback
    // host) and reads it against the running version `huidige`.
    static QCoro::Task<Uitslag> haal(QUrl adres, QString huidige, Klok& klok = Klok::systeem());
    // What an answer with this status and body says.
    static Uitslag lees(const QUrl& adres, const QString& huidige, int status, const QByteArray& body);
    // True when version `a` is newer than `dan`: dotted numbers compared
    // piece by piece, a missing or non-numeric piece counting as 0.
    static bool isNieuwer(const QString& a, const QString& dan);

Q_SIGNALS:
    void nieuwGewijzigd();

private:
    void planVolgende();

    std::optional<QUrl> m_adres;
    QString m_huidige;
    Workspace& m_workspace;
    Klok& m_klok;
    bool m_gestart = false;
    std::optional<Nieuw> m_nieuw;
};
