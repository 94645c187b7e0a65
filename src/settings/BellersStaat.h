#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "settings/InstellingDiensten.h"

// The caller-sources section: the client's list of sources as rows, the
// token field and whether agents can be chosen. Every change goes through
// the client, one source at a time, and the rows follow the client's list,
// so a change made in another window shows here at once and is never
// written over.
//
//     BellersStaat { diensten: staat.diensten }
class BellersStaat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(InstellingDiensten* diensten READ diensten WRITE setDiensten NOTIFY dienstenGewijzigd)
    // One map per source, in stored order: "naam" (the agent's name, or
    // empty), "kort" (a pasted token shortened), "icoon".
    Q_PROPERTY(QVariantList bronnen READ bronnen NOTIFY gewijzigd)
    // Signed in or a key stored: agents can be chosen.
    Q_PROPERTY(bool gekoppeld READ gekoppeld NOTIFY gewijzigd)
    Q_PROPERTY(QString nieuwToken READ nieuwToken WRITE setNieuwToken NOTIFY gewijzigd)
    Q_PROPERTY(bool kanToevoegen READ kanToevoegen NOTIFY gewijzigd)
    // The system's fixed-width family, for shortened tokens.
    Q_PROPERTY(QString vasteLetter READ vasteLetter CONSTANT)

public:
    explicit BellersStaat(QObject* ouder = nullptr);

    InstellingDiensten* diensten() const { return m_diensten; }
    // Taken once: the first services given.
    void setDiensten(InstellingDiensten* diensten);

    QVariantList bronnen() const;
    bool gekoppeld() const;
    QString nieuwToken() const { return m_nieuwToken; }
    void setNieuwToken(const QString& tekst);
    bool kanToevoegen() const;
    static QString vasteLetter();

    // A token as the list shows it: its first 6 and last 4 characters.
    static QString kort(const QString& token);

    // Adds the typed token (the button and Return); the field empties once
    // it is added and keeps a token that is already there.
    Q_INVOKABLE void voegToe();
    // Removes the row's source, and every source equal to it.
    Q_INVOKABLE void verwijder(int rij);

Q_SIGNALS:
    void dienstenGewijzigd();
    void gewijzigd();

private:
    QPointer<InstellingDiensten> m_diensten;
    QString m_nieuwToken;
};
