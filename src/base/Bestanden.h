#pragma once

#include <QString>

#include <optional>

// What a failed file operation says to the user: the common causes in our own
// words, the rest as the system puts it.
QString bestandsReden(int foutnummer);

// Creates the folder and every missing parent readable by the user alone; a
// folder that is there keeps its mode. Nothing, or the system's error number.
std::optional<int> maakEigenMap(const QString& pad);
