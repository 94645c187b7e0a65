#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether the card is slid in, and where it hangs in the window. The
// container animates on it.
class PanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the panel controller owns it")
    Q_PROPERTY(bool ingeschoven READ ingeschoven NOTIFY ingeschovenGewijzigd)
    // The window's margin above and below the card: the shadows' room, less
    // where the window stops at the edge of the screen.
    Q_PROPERTY(int boven READ boven NOTIFY margesGewijzigd)
    Q_PROPERTY(int onder READ onder NOTIFY margesGewijzigd)

public:
    using QObject::QObject;

    bool ingeschoven() const { return m_ingeschoven; }
    void zetIngeschoven(bool ingeschoven)
    {
        if (ingeschoven == m_ingeschoven)
            return;
        m_ingeschoven = ingeschoven;
        Q_EMIT ingeschovenGewijzigd();
    }

    int boven() const { return m_boven; }
    int onder() const { return m_onder; }
    void zetMarges(int boven, int onder)
    {
        if (boven == m_boven && onder == m_onder)
            return;
        m_boven = boven;
        m_onder = onder;
        Q_EMIT margesGewijzigd();
    }

Q_SIGNALS:
    void ingeschovenGewijzigd();
    void margesGewijzigd();

private:
    bool m_ingeschoven = false;
    int m_boven = 0;
    int m_onder = 0;
};
