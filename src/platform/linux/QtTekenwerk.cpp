#include "platform/Tekenwerk.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <dlfcn.h>

namespace {

std::atomic<const QThread*> eigenDraad{nullptr};

using Bevat = bool (*)(const QThreadPool*, const QThread*);

Bevat qtBevat()
{
    static const auto bevat = reinterpret_cast<Bevat>(dlsym(RTLD_NEXT, "_ZNK11QThreadPool8containsEPK7QThread"));
    return bevat;
}

} // namespace

void Tekenwerk::opEigenDraad() { eigenDraad.store(QThread::currentThread(), std::memory_order_relaxed); }

// Qt's raster engine splits every fill of more than about a hundred lines
// into pieces for the global thread pool and waits for them, unless the pool
// holds the drawing thread. A card's pieces are tiny, and on a virtual
// machine waking a pool thread costs more than its piece: without the split
// a call's card costs the app some 40 % less CPU. So the executable defines
// this function of Qt's: to the engine the GUI thread counts as one of the
// global pool's, and every other question gets Qt's own answer.
bool QThreadPool::contains(const QThread* thread) const
{
    if (thread && thread == eigenDraad.load(std::memory_order_relaxed) && this == QThreadPool::globalInstance())
        return true;
    const Bevat bevat = qtBevat();
    return bevat && bevat(this, thread);
}
