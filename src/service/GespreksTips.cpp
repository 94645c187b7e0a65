#include "service/GespreksTips.h"

#include <atomic>

namespace {
std::atomic_bool tipsUit{false};
}

namespace GespreksTips {

bool uit() { return tipsUit.load(); }
void zetUit() { tipsUit.store(true); }

} // namespace GespreksTips
