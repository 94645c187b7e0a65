#pragma once

#include "sources/ElevateEvent.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

// What every telephony source offers the call coordinator. A source reports
// its calls as ElevateEvents through onEvent, always on the GUI thread; events
// produced while onEvent is unset are dropped. Set onEvent before start().
class TelefonieBron {
public:
    using EventOntvanger = std::function<void(const ElevateEvent&)>;

    virtual ~TelefonieBron() = default;

    // Begins watching; a second call does nothing.
    virtual void start() = 0;

    EventOntvanger onEvent;

protected:
    void meld(const ElevateEvent& event) const
    {
        if (onEvent)
            onEvent(event);
    }
};

// The call-id prefix of each source, and where a card action for a line goes.
// Elevate calls keep Elevate's own ids, so anything without a prefix is Elevate's.
namespace GesprekId {

inline const QString xelion = QStringLiteral("xelion-");
inline const QString driecx = QStringLiteral("3cx-");
inline const QString teams = QStringLiteral("teams-");
inline const QString demo = QStringLiteral("demo-");

enum class Bestemming { demo, xelion, driecx, teams, elevate };

inline Bestemming bestemming(const QString& id)
{
    if (id.startsWith(demo))
        return Bestemming::demo;
    if (id.startsWith(xelion))
        return Bestemming::xelion;
    if (id.startsWith(driecx))
        return Bestemming::driecx;
    if (id.startsWith(teams))
        return Bestemming::teams;
    return Bestemming::elevate;
}

} // namespace GesprekId

// The shape the three windowed sources (Xelion, 3CX, Teams) share: they read
// the softphone's window through the accessibility layer on the GUI thread,
// publish what they can see and which call buttons are there, and press them.
class VensterBron : public QObject, public TelefonieBron {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY statusGewijzigd)

public:
    enum class Status { geenApp, geenToegang, luistert };
    Q_ENUM(Status)

    using QObject::QObject;

    Status status() const { return m_status; }
    // The actions whose button the source sees for the current call.
    QSet<ElevateActie> beschikbaar() const { return m_beschikbaar; }

    // Presses the button for the action; true when the press was delivered.
    virtual bool doe(ElevateActie actie) = 0;

Q_SIGNALS:
    void statusGewijzigd();
    void beschikbaarGewijzigd();

protected:
    // Both assign and notify only on a change, so views redraw only then.
    void zetStatus(Status status)
    {
        if (status == m_status)
            return;
        m_status = status;
        Q_EMIT statusGewijzigd();
    }
    void zetBeschikbaar(const QSet<ElevateActie>& acties)
    {
        if (acties == m_beschikbaar)
            return;
        m_beschikbaar = acties;
        Q_EMIT beschikbaarGewijzigd();
    }

private:
    Status m_status = Status::geenApp;
    QSet<ElevateActie> m_beschikbaar;
};
