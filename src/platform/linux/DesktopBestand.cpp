#include "platform/linux/DesktopBestand.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A desktop entry is a few kilobytes; a file far larger is not one.
constexpr qint64 maxGrootte = 1 << 20;

// The escapes every string value may hold: \s \n \t \r \\. Any other
// backslash stays, for the Exec quoting to read.
QString ontsnapt(QStringView waarde)
{
    QString uit;
    uit.reserve(waarde.size());
    for (qsizetype i = 0; i < waarde.size(); ++i) {
        const QChar c = waarde[i];
        if (c != u'\\' || i + 1 == waarde.size()) {
            uit.append(c);
            continue;
        }
        switch (waarde[i + 1].unicode()) {
        case u's':
            uit.append(u' ');
            break;
        case u'n':
            uit.append(u'\n');
            break;
        case u't':
            uit.append(u'\t');
            break;
        case u'r':
            uit.append(u'\r');
            break;
        case u'\\':
            uit.append(u'\\');
            break;
        default:
            uit.append(c);
            continue;
        }
        ++i;
    }
    return uit;
}

bool isVeldcode(QChar c) { return QStringView(u"fFuUdDnNickvm").contains(c); }

} // namespace

std::optional<DesktopBestand> DesktopBestand::lees(const QString& pad)
{
    // Opening a pipe would wait for a writer.
    const QFileInfo info(pad);
    if (!info.isFile() || info.size() > maxGrootte)
        return std::nullopt;
    QFile bestand(pad);
    if (!bestand.open(QIODevice::ReadOnly))
        return std::nullopt;
    return uitTekst(QString::fromUtf8(bestand.read(maxGrootte)));
}

std::optional<DesktopBestand> DesktopBestand::uitTekst(QStringView tekst)
{
    std::optional<DesktopBestand> uit;
    bool inEntry = false;
    for (QStringView regel : tekst.split(u'\n')) {
        regel = regel.trimmed();
        if (regel.isEmpty() || regel.startsWith(u'#'))
            continue;
        if (regel.startsWith(u'[')) {
            // The entry is the first group; the actions' groups come later.
            if (uit)
                break;
            inEntry = regel == u"[Desktop Entry]";
            if (inEntry)
                uit.emplace();
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype is = regel.indexOf(u'=');
        if (is < 0)
            continue;
        const QStringView sleutel = regel.first(is).trimmed();
        const QStringView waarde = regel.sliced(is + 1).trimmed();
        if (sleutel == u"Hidden")
            uit->verborgen = waarde == u"true";
        else if (sleutel == u"X-GNOME-Autostart-enabled")
            uit->autostartUit = waarde == u"false";
        else if (sleutel == u"Exec")
            uit->opdracht = execArgumenten(ontsnapt(waarde));
        else if (sleutel == u"Path")
            uit->werkmap = ontsnapt(waarde);
        else if (sleutel == u"Name")
            uit->naam = ontsnapt(waarde);
    }
    return uit;
}

std::optional<QStringList> DesktopBestand::execArgumenten(QStringView exec)
{
    QStringList argumenten;
    QString woord;
    bool inWoord = false;  // also a quoted empty text is an argument
    bool veldcode = false; // the word held a field code
    bool tussenQuotes = false;
    const auto sluitWoord = [&] {
        // A word that was only field codes goes away with them.
        if (inWoord && !(veldcode && woord.isEmpty()))
            argumenten.append(woord);
        woord.clear();
        inWoord = veldcode = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u'%' && i + 1 < exec.size() && (exec[i + 1] == u'%' || exec[i + 1].isLetter())) {
            // Codes belong outside quotes, but launchers expand them inside
            // too, and apps written for those launchers expect that.
            const QChar code = exec[++i];
            inWoord = true;
            if (code == u'%')
                woord.append(u'%');
            else if (isVeldcode(code))
                veldcode = true;
            else
                woord.append(c).append(code);
        } else if (tussenQuotes) {
            if (c == u'"')
                tussenQuotes = false;
            else if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec[i + 1]))
                woord.append(exec[++i]);
            else
                woord.append(c);
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            sluitWoord();
        } else {
            tussenQuotes = c == u'"';
            if (!tussenQuotes)
                woord.append(c);
            inWoord = true;
        }
    }
    if (tussenQuotes)
        return std::nullopt;
    sluitWoord();
    if (argumenten.isEmpty() || argumenten.front().isEmpty())
        return std::nullopt;
    return argumenten;
}
