#pragma once

#include "settings/DeelModel.h"

#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The recording section on the recording policy: the switch (only where the
// sound server answers), the folder, how long recordings stay, the policy's
// last error, and, while the desktop has no microphone, the way to its sound
// settings. Whether the server answers and a microphone exists is read when
// the window shows and at each re-check.
//
//     OpnameKeuzes { id: keuzes; staat: deel.staat }
class OpnameKeuzes : public DeelModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool kanOpnemen READ kanOpnemen NOTIFY gewijzigd)
    Q_PROPERTY(bool aan READ aan NOTIFY gewijzigd)
    Q_PROPERTY(QString sub READ sub NOTIFY gewijzigd)
    // The folder, a leading home folder written "~".
    Q_PROPERTY(QString map READ mapTekst NOTIFY gewijzigd)
    Q_PROPERTY(QStringList bewaarItems READ bewaarItems CONSTANT)
    // The item of the stored number of days; -1 for a value none stores.
    Q_PROPERTY(int bewaarIndex READ bewaarIndex NOTIFY gewijzigd)
    // The policy's last error while recording is on; empty otherwise.
    Q_PROPERTY(QString fout READ fout NOTIFY gewijzigd)
    // The "Microfoon" row: while recording is on and no microphone exists.
    Q_PROPERTY(bool microfoonRij READ microfoonRij NOTIFY gewijzigd)
    // In that row: a button to the sound settings, or where none is known
    // (or it would not open) this hint.
    Q_PROPERTY(QString microfoonHint READ microfoonHint NOTIFY gewijzigd)

public:
    explicit OpnameKeuzes(QObject* ouder = nullptr);
    explicit OpnameKeuzes(InstellingStaat& staat, QObject* ouder = nullptr);

    // The "Bewaren" items and the days each stores (0: for ever), in order.
    static const Keuzes& bewaarKeuzes();
    // `pad` with a leading `thuis` that ends at a "/" (or the path's end)
    // written "~"; anything else as it is.
    static QString kortPad(const QString& pad, const QString& thuis);

    bool kanOpnemen() const { return m_kanOpnemen; }
    bool aan() const;
    QString sub() const;
    QString mapTekst() const;
    QStringList bewaarItems() const;
    int bewaarIndex() const;
    QString fout() const;
    bool microfoonRij() const { return aan() && !m_microfoon; }
    QString microfoonHint() const;

    // A tap on the card: nothing while the sound server cannot be reached;
    // otherwise stored, and switching on asks for what recording needs.
    Q_INVOKABLE void zetAan(bool aan);
    // The folder dialog's answer.
    Q_INVOKABLE void kiesMap(const QUrl& map);
    Q_INVOKABLE void toonMap();
    Q_INVOKABLE void kiesBewaren(int index);
    // Opens the desktop's sound settings; where that fails the hint shows.
    Q_INVOKABLE void openGeluid();

protected:
    void verbind() override;
    void herlees() override;

private:
    bool m_kanOpnemen = false;
    bool m_microfoon = true;
    bool m_geluidBekend = false;
    bool m_geluidMislukt = false;
};
