/*
 * Checks a reply's size on two of its signals and aborts it past a bound, noting that in a shared
 * flag.
 */
#include "service/Antwoordgrens.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace Antwoordgrens {

std::shared_ptr<const bool> bewaak(QNetworkReply* reply, qint64 grens)
{
    auto over = std::make_shared<bool>(false);
    auto kijk = [over, reply, grens] {
        if (*over)
            return;
        const QVariant lengte = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((lengte.isValid() && lengte.toLongLong() > grens) || reply->bytesAvailable() > grens) {
            *over = true;
            // abort() emits finished() during the call, so the flag must be set before it.
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, kijk);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, kijk);
    return over;
}

} // namespace Antwoordgrens
