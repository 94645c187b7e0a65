#pragma once

#include <QStringList>

namespace Debug {

// "--xelion-nummer-test": five fixed lists of screen texts, each in bracket
// form with the number the watchers read from it ("nil" for none):
// ["0612345678", "Bellen..."] → +31612345678
QStringList xelionNummerTest();

} // namespace Debug
