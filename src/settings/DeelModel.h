#pragma once

#include "settings/InstellingStaat.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <utility>

// What one section of the settings window shows and does, on the window's
// state: its services, and its re-check (each tick, and on being shown). A
// section's model redraws on `gewijzigd`.
class DeelModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(InstellingStaat* staat READ staat WRITE setStaat NOTIFY staatGewijzigd)

public:
    // A pop-up menu's items: each text and the value it stores.
    using Keuzes = QList<std::pair<QString, int>>;

    explicit DeelModel(QObject* ouder = nullptr);

    InstellingStaat* staat() const { return m_staat; }
    // Once: the model reads its state's services as soon as it has them.
    void setStaat(InstellingStaat* staat);

Q_SIGNALS:
    void staatGewijzigd();
    void gewijzigd();

protected:
    static QStringList teksten(const Keuzes& keuzes);
    // The item that stores `waarde`; -1 when none does.
    static int index(const Keuzes& keuzes, int waarde);

    // The services, once there.
    const InstellingDiensten::Bronnen& bronnen() const;
    bool verbonden() const { return m_verbonden; }
    // Connects to what publishes; called once.
    virtual void verbind() = 0;
    // Reads what publishes nothing: once connected and at every re-check.
    virtual void herlees() {}

private:
    void probeer();

    QPointer<InstellingStaat> m_staat;
    bool m_verbonden = false;
};
