#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

// What a failed system call on a file or device says to the user: every error
// number in Dutch, the rare ones in a general sentence that names the number.
// The system's own text (strerror, QFile::errorString) is English and never
// shown.
QString bestandsReden(int foutnummer);

// Creates the folder and every missing parent readable by the user alone; a
// folder that is there keeps its mode. Nothing, or the system's error number.
std::optional<int> maakEigenMap(const QString& pad);

// open() for writing as a shell's ">" does it, without waiting for a reader:
// a FIFO nobody reads fails at once with ENXIO instead of blocking. The
// descriptor it gives writes (and blocks) as usual; -1 and errno on failure.
int openZonderWachten(const char* pad, int vlaggen, mode_t modus);

// Writes all of `inhoud` to `fd`, going on after an interruption. Nothing, or
// the system's error number.
std::optional<int> schrijfAlles(int fd, const QByteArray& inhoud);

// Writes `inhoud` as the whole file at `pad`, all at once: a new file beside
// it, synced and renamed over, so that a reader never sees half of it. Made
// readable by the user alone (0600). Nothing, or the system's error number.
std::optional<int> schrijfHeel(const QString& pad, const QByteArray& inhoud);
