#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// A secret as a text could carry it: as it is, percent-encoded (the reserved
// characters only, and every byte in either case of hex digit), and in base64
// (standard and URL-safe) at each of the three offsets it could sit at inside
// a longer encoded text; of those only the part that is the same wherever it
// sits.
inline QList<QByteArray> geheimVormen(const QString& geheim)
{
    const QByteArray bytes = geheim.toUtf8();
    QByteArray elkeByte;
    for (const char c : bytes)
        elkeByte += '%' + QByteArray(1, c).toHex().toUpper();
    QList<QByteArray> uit{bytes, QUrl::toPercentEncoding(geheim), elkeByte, elkeByte.toLower()};
    for (const auto soort : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding})
        for (int voor = 0; voor < 3; ++voor) {
            const QByteArray b64 = (QByteArray(voor, 'x') + bytes).toBase64(soort | QByteArray::OmitTrailingEquals);
            uit << b64.mid(voor == 0 ? 0 : 4).chopped(4);
        }
    return uit;
}

// Each secret of `geheimen` that `inhoud` holds in one of its forms, as
// "<secret> as <form>".
inline QStringList gevondenGeheimen(const QByteArray& inhoud, const QStringList& geheimen)
{
    QStringList uit;
    for (const QString& geheim : geheimen)
        for (const QByteArray& vorm : geheimVormen(geheim))
            if (inhoud.contains(vorm))
                uit << geheim + QStringLiteral(" as ") + QString::fromUtf8(vorm);
    return uit;
}
