#pragma once

#include <QAbstractAnimation>

// Animation time that moves only when told: every animation shows the frame
// of the time it was asked for, however long rendering takes. The driver
// never stops, so Qt's animation timer never falls back on the wall clock;
// when Qt would stop it, its time starts again from zero, as Qt's own
// bookkeeping does then.
class StilstaandeAnimaties final : public QAnimationDriver {
public:
    explicit StilstaandeAnimaties(QObject* ouder = nullptr) : QAnimationDriver(ouder)
    {
        install();
        QAnimationDriver::start();
    }
    ~StilstaandeAnimaties() override { uninstall(); }

    qint64 elapsed() const override { return m_tijd; }
    void vooruit(int ms)
    {
        m_tijd += ms;
        advance();
    }

protected:
    void start() override {}
    void stop() override { m_tijd = 0; }

private:
    qint64 m_tijd = 0;
};
