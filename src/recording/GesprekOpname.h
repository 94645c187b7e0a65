#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

struct Lijn;

// Which calls are recorded, and where. Until the recording engine exists it
// records nothing; the coordinator and the card already speak to it.
class GesprekOpname : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per app: GesprekOpname.shared")
    // Ids of the lines whose recording runs now.
    Q_PROPERTY(QStringList actief READ actiefLijst NOTIFY actiefGewijzigd)

public:
    using QObject::QObject;
    static GesprekOpname& shared();

    virtual void start(const Lijn& lijn);
    virtual void stop(const QString& id);
    virtual void stopAlles();
    virtual void ruimOp();

    const QSet<QString>& actief() const { return m_actief; }
    QStringList actiefLijst() const { return QStringList(m_actief.begin(), m_actief.end()); }
    Q_INVOKABLE bool neemtOp(const QString& id) const { return m_actief.contains(id); }

Q_SIGNALS:
    void actiefGewijzigd();

protected:
    QSet<QString> m_actief;
};
