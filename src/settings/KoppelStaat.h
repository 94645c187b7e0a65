#pragma once

#include "service/DienstKoppeling.h"
#include "settings/InstellingDiensten.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The service-link section: the link's state (DienstKoppeling, which the
// introduction's sign-in step shares) on the window's services.
//
//     KoppelStaat { diensten: staat.diensten }
class KoppelStaat : public DienstKoppeling {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(InstellingDiensten* diensten READ diensten WRITE setDiensten NOTIFY dienstenGewijzigd)

public:
    explicit KoppelStaat(QObject* ouder = nullptr);

    InstellingDiensten* diensten() const { return m_diensten; }
    // Taken once: the first services given.
    void setDiensten(InstellingDiensten* diensten);

Q_SIGNALS:
    void dienstenGewijzigd();

private:
    QPointer<InstellingDiensten> m_diensten;
};
