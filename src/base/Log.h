#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

// A text from outside the app with quotes, backslashes and control characters
// escaped, so that it can never start a log line of its own. Every outside
// text on a log line goes through this: bare where it stands alone at the end
// of a line ("[panel] toon 17"), quoted with geciteerd() everywhere else.
QString ontsnapt(QStringView tekst);
// The escaped text between double quotes, as a literal.
QString geciteerd(QStringView tekst);

// The one logger: a UTC time stamp with milliseconds, a blank, the items
// joined by blanks, written to standard output in a single write so that
// lines from different threads never interleave.
namespace Log {

QByteArray tijdStempel();
void schrijf(const QString& regel, const QString& eind = QStringLiteral("\n"));
// A line as schrijf() writes it, on standard error: why a tool whose output
// is its report or its files failed.
void schrijfFout(const QString& regel);

// Writes Qt's own messages (warnings of its plugins and of QML) as "[qt] "
// lines, stamped and escaped like outside text, so that every line of the log
// file starts with a time stamp.
void vangQtMeldingen();

inline QString tekst(const QString& s) { return s; }
inline QString tekst(const char* s) { return QString::fromUtf8(s); }
inline QString tekst(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline QString tekst(const std::string& s) { return QString::fromStdString(s); }
inline QString tekst(const QByteArray& s) { return QString::fromUtf8(s); }
inline QString tekst(QLatin1String s) { return QString(s); }
inline QString tekst(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString tekst(char c) { return QString(QLatin1Char(c)); }
template <std::integral T>
QString tekst(T n)
{
    return QString::number(n);
}
template <std::floating_point T>
QString tekst(T n)
{
    return QString::number(n, 'g', 15);
}
// Anything else that knows how to print itself: a free `beschrijving(x)`.
// clang-format off
template <typename T>
    requires requires(const T& x) { { beschrijving(x) } -> std::convertible_to<QString>; }
QString tekst(const T& x) { return beschrijving(x); }
// clang-format on

} // namespace Log

template <typename... Items>
void print(const Items&... items)
{
    QStringList delen;
    delen.reserve(sizeof...(items));
    (delen.append(Log::tekst(items)), ...);
    Log::schrijf(delen.join(QLatin1Char(' ')));
}
