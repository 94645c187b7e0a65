#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <cstdint>

// The input as libFuzzer hands it over, in the forms the readers take.
struct Invoer {
    const uint8_t* data;
    size_t size;

    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)); }
    QString tekst() const { return QString::fromUtf8(bytes()); }
    // The input's JSON (any value at the top), or nothing readable.
    QJsonValue json() const
    {
        QJsonParseError fout;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes(), &fout);
        if (doc.isArray())
            return doc.array();
        if (doc.isObject())
            return doc.object();
        return QJsonValue();
    }
    // Pieces cut at every 0xff byte, which UTF-8 never holds: how arrivals
    // in bits, lists of texts or several fields come from one input.
    QByteArrayList stukken() const { return bytes().split('\xff'); }
};

#define VELMOR_FUZZ(naam)                                                                                              \
    static void naam(const Invoer& invoer);                                                                            \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                            \
    {                                                                                                                  \
        naam(Invoer{data, size});                                                                                      \
        return 0;                                                                                                      \
    }                                                                                                                  \
    static void naam(const Invoer& invoer)
