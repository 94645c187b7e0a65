#include "theme/Veer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Beweging {
    qreal stand;
    qreal snelheid; // per second
};

// An underdamped or critically damped spring let go at rest, 1 from its goal.
Beweging beweging(qreal respons, qreal demping, qreal t)
{
    const qreal omega = 2 * std::numbers::pi / std::max(respons, 0.01);
    const qreal zeta = std::clamp<qreal>(demping, 0.01, 1);
    const qreal verval = std::exp(-zeta * omega * t);
    if (zeta >= 1)
        return {1 - verval * (1 + omega * t), verval * omega * omega * t};
    const qreal od = omega * std::sqrt(1 - zeta * zeta);
    const qreal a = zeta * omega;
    return {1 - verval * (std::cos(od * t) + a / od * std::sin(od * t)),
            verval * std::sin(od * t) * omega * omega / od};
}

qreal rustTijd(qreal respons, qreal demping)
{
    const qreal omega = 2 * std::numbers::pi / std::max(respons, 0.01);
    const qreal zeta = std::clamp<qreal>(demping, 0.01, 1);
    if (zeta < 1) {
        // The envelope of the swing falls below a thousandth.
        return std::log(1000 / std::sqrt(1 - zeta * zeta)) / (zeta * omega);
    }
    // No swing: where the creep itself comes within a thousandth.
    qreal van = 0;
    qreal tot = 20 / omega;
    for (int i = 0; i < 60; ++i) {
        const qreal t = (van + tot) / 2;
        (std::exp(-omega * t) * (1 + omega * t) > 0.001 ? van : tot) = t;
    }
    return tot;
}

} // namespace

qreal Veer::stand(qreal respons, qreal demping, qreal t) { return beweging(respons, demping, t).stand; }

int Veer::duur(qreal respons, qreal demping) { return int(std::lround(rustTijd(respons, demping) * 1000)); }

QVariantList Veer::curve(qreal respons, qreal demping)
{
    // Cubic pieces through the spring's course with its own slopes (Hermite
    // in Bézier form). Qt 6.4's easing curve has room for ten pieces and
    // writes past its end with more.
    constexpr int stukken = 10;
    const qreal totaal = rustTijd(respons, demping);
    const auto punt = [&](int i) {
        const qreal s = qreal(i) / stukken;
        Beweging b = beweging(respons, demping, s * totaal);
        if (i == stukken)
            b.stand = 1;
        return std::pair{s, b};
    };
    QVariantList uit;
    const qreal h = 1.0 / stukken;
    for (int i = 0; i < stukken; ++i) {
        const auto [s0, b0] = punt(i);
        const auto [s1, b1] = punt(i + 1);
        // Slopes per unit of progress, not per second.
        const qreal v0 = b0.snelheid * totaal;
        const qreal v1 = b1.snelheid * totaal;
        uit << s0 + h / 3 << b0.stand + v0 * h / 3 << s1 - h / 3 << b1.stand - v1 * h / 3 << s1 << b1.stand;
    }
    return uit;
}
