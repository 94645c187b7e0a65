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

// Creates the folder and every missing parent with `modus` (less the umask);
// a folder that is there keeps its mode. Nothing, or the system's error number.
std::optional<int> maakMap(const QString& pad, mode_t modus = 0777);
// As maakMap, readable by the user alone.
inline std::optional<int> maakEigenMap(const QString& pad) { return maakMap(pad, 0700); }

// open() for writing as a shell's ">" does it, without waiting for a reader:
// a FIFO nobody reads fails at once with ENXIO instead of blocking. The
// descriptor it gives writes (and blocks) as usual; -1 and errno on failure.
int openZonderWachten(const char* pad, int vlaggen, mode_t modus);

// Writes all of `inhoud` to `fd`, going on after an interruption. Nothing, or
// the system's error number.
std::optional<int> schrijfAlles(int fd, const QByteArray& inhoud);

// A whole new file for `pad`, put in its place all at once: made beside it
// first (now, so that a folder that takes no file is known before anything
// is written), then synced and renamed over it, so that a reader never sees
// half of it. Readable by the user alone (0600). What was not put in place
// is removed.
class HeelBestand {
public:
    explicit HeelBestand(const QString& pad);
    ~HeelBestand();
    HeelBestand(const HeelBestand&) = delete;
    HeelBestand& operator=(const HeelBestand&) = delete;

    // Why the file beside it could not be made.
    std::optional<int> fout() const { return m_fout; }
    // Writes `inhoud` and puts it in place; once. Nothing, or the error number.
    std::optional<int> zetNeer(const QByteArray& inhoud);

private:
    QByteArray m_naam;
    QByteArray m_tijdelijk;
    int m_fd = -1;
    std::optional<int> m_fout;
};

// Writes `inhoud` as the whole file at `pad` (HeelBestand). Nothing, or the
// system's error number.
std::optional<int> schrijfHeel(const QString& pad, const QByteArray& inhoud);
