#pragma once

#include <QtGlobal>

#include <memory>

class QNetworkReply;

// How much of an answer the app reads at most: far beyond any real answer,
// so that a runaway one is refused before it costs memory worth naming.
namespace Antwoordgrens {

// A body, or one line of an event stream, of the service.
inline constexpr qint64 dienst = 8 * 1024 * 1024;
// The update manifest: a few hundred bytes in practice.
inline constexpr qint64 manifest = 64 * 1024;

// Aborts `reply` as soon as its body is known to pass `grens` bytes, by the
// length it announces or by what has come in unread; the flag then says so.
// Connect it before anything that reads the reply as it arrives.
std::shared_ptr<const bool> bewaak(QNetworkReply* reply, qint64 grens);

} // namespace Antwoordgrens
