#pragma once

#include "settings/DeelModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The general section: the version and a newer one's download, the service's
// API address, and the desktop log's folder. (Launch at login is the state's
// `opstarten`; opening the introduction and stopping the app are the
// window's signals to the app.)
//
//     AlgemeenKeuzes { id: keuzes; staat: deel.staat }
class AlgemeenKeuzes : public DeelModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versie READ versie NOTIFY gewijzigd)
    // "Download <version>" while a newer one is known; empty otherwise.
    Q_PROPERTY(QString downloadTekst READ downloadTekst NOTIFY gewijzigd)
    // The stored "velmorBase" (empty: the built-in address).
    Q_PROPERTY(QString adres READ adres NOTIFY adresGewijzigd)
    // The last address given was refused; the stored one stays.
    Q_PROPERTY(bool adresOngeldig READ adresOngeldig NOTIFY gewijzigd)
    // What is wrong with it, under the field; empty while it is not.
    Q_PROPERTY(QString adresMelding READ adresMelding NOTIFY gewijzigd)

public:
    explicit AlgemeenKeuzes(QObject* ouder = nullptr);
    explicit AlgemeenKeuzes(InstellingStaat& staat, QObject* ouder = nullptr);

    // What "API-adres" stores of `tekst`: trimmed; empty (the built-in
    // address) or an https address with a host, plain http only to a loopback
    // host; nothing for anything else.
    static std::optional<QString> alsAdres(const QString& tekst);

    QString versie() const;
    QString downloadTekst() const;
    QString adres() const;
    bool adresOngeldig() const { return m_ongeldig; }
    QString adresMelding() const;

    Q_INVOKABLE void openDownload();
    // The address field was confirmed (Return, or it lost the focus). False
    // when it was refused.
    Q_INVOKABLE bool bewaarAdres(const QString& tekst);
    // The address field while it is typed in: a valid address is stored at
    // once (and mends a refusal); anything else waits for the confirmation.
    Q_INVOKABLE void typAdres(const QString& tekst);
    // Opens the folder of the desktop log, made (only the user's) when missing.
    Q_INVOKABLE void openLogboek();

Q_SIGNALS:
    void adresGewijzigd();

protected:
    void verbind() override;

private:
    bool m_ongeldig = false;
};
