#pragma once

#include "service/CallerProfile.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QTest>

#include <optional>

// Any JSON text, scalars included, as the value the readers get.
QJsonValue jsonWaarde(const QByteArray& tekst);

// Readable QCOMPARE failures for caller data (found by argument lookup).
char* toString(const Gesprek& g);
char* toString(const Beurt& b);
char* toString(const Veld& v);
char* toString(const Tip& t);
char* toString(const GesprekDetails::Actie& a);
char* toString(const GesprekDetails& d);
char* toString(const CallerProfile& p);

template <typename T>
char* toString(const std::optional<T>& waarde)
{
    using QTest::toString;
    return waarde ? toString(*waarde) : qstrdup("(niets)");
}

template <typename T>
char* toString(const QList<T>& lijst)
{
    using QTest::toString;
    QByteArray uit = "[";
    for (qsizetype i = 0; i < lijst.size(); ++i) {
        const QScopedArrayPointer<char> deel(toString(lijst.at(i)));
        uit += (i ? ", " : "") + QByteArray(deel.data());
    }
    return qstrdup(uit + "]");
}
