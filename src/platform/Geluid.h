#pragma once

#include <QString>

// Short system sounds by name ("Tink"). Playing never blocks the caller and
// never reports: a sound that cannot be played is simply not heard. Sounds
// asked for faster than they play are not all heard: one plays, the newest waits.
class Geluid {
public:
    virtual ~Geluid() = default;
    virtual void speel(const QString& naam) = 0;

    // The desktop's own: the bundled sounds through the audio server.
    static Geluid& systeem();
};
