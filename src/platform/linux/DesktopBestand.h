#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// A desktop entry (.desktop file) as far as starting its app goes: the keys
// of its [Desktop Entry] group, read by the format's escaping rules.
struct DesktopBestand {
    // Hidden=true: the user removed the entry, also for the folders below.
    bool verborgen = false;
    // X-GNOME-Autostart-enabled=false: an autostart entry switched off.
    bool autostartUit = false;
    // The Exec line as program and arguments; nothing without a usable one.
    std::optional<QStringList> opdracht;
    // Path: the folder the app starts in; empty for ours.
    QString werkmap;
    // Name, as written without a language.
    QString naam;

    // Nothing when the file cannot be read or holds no [Desktop Entry].
    static std::optional<DesktopBestand> lees(const QString& pad);
    static std::optional<DesktopBestand> uitTekst(QStringView tekst);

    // Splits an Exec value (already unescaped as a string) into program and
    // arguments: blanks separate, double quotes group with \" \` \$ \\ as
    // escapes, and the field codes (%f, %U, %i …) are dropped because the
    // app is started without files or addresses; "%%" is a "%". Nothing for
    // an unclosed quote or an empty line.
    static std::optional<QStringList> execArgumenten(QStringView exec);
};
