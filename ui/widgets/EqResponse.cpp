/*
 * Evaluates each equaliser section's magnitude at the shared logarithmic grid without filtering
 * any audio. Each public response function derives w0 and alpha (and A for gain sections) from its
 * parameters, then divides every coefficient by a0 through normalised(). It hands the result to
 * magnitudes(), which walks the grid through eqGridFrequency(). smoothPath is separate: it turns a
 * polyline of plotted points into a smooth QPainterPath.
 */
#include "ui/widgets/EqResponse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kelvora {

namespace {

// Biquad coefficients with a0 already divided out, so the denominator is 1 + a1 z^-1 + a2 z^-2.
struct Coefficients {
    double b0, b1, b2, a1, a2;
};

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Gets |H| from the squared moduli of numerator and denominator, expanded into cosines so no
// complex arithmetic is needed. At w = 0 this reduces to |b0+b1+b2| / |1+a1+a2|, which is 0 for
// the high-pass coefficients because their b terms sum to zero.
std::vector<double> magnitudes(const Coefficients& c, double sampleRate, int n)
{
    std::vector<double> out;
    if (n <= 0)
        return out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double w = kTwoPi * eqGridFrequency(i, n) / sampleRate;
        const double c1 = std::cos(w);
        const double c2 = std::cos(2.0 * w);
        const double num = c.b0 * c.b0 + c.b1 * c.b1 + c.b2 * c.b2
                           + 2.0 * (c.b0 * c.b1 + c.b1 * c.b2) * c1 + 2.0 * c.b0 * c.b2 * c2;
        const double den = 1.0 + c.a1 * c.a1 + c.a2 * c.a2 + 2.0 * c.a1 * (1.0 + c.a2) * c1
                           + 2.0 * c.a2 * c2;
        // A vanishing denominator reads as unity gain, and the max removes tiny negative ratios
        // left by rounding before the square root.
        out.push_back(den <= 1e-30 ? 1.0 : std::sqrt(std::max(num / den, 0.0)));
    }
    return out;
}

Coefficients normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

} // namespace

// The static logarithms are computed once. With n = 400, each step multiplies the frequency by
// 400^(1/399), about 1.0151, since 20000 / 50 = 400. An n below 2 gives the single point 50 Hz.
double eqGridFrequency(int i, int n)
{
    static const double lo = std::log10(50.0);
    static const double hi = std::log10(20000.0);
    if (n < 2)
        return 50.0;
    return std::pow(10.0, lo + i * (hi - lo) / (n - 1));
}

std::vector<double> highPassResponse(float freqHz, float q, double sampleRate, int n)
{
    const double w0 = kTwoPi * static_cast<double>(freqHz) / sampleRate;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * static_cast<double>(q));
    return magnitudes(normalised((1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, 1.0 + alpha,
                                 -2.0 * cw, 1.0 - alpha),
                      sampleRate, n);
}

std::vector<double> lowPassResponse(float freqHz, float q, double sampleRate, int n)
{
    const double w0 = kTwoPi * static_cast<double>(freqHz) / sampleRate;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * static_cast<double>(q));
    return magnitudes(normalised((1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0, 1.0 + alpha,
                                 -2.0 * cw, 1.0 - alpha),
                      sampleRate, n);
}

std::vector<double> highShelfResponse(float freqHz, float gainDb, double sampleRate, int n)
{
    // A is the square root of the linear gain: gainDb = 6 gives A of about 1.41, and the boost
    // well above the shelf approaches A * A, about 2.0.
    const double A = std::pow(10.0, static_cast<double>(gainDb) / 40.0);
    const double w0 = kTwoPi * static_cast<double>(freqHz) / sampleRate;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / std::sqrt(2.0); // shelf slope S = 1
    const double sq = 2.0 * std::sqrt(A) * alpha;
    const double a0 = (A + 1.0) - (A - 1.0) * cw + sq;
    // A zero a0 cannot be divided out, so the section is drawn flat at unity. A negative n yields
    // an empty vector here as well.
    if (std::fabs(a0) < 1e-30)
        return std::vector<double>(static_cast<size_t>(std::max(n, 0)), 1.0);
    return magnitudes(normalised(A * ((A + 1.0) + (A - 1.0) * cw + sq),
                                 -2.0 * A * ((A - 1.0) + (A + 1.0) * cw),
                                 A * ((A + 1.0) + (A - 1.0) * cw - sq), a0,
                                 2.0 * ((A - 1.0) - (A + 1.0) * cw),
                                 (A + 1.0) - (A - 1.0) * cw - sq),
                      sampleRate, n);
}

std::vector<double> peakingResponse(float freqHz, float gainDb, float q, double sampleRate, int n)
{
    // At the centre frequency this section's magnitude works out to A * A, that is 10^(gainDb /
    // 20): +6 dB gives about 2.0. A gain of 0 makes numerator and denominator equal, which gives a
    // flat line at 1.
    const double A = std::pow(10.0, static_cast<double>(gainDb) / 40.0);
    const double w0 = kTwoPi * static_cast<double>(freqHz) / sampleRate;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * static_cast<double>(q));
    return magnitudes(normalised(1.0 + alpha * A, -2.0 * cw, 1.0 - alpha * A, 1.0 + alpha / A,
                                 -2.0 * cw, 1.0 - alpha / A),
                      sampleRate, n);
}

// Each segment from points[i] to points[i+1] gets control points a sixth of the neighbouring chord
// away. At the ends the missing neighbour is the endpoint itself. A single point yields a path
// with only a moveTo.
QPainterPath smoothPath(const QVector<QPointF>& points)
{
    QPainterPath path;
    const qsizetype m = points.size();
    if (m == 0)
        return path;
    path.moveTo(points[0]);
    for (qsizetype i = 0; i + 1 < m; ++i) {
        const QPointF& prev = points[std::max<qsizetype>(i - 1, 0)];
        const QPointF& next = points[std::min<qsizetype>(i + 2, m - 1)];
        const QPointF c1 = points[i] + (points[i + 1] - prev) / 6.0;
        const QPointF c2 = points[i + 1] - (next - points[i]) / 6.0;
        path.cubicTo(c1, c2, points[i + 1]);
    }
    return path;
}

} // namespace Kelvora
