#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "settings/InstellingDiensten.h"
class SleutelOpslag;
class VelmorOAuth;

// The service-link section: how the app is linked (by login, by a stored
// key, or not), the browser sign-in, the way back, and saving a pasted key.
// It changes the link only through the sign-in and the client, and reads
// the link again whenever they report a change.
//
//     KoppelStaat { diensten: staat.diensten }
class KoppelStaat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(InstellingDiensten* diensten READ diensten WRITE setDiensten NOTIFY dienstenGewijzigd)
    // A Stand.
    Q_PROPERTY(int stand READ stand NOTIFY gewijzigd)
    // The linked block: title, subtitle and the button that undoes the link.
    Q_PROPERTY(QString titel READ titel NOTIFY gewijzigd)
    Q_PROPERTY(QString sub READ sub NOTIFY gewijzigd)
    Q_PROPERTY(QString knop READ knop NOTIFY gewijzigd)
    // A sign-in waits for the browser; the last sign-in's error (empty: none).
    Q_PROPERTY(bool aanmeldBezig READ aanmeldBezig NOTIFY gewijzigd)
    Q_PROPERTY(QString aanmeldFout READ aanmeldFout NOTIFY gewijzigd)
    // The key field's text, its save and the save's result line (empty: none).
    Q_PROPERTY(QString sleutel READ sleutel WRITE setSleutel NOTIFY gewijzigd)
    Q_PROPERTY(bool kanBewaren READ kanBewaren NOTIFY gewijzigd)
    Q_PROPERTY(bool sleutelBezig READ sleutelBezig NOTIFY gewijzigd)
    Q_PROPERTY(QString uitslag READ uitslag NOTIFY gewijzigd)
    Q_PROPERTY(bool uitslagGoed READ uitslagGoed NOTIFY gewijzigd)
    // The key field's placeholder: the prefix the key check names.
    Q_PROPERTY(QString voorbeeld READ voorbeeld CONSTANT)

public:
    enum Stand { Los, Login, Sleutel };
    Q_ENUM(Stand)

    static inline const QString gekoppeldTekst = QStringLiteral("Gekoppeld");

    explicit KoppelStaat(QObject* ouder = nullptr);
    ~KoppelStaat() override;

    InstellingDiensten* diensten() const { return m_diensten; }
    // Taken once: the first services given.
    void setDiensten(InstellingDiensten* diensten);

    int stand() const;
    QString titel() const;
    QString sub() const;
    QString knop() const;
    bool aanmeldBezig() const;
    QString aanmeldFout() const;
    QString sleutel() const { return m_sleutel; }
    void setSleutel(const QString& sleutel);
    bool kanBewaren() const;
    bool sleutelBezig() const;
    QString uitslag() const { return m_uitslag; }
    bool uitslagGoed() const { return m_uitslag == gekoppeldTekst; }
    QString voorbeeld() const;

    // Starts a browser sign-in; cancels the one that waits.
    Q_INVOKABLE void koppel();
    Q_INVOKABLE void annuleer();
    // The linked block's button: sign out while signed in, else remove the key.
    Q_INVOKABLE void ontkoppel();
    // Saves the typed key (the button and Return): one save at a time, none
    // for a field that is blank.
    Q_INVOKABLE void bewaar();

Q_SIGNALS:
    void dienstenGewijzigd();
    void gewijzigd();

private:
    void herlees();
    VelmorOAuth* aanmelding() const;

    QPointer<InstellingDiensten> m_diensten;
    std::unique_ptr<SleutelOpslag> m_opslag;
    QString m_sleutel;
    QString m_uitslag;
    int m_stand = Los;
};
