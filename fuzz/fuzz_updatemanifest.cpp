// The update manifest, and its versions against the running one.
#include "FuzzHulp.h"

#include "service/UpdateControle.h"

VELMOR_FUZZ(updateManifest)
{
    static const QUrl adres(QStringLiteral("https://velmor.example/downloads/manifest.json"));
    const auto uitslag = UpdateControle::lees(adres, QStringLiteral("1.4.2"), 200, invoer.bytes());
    if (const auto* nieuw = std::get_if<UpdateControle::Nieuw>(&uitslag)) {
        // The browser is only ever sent to an https address with a host.
        if (nieuw->download.scheme() != QLatin1String("https") || nieuw->download.host().isEmpty())
            __builtin_trap();
        UpdateControle::isNieuwer(QStringLiteral("1.4.2"), nieuw->versie);
    }
    const QByteArrayList stukken = invoer.stukken();
    if (stukken.size() >= 2)
        UpdateControle::isNieuwer(QString::fromUtf8(stukken[0]), QString::fromUtf8(stukken[1]));
}
