#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Instellingen;
class OAuthBron;
class SleutelOpslag;
class VelmorClient;
class VelmorOAuth;

// How the app is linked with the service (by login, by a stored key, or not),
// the browser sign-in, the way back, and saving a pasted key: what the
// settings' service-link section and the introduction's sign-in step share.
// It changes the link only through the sign-in and the client, and reads the
// link again whenever they report a change. Until it is given its services
// it links nothing: the introduction's preview keeps it so.
class DienstKoppeling : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DienstKoppeling)
    QML_UNCREATABLE("made in C++ or as KoppelStaat")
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
    // The last failed save's message alone, kept until the next save.
    Q_PROPERTY(QString sleutelFout READ sleutelFout NOTIFY gewijzigd)
    // The key field's placeholder: the prefix the key check names.
    Q_PROPERTY(QString voorbeeld READ voorbeeld CONSTANT)

public:
    enum Stand { Los, Login, Sleutel };
    Q_ENUM(Stand)

    static inline const QString gekoppeldTekst = QStringLiteral("Gekoppeld");

    explicit DienstKoppeling(QObject* ouder = nullptr);
    ~DienstKoppeling() override;

    // Taken once: the first services given.
    void verbind(VelmorClient& client, OAuthBron* oauth, Instellingen& instellingen);
    bool verbonden() const { return !m_client.isNull(); }

    int stand() const;
    bool gekoppeld() const { return stand() != Los; }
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
    QString sleutelFout() const;
    QString voorbeeld() const;

    // Starts a browser sign-in; cancels the one that waits.
    Q_INVOKABLE void koppel();
    Q_INVOKABLE void annuleer();
    // The linked block's button: sign out while signed in, else remove the key.
    Q_INVOKABLE void ontkoppel();
    // Saves the typed key (the button and Return): one save at a time, none
    // for a field that is blank. True when a save started.
    Q_INVOKABLE bool bewaar();

Q_SIGNALS:
    void gewijzigd();
    // A save ended: `gelukt` when the key is stored.
    void bewaard(bool gelukt);

private:
    void herlees();
    VelmorOAuth* aanmelding() const;

    QPointer<VelmorClient> m_client;
    QPointer<OAuthBron> m_oauth;
    QPointer<Instellingen> m_instellingen;
    std::unique_ptr<SleutelOpslag> m_opslag;
    QString m_sleutel;
    QString m_uitslag;
    int m_stand = Los;
};
