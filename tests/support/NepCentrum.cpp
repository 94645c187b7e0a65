#include "NepCentrum.h"

#include <QCoreApplication>

using E = ElevateEvent;

CallCenter& NepCentrum::maak(PanelBediening* panel)
{
    CallCenter::Diensten d;
    d.klok = &klok;
    d.instellingen = &instellingen;
    d.lookup = &lookup;
    d.tips = &tips;
    d.panel = panel;
    d.opname = &opname;
    d.geluid = &geluid;
    cc = std::make_unique<CallCenter>(std::move(d));
    return *cc;
}

void NepCentrum::speel(const QString& script, const std::function<bool(const QStringList&)>& anders)
{
    for (const QString& stap : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList w = stap.trimmed().split(QLatin1Char(' '));
        const QString& doe = w[0];
        const QString id = w.value(1);
        if (doe == QLatin1String("ring"))
            cc->verwerk(E::Ringing{id, w.value(2, QStringLiteral("+31612345678")), std::nullopt, std::nullopt});
        else if (doe == QLatin1String("dial"))
            cc->verwerk(E::Dialling{id, w.mid(2).join(QLatin1Char(' '))});
        else if (doe == QLatin1String("answer"))
            cc->verwerk(E::Answered{id});
        else if (doe == QLatin1String("end"))
            cc->verwerk(E::Ended{id});
        else if (doe == QLatin1String("wait"))
            klok.vooruit(std::chrono::milliseconds(id.toLongLong()));
        else if (doe == QLatin1String("toets"))
            cc->verwerk(E::Sneltoets{QStringLiteral("CommandOrControl+Shift+") + id, true});
        else if (!anders || !anders(w))
            qFatal("unknown step %s", qPrintable(doe));
        // Each step is one read of the sources: what waits for the end of a
        // read (a sound) happens before the next.
        QCoreApplication::processEvents();
    }
}
