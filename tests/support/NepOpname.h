#pragma once

#include "NepAacSchrijver.h"
#include "NepAudioCapture.h"
#include "NepWorkspace.h"
#include "base/Instellingen.h"
#include "recording/GesprekOpname.h"

#include <QStringList>
#include <QTemporaryDir>

namespace nep_opname {
// The services a policy needs, made before it.
struct Diensten {
    VirtueleKlok klok;
    QTemporaryDir map;
    Instellingen instellingen{map.filePath(QStringLiteral("opname.conf"))};
    NepWorkspace workspace;
    NepAudioCapture capture;
    NepAacSchrijver schrijver;
};
} // namespace nep_opname

// Recording that records nothing, but what it was asked.
class NepOpname : private nep_opname::Diensten, public GesprekOpname {
public:
    NepOpname()
        : GesprekOpname(
            {klok, instellingen, workspace, {capture, schrijver, klok}, [](qint32, const QString&) { return false; }})
    {}

    QStringList gestart, gestopt;
    void start(const OpnameLijn& lijn) override { gestart.append(lijn.id); }
    void stop(const QString& id) override { gestopt.append(id); }
    // The recording of `id` has really started.
    void neemOp(const QString& id)
    {
        m_actief.insert(id);
        Q_EMIT actiefGewijzigd();
    }
};
