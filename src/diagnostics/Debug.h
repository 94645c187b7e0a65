#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// Diagnostic tools started from a terminal with one flag in place of the
// normal start-up. The choice is made from the arguments alone, before any
// application object exists, so that a tool can make the one it needs, or
// none: a tool that draws nothing runs without a display.
namespace Debug {

// "--opname-test" target seconds file: a test recording of one app's sound
// and the microphone.
struct OpnameTest {
    QString doel, seconden, bestand;
    // "zonder-mic" anywhere on the command line.
    bool zonderMicrofoon = false;
    bool operator==(const OpnameTest&) const = default;
};

// "--replay" file: every call event in an Elevate log file, one per line.
struct Replay {
    QString bestand;
    bool operator==(const Replay&) const = default;
};

// "--toegang": whether the desktop lets the app read other apps' windows and
// type into them.
struct Toegang {
    bool operator==(const Toegang&) const = default;
};

// "--xelion-nummer-test": the number extraction on five fixed lists of
// screen texts.
struct XelionNummerTest {
    bool operator==(const XelionNummerTest&) const = default;
};

// "--ax-tijd" file app: how long five dumps of the app's window tree take.
struct AxTijd {
    QString bestand, app;
    bool operator==(const AxTijd&) const = default;
};

// "--ax-titels" file: the window titles of the running browsers and 3CX.
struct AxTitels {
    QString bestand;
    bool operator==(const AxTitels&) const = default;
};

// "--ax-volg" file seconds: every change of one app's window tree for a while.
struct AxVolg {
    QString bestand, seconden;
    // After "--ax-app" anywhere, else Xelion's.
    QString app;
    // After "--ax-venster" anywhere: only windows whose title holds it.
    std::optional<QString> venster;
    bool operator==(const AxVolg&) const = default;
};

// "--update-check" manifest version: the update check against that manifest,
// as if the app ran that version.
struct UpdateCheck {
    QString adres;
    QString versie;
    bool operator==(const UpdateCheck&) const = default;
};

// "--tips" number: the live tips of the caller's newest conversation.
struct Tips {
    QString nummer;
    bool operator==(const Tips&) const = default;
};

// "--lookup-link" agent: what the service gives for the agent's caller lookup.
struct LookupLink {
    QString agent;
    bool operator==(const LookupLink&) const = default;
};

// "--lookup" number: a whole caller lookup, timed, and what the newest
// conversation's details hold.
struct Lookup {
    QString nummer;
    bool operator==(const Lookup&) const = default;
};

// "--snapshot" folder: the app's views as PNG files in that folder.
struct Snapshot {
    QString map;
    bool operator==(const Snapshot&) const = default;
};

// One tool with the values its flag was given, in the order the flags are
// tried.
using Gereedschap = std::variant<OpnameTest, Toegang, XelionNummerTest, AxTijd, AxTitels, AxVolg, UpdateCheck, Replay,
                                 Tips, LookupLink, Lookup, Snapshot>;

// The arguments as the process got them, the program first. Unlike
// QCoreApplication::arguments() it needs no application object and leaves
// Qt's own options in place, so positions are as typed.
QStringList argumenten(int argc, char* argv[]);

// The tool the arguments ask for: the flags are tried in a fixed order and
// the first one that is there with all of its values wins (the values are
// the arguments right after its first occurrence, whatever they look like).
// Nothing when no flag applies: the app then starts as usual.
std::optional<Gereedschap> kies(const QStringList& args);

// Runs the tool and gives the exit status for the process. `argc` and `argv`
// are main's, for a tool that needs an application object.
int draai(const Gereedschap& gereedschap, int& argc, char* argv[]);

} // namespace Debug
