#pragma once

#include "app/CallDiensten.h"

#include <QObject>

// The floating caller panel. For now it only keeps whether the panel shows.
class CallerPanelController : public QObject, public PaneelBediening {
    Q_OBJECT
    Q_PROPERTY(bool zichtbaar READ zichtbaar NOTIFY zichtbaarGewijzigd)
    Q_PROPERTY(bool muisErboven READ muisErboven NOTIFY muisErbovenGewijzigd)

public:
    using QObject::QObject;
    static CallerPanelController& shared();

    void toon() override;
    void verberg() override;
    bool muisErboven() const override { return m_muisErboven; }
    bool zichtbaar() const { return m_zichtbaar; }

Q_SIGNALS:
    void zichtbaarGewijzigd();
    void muisErbovenGewijzigd();

private:
    bool m_zichtbaar = false;
    bool m_muisErboven = false;
};
