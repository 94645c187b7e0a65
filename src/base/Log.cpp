#include "base/Log.h"

#include "base/Geheimen.h"

#include <QDateTime>

#include <cerrno>
#include <unistd.h>

namespace Log {

QByteArray tijdStempel() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1(); }

namespace {

void schrijfNaar(int fd, const QString& regel, const QString& eind)
{
    QByteArray uit = tijdStempel();
    uit += ' ';
    // The last guard: whatever a line quotes, no credential reaches the log.
    uit += Geheimen::schoon(regel).toUtf8();
    uit += eind.toUtf8();
    const char* p = uit.constData();
    qsizetype over = uit.size();
    while (over > 0) {
        const ssize_t n = ::write(fd, p, size_t(over));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        p += n;
        over -= n;
    }
}

} // namespace

void schrijf(const QString& regel, const QString& eind) { schrijfNaar(STDOUT_FILENO, regel, eind); }

void schrijfFout(const QString& regel) { schrijfNaar(STDERR_FILENO, regel, QStringLiteral("\n")); }

void vangQtMeldingen()
{
    // Still on standard error, where Qt writes them: standard output stays
    // what the app itself says (a tool's output in a terminal).
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& bericht) {
        schrijfNaar(STDERR_FILENO, QStringLiteral("[qt] ") + ontsnapt(bericht), QStringLiteral("\n"));
    });
}

} // namespace Log

QString ontsnapt(QStringView tekst)
{
    QString uit;
    uit.reserve(tekst.size());
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const QChar c = tekst[i];
        switch (c.unicode()) {
        case '"':
            uit += QStringLiteral("\\\"");
            continue;
        case '\\':
            uit += QStringLiteral("\\\\");
            continue;
        case '\n':
            uit += QStringLiteral("\\n");
            continue;
        case '\r':
            uit += QStringLiteral("\\r");
            continue;
        case '\t':
            uit += QStringLiteral("\\t");
            continue;
        case 0:
            uit += QStringLiteral("\\0");
            continue;
        default:
            break;
        }
        const auto categorie = c.category();
        if (categorie == QChar::Other_Control || categorie == QChar::Separator_Line
            || categorie == QChar::Separator_Paragraph) {
            uit += QStringLiteral("\\u{") + QString::number(c.unicode(), 16).toUpper() + QLatin1Char('}');
            continue;
        }
        uit += c;
    }
    return uit;
}

QString geciteerd(QStringView tekst) { return QLatin1Char('"') + ontsnapt(tekst) + QLatin1Char('"'); }
