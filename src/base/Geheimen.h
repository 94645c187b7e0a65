#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Keeps the credentials of the service out of everything the app writes or
// shows. A service may echo what it was sent (an Authorization header in an
// error text), so every service text passes one of these before it reaches
// the log, standard output or error, or a view.
namespace Geheimen {

// What stands in for a secret.
inline const QString vervanging = QStringLiteral("…");
// Shorter texts are never taken for a secret: they would blank out words.
inline constexpr qsizetype minimaleLengte = 8;

// `tekst` with every occurrence of one of `geheimen`, and every text shaped
// like a Velmor credential ("vlm_live_…", "vlm_at_…", "vlm_rt_…"), replaced by "…".
// A secret is also found percent-encoded (any of its characters, as UTF-8)
// and inside base64, standard or URL-safe: what an echoed Authorization
// header becomes. A text that is not valid UTF-16 is scrubbed all the same.
QString zonder(QStringView tekst, const QStringList& geheimen);
// The first `tekens` characters of what zonder gives, worked out from no
// more of `tekst` than they need: a text of megabytes costs what a short
// one does. A secret that begins within them and runs on past them is
// still found whole. Where secrets fill the text so far that those
// characters would need many times their length of it (a credential's
// shape that runs on for pages), the result ends in "…" there instead.
QString zonder(QStringView tekst, const QStringList& geheimen, qsizetype tekens);
// The same against every credential the app has held in this process.
QString schoon(QStringView tekst);
QString schoon(QStringView tekst, qsizetype tekens);

// A credential the app holds (an MCP key, an access or refresh token, a
// caller-lookup token). Kept until the process ends: a text may still echo
// a token that has since been replaced.
void onthoud(const QString& geheim);

} // namespace Geheimen
