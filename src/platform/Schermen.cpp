#include "platform/Schermen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

Scherm alsScherm(const QScreen& s)
{
    return {s.geometry(), s.availableGeometry()};
}

class QtSchermen final : public Schermen {
public:
    QPoint muis() const override { return QCursor::pos(); }
    QList<Scherm> alle() const override
    {
        QList<Scherm> uit;
        for (const QScreen* s : QGuiApplication::screens())
            uit.append(alsScherm(*s));
        return uit;
    }
    std::optional<Scherm> hoofd() const override
    {
        if (const QScreen* s = QGuiApplication::primaryScreen())
            return alsScherm(*s);
        return std::nullopt;
    }
};

} // namespace

Schermen& Schermen::systeem()
{
    static QtSchermen schermen;
    return schermen;
}

std::optional<Scherm> Schermen::met(QPoint punt) const
{
    for (const Scherm& s : alle())
        if (s.frame.contains(punt))
            return s;
    return std::nullopt;
}

std::optional<Scherm> Schermen::onderMuis() const
{
    if (auto s = met(muis()))
        return s;
    if (auto s = hoofd())
        return s;
    const QList<Scherm> lijst = alle();
    if (lijst.isEmpty())
        return std::nullopt;
    return lijst.first();
}
