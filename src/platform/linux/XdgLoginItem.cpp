/*
 * Switches starting at login on and off by writing or deleting one desktop entry, and reads that
 * file back to tell the state. No state is cached, so a change made outside the app counts at the
 * next call. The entry's text comes from inhoud(), which has execRegel() make the program path fit
 * for the Exec line.
 */
#include "platform/linux/XdgLoginItem.h"

#include "base/Bestanden.h"
#include "base/Log.h"
#include "base/XdgMappen.h"
#include "platform/linux/DesktopBestand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace {

QString map() { return XdgMappen::config() + QStringLiteral("/autostart"); }

} // namespace

XdgLoginItem::XdgLoginItem(QString programma) : m_programma(std::move(programma)) {}

QString XdgLoginItem::bestand() { return map() + QStringLiteral("/velmor-call.desktop"); }

bool XdgLoginItem::aan() const
{
    const auto entry = DesktopBestand::lees(bestand());
    return entry && !entry->verborgen && !entry->autostartUit;
}

// Replaces an entry already there, so one that was hidden or switched off counts as on again.
LoginItem::Uitkomst XdgLoginItem::registreer()
{
    const QString pad = bestand();
    if (const auto fout = maakEigenMap(map()))
        return Mislukt{
            QStringLiteral("de map %1 kon niet worden gemaakt (%2)").arg(geciteerd(map()), bestandsReden(*fout))};
    // Written beside and renamed over: a reader never sees half an entry.
    if (const auto fout = schrijfHeel(pad, inhoud(m_programma)))
        return Mislukt{QStringLiteral("%1 kon niet worden geschreven (%2)").arg(geciteerd(pad), bestandsReden(*fout))};
    return Gelukt{};
}

LoginItem::Uitkomst XdgLoginItem::deregistreer()
{
    const QString pad = bestand();
    const QFileInfo info(pad);
    // exists() follows links and is false for a dangling one; the second test keeps such a link
    // from passing as already gone.
    if (!info.exists() && !info.isSymLink())
        return Gelukt{};
    // A link passes even when it points to a folder, since unlink() removes the link and leaves
    // its target.
    if (!info.isFile() && !info.isSymLink())
        return Mislukt{QStringLiteral("%1 is geen bestand").arg(geciteerd(pad))};
    if (::unlink(QFile::encodeName(pad).constData()) != 0)
        return Mislukt{QStringLiteral("%1 kon niet worden verwijderd (%2)").arg(geciteerd(pad), bestandsReden(errno))};
    return Gelukt{};
}

QString XdgLoginItem::execRegel(const QString& programma)
{
    // Quoted whole, with the four characters that stay special inside quotes
    // escaped; a literal percent sign is doubled (it starts field codes).
    QString gequoot = QStringLiteral("\"");
    for (const QChar c : programma) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            gequoot += QLatin1Char('\\');
        gequoot += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    gequoot += QLatin1Char('"');
    // Then the escapes of every string value, which a reader undoes first.
    QString uit;
    // The order matters: a$b is a\$b after the first pass and a\\$b after this one, so one
    // backslash in the path ends up as four.
    for (const QChar c : gequoot) {
        switch (c.unicode()) {
        case '\\':
            uit += QStringLiteral("\\\\");
            break;
        case '\n':
            uit += QStringLiteral("\\n");
            break;
        case '\t':
            uit += QStringLiteral("\\t");
            break;
        case '\r':
            uit += QStringLiteral("\\r");
            break;
        default:
            uit += c;
        }
    }
    return uit;
}

QByteArray XdgLoginItem::inhoud(const QString& programma)
{
    // The path is filled in by a single arg() call, so percent signs within it are not taken for
    // place markers.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Velmor Call\n"
                          "Comment=Weet wie er belt.\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execRegel(programma))
        .toUtf8();
}

LoginItem& LoginItem::systeem()
{
    // The path is fixed at the first call, which needs the application object to exist.
    static XdgLoginItem item(QCoreApplication::applicationFilePath());
    return item;
}
