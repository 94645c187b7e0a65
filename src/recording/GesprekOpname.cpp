#include "recording/GesprekOpname.h"

GesprekOpname& GesprekOpname::shared()
{
    static auto* opname = new GesprekOpname;
    return *opname;
}

void GesprekOpname::start(const Lijn&) {}
void GesprekOpname::stop(const QString&) {}

void GesprekOpname::stopAlles()
{
    const auto ids = m_actief;
    for (const QString& id : ids)
        stop(id);
}

void GesprekOpname::ruimOp() {}
