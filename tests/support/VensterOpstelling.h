#pragma once

#include "NepAccessibility.h"
#include "NepWorkspace.h"
#include "base/Klok.h"
#include "sources/VensterBron.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <chrono>

// A window watcher (Xelion, 3CX, Teams) on the in-memory tree and the
// virtual clock, with every event it sends in printed form and every status
// it took, played by a script of steps.
template <typename Bron>
struct VensterOpstelling {
    NepAccessibility ax;
    NepWorkspace workspace;
    VirtueleKlok klok;
    Bron venster{ax, workspace, klok};
    QStringList events;
    QStringList statussen;

    // `app`: the bundle id that runs once a fixture is loaded (none for a
    // browser's page, which the watcher finds on the bus alone); `idVorm`:
    // what the source's call ids look like.
    VensterOpstelling(QString app, QString idVorm) : m_app(std::move(app)), m_id(std::move(idVorm))
    {
        venster.onEvent = [this](const ElevateEvent& e) { events << beschrijving(e); };
        QObject::connect(&venster, &VensterBron::statusGewijzigd, &venster,
                         [this] { statussen << statusNaam(venster.status()); });
    }
    virtual ~VensterOpstelling() = default;

    static QString statusNaam(VensterBron::Status s)
    {
        return QString::fromLatin1(QMetaEnum::fromType<VensterBron::Status>().valueToKey(int(s)));
    }

    // The results of reads come back through the event loop, as from the
    // accessibility thread.
    void verwerk() { QCoreApplication::processEvents(); }

    // One step: "laad <fixture>", "wacht <ms>", "stop" (the app quits),
    // "geenToegang", "toegang", or one of the source's own (eigenStap).
    void speel(const QString& stap)
    {
        const QString woord = stap.section(QLatin1Char(' '), 0, 0);
        const QString rest = stap.section(QLatin1Char(' '), 1);
        if (woord == QLatin1String("laad")) {
            if (!m_app.isEmpty())
                workspace.lopend = {m_app};
            ax.laad(rest);
        } else if (woord == QLatin1String("wacht")) {
            klok.vooruit(std::chrono::milliseconds(rest.toInt()));
        } else if (woord == QLatin1String("stop")) {
            workspace.lopend.clear();
            ax.leeg();
        } else if (woord == QLatin1String("geenToegang")) {
            ax.vertrouwdAan = false;
        } else if (woord == QLatin1String("toegang")) {
            ax.vertrouwdAan = true;
        } else if (!eigenStap(woord, rest)) {
            qFatal("unknown step %s", qPrintable(stap));
        }
        verwerk();
    }

    // The events with their call ids as X1, X2… in order of appearance; an
    // id of another form is left as it is, and so fails the comparison.
    QStringList gelezen() const
    {
        const QRegularExpression id(m_id);
        QStringList ids;
        QStringList uit;
        for (QString e : events) {
            if (const auto m = id.match(e); m.hasMatch()) {
                if (!ids.contains(m.captured()))
                    ids << m.captured();
                e.replace(m.captured(), QStringLiteral("X%1").arg(ids.indexOf(m.captured()) + 1));
            }
            uit << e;
        }
        return uit;
    }

    static QSet<ElevateActie> acties(const QStringList& namen)
    {
        QSet<ElevateActie> uit;
        for (const QString& n : namen)
            uit.insert(*actieVan(n));
        return uit;
    }

protected:
    virtual bool eigenStap(const QString& /*woord*/, const QString& /*rest*/) { return false; }

private:
    QString m_app;
    QString m_id;
};
