#include "Opnamebestand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Opnamebestand {

std::optional<Stroom> lees(const QString& pad)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-select_streams", "a:0", "-show_entries",
                   "stream=codec_name,sample_rate,channels,channel_layout,bit_rate,duration:format=duration", "-of",
                   "json", pad});
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0)
        return std::nullopt;
    const QJsonObject alles = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonArray stromen = alles.value(QStringLiteral("streams")).toArray();
    if (stromen.isEmpty())
        return std::nullopt;
    const QJsonObject s = stromen.first().toObject();
    Stroom stroom;
    stroom.codec = s.value(QStringLiteral("codec_name")).toString();
    stroom.rate = s.value(QStringLiteral("sample_rate")).toString().toInt();
    stroom.kanalen = s.value(QStringLiteral("channels")).toInt();
    stroom.indeling = s.value(QStringLiteral("channel_layout")).toString();
    stroom.bitrate = s.value(QStringLiteral("bit_rate")).toString().toDouble();
    stroom.duur = s.value(QStringLiteral("duration")).toString().toDouble();
    if (stroom.duur <= 0)
        stroom.duur =
            alles.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    return stroom;
}

std::optional<Samples> decodeer(const QString& pad)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-i", pad, "-ar", "48000", "-ac", "2", "-f", "f32le", "-acodec", "pcm_f32le", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return std::nullopt;
    const QByteArray ruw = ffmpeg.readAllStandardOutput();
    const qsizetype frames = ruw.size() / qsizetype(2 * sizeof(float));
    Samples samples;
    samples.links.resize(size_t(frames));
    samples.rechts.resize(size_t(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        std::memcpy(&samples.links[size_t(i)], ruw.constData() + i * 8, 4);
        std::memcpy(&samples.rechts[size_t(i)], ruw.constData() + i * 8 + 4, 4);
    }
    return samples;
}

QString decodeerFouten(const QString& pad)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", pad, "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(60000))
        return QStringLiteral("ffmpeg did not finish");
    const QString fouten = QString::fromUtf8(ffmpeg.readAllStandardError()).trimmed();
    return ffmpeg.exitCode() != 0 && fouten.isEmpty() ? QStringLiteral("ffmpeg failed") : fouten;
}

double leesbaar(const QString& pad)
{
    const auto samples = decodeer(pad);
    return samples ? samples->seconden() : 0;
}

double piekDb(const std::vector<float>& kanaal, double van, double tot)
{
    const auto begin = size_t(std::clamp(van * 48000, 0.0, double(kanaal.size())));
    const auto eind = size_t(std::clamp(tot * 48000, 0.0, double(kanaal.size())));
    float piek = 0;
    for (size_t i = begin; i < eind; ++i)
        piek = std::max(piek, std::fabs(kanaal[i]));
    return piek > 0 ? 20 * std::log10(double(piek)) : -std::numeric_limits<double>::infinity();
}

double niveauDb(const std::vector<float>& kanaal, double van, double tot)
{
    const auto begin = size_t(std::clamp(van * 48000, 0.0, double(kanaal.size())));
    const auto eind = size_t(std::clamp(tot * 48000, 0.0, double(kanaal.size())));
    std::vector<float> grootte;
    grootte.reserve(eind > begin ? eind - begin : 0);
    for (size_t i = begin; i < eind; ++i)
        grootte.push_back(std::fabs(kanaal[i]));
    if (grootte.empty())
        return -std::numeric_limits<double>::infinity();
    const auto grens = grootte.begin() + std::ptrdiff_t(grootte.size() * 95 / 100);
    std::nth_element(grootte.begin(), grens, grootte.end());
    return *grens > 0 ? 20 * std::log10(double(*grens)) : -std::numeric_limits<double>::infinity();
}

} // namespace Opnamebestand
