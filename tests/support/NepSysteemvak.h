#pragma once

#include "platform/Systeemvak.h"

#include <QByteArray>
#include <QHash>

// A tray host the test puts there or takes away by hand.
class NepSysteemvak final : public Systeemvak {
    Q_OBJECT
public:
    using Systeemvak::Systeemvak;
    bool aanwezig() const override { return m_aanwezig; }
    void zetSymbool(const QString& naam, const QByteArray& svg) override { symbolen.insert(naam, svg); }
    void zet(bool aanwezig)
    {
        if (aanwezig == m_aanwezig)
            return;
        m_aanwezig = aanwezig;
        Q_EMIT aanwezigGewijzigd();
    }

    // The icons put into the theme, by name.
    QHash<QString, QByteArray> symbolen;

private:
    bool m_aanwezig = false;
};
