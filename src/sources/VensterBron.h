#pragma once

#include "base/Log.h"
#include "platform/Accessibility.h"
#include "sources/ElevateEvent.h"
#include "sources/TelefonieBron.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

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

    // The browsers whose windows hold web-based softphones, in the order
    // they are tried: Chrome, Edge, Brave and Debian's Chromium.
    static const QStringList& browsers()
    {
        static const QStringList alle{QStringLiteral("com.google.Chrome"), QStringLiteral("com.microsoft.edgemac"),
                                      QStringLiteral("com.brave.Browser"), QStringLiteral("org.chromium.Chromium")};
        return alle;
    }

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
    // The status after a look, for watchers that tell "not running" from
    // "no access"; true when the look can be acted on. Without access a
    // tracked call is kept: the next trusted look goes on with it.
    bool zetStatusNaLook(bool draait, bool vertrouwd)
    {
        zetStatus(!draait ? Status::geenApp : !vertrouwd ? Status::geenToegang : Status::luistert);
        return draait && vertrouwd;
    }
    void zetBeschikbaar(const QSet<ElevateActie>& acties)
    {
        if (acties == m_beschikbaar)
            return;
        m_beschikbaar = acties;
        Q_EMIT beschikbaarGewijzigd();
    }

    // What doe() does in each source: false at once without the desktop's
    // accessibility or without the action's button in the last look;
    // otherwise `druk` finds and presses the button on the accessibility
    // thread ahead of any read that runs there (a click never waits for a
    // long read), the result is logged as "[tag] opnemen in App: ingedrukt"
    // or "… mislukt", and the answer is true.
    bool drukMetVoorrang(Accessibility& ax, ElevateActie actie, const QString& tag, const QString& app,
                         std::function<bool()> druk)
    {
        if (!ax.laatstVertrouwd() || !m_beschikbaar.contains(actie))
            return false;
        ax.vraagMetVoorrang(this, std::move(druk), [actie, voor = QStringLiteral("[%1] ").arg(tag), app](bool gelukt) {
            print(voor + beschrijving(actie) + QStringLiteral(" in ") + app + QStringLiteral(": ")
                  + (gelukt ? QStringLiteral("ingedrukt") : QStringLiteral("mislukt")));
        });
        return true;
    }

private:
    Status m_status = Status::geenApp;
    QSet<ElevateActie> m_beschikbaar;
};
