/*
 * Checks the magnitude curves the EQ display draws and the Bezier path it draws them with. Each
 * response function returns one magnitude per grid point, so the tests pair index i with
 * eqGridFrequency(i, n). The grid runs from 50 Hz to 20 kHz with a constant step ratio. The
 * Cookbook test rebuilds each filter's biquad coefficients here and compares a direct complex
 * evaluation at every seventh grid point. The other tests pin known values, flat zero-gain curves
 * and the control points that smoothPath produces.
 */
#include "ui/widgets/EqResponse.h"

#include <cmath>
#include <complex>
#include <functional>
#include <gtest/gtest.h>

using namespace Kelvora;

namespace {

// Converts a linear magnitude to decibels: a magnitude of 2 gives about 6.02 dB, and zero would
// give minus infinity.
double toDb(double m) { return 20.0 * std::log10(m); }

// |H(e^jw)| evaluated directly from the Cookbook coefficients as a complex ratio, an
// independent route to the closed form the functions use.
double directMagnitude(double b0, double b1, double b2, double a0, double a1, double a2,
                       double f, double fs)
{
    // z1 is e^(-jw) with w = 2*pi*f/fs, so z2 is e^(-2jw); at f = 12 kHz and fs = 48 kHz, w = pi/2
    // and z1 = -j.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
    const std::complex<double> z2 = z1 * z1;
    // a0 stays in the denominator instead of being normalised away, which leaves the magnitude
    // unchanged.
    return std::abs((b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2));
}

} // namespace

TEST(EqResponse, GridRunsFrom50HzTo20kHzInEqualRatios)
{
    // A point count of zero yields an empty vector for each response kind tried here.
    EXPECT_TRUE(highPassResponse(80, 0.707f, 48000, 0).empty());
    EXPECT_TRUE(peakingResponse(1000, 6, 1, 48000, 0).empty());
    EXPECT_EQ(lowPassResponse(8000, 0.707f, 48000, 400).size(), 400u);
    // The first and last indices land on 50 Hz and 20 kHz exactly, within a tolerance that scales
    // with the value.
    EXPECT_NEAR(eqGridFrequency(0, 400), 50.0, 1e-9);
    EXPECT_NEAR(eqGridFrequency(399, 400), 20000.0, 1e-7);
    // Comparing the step ratio at the start with the one in the middle shows the spacing is
    // geometric, not linear: with 400 points the ratio is 400^(1/399), about 1.0151.
    const double ratio = eqGridFrequency(1, 400) / eqGridFrequency(0, 400);
    EXPECT_NEAR(eqGridFrequency(200, 400) / eqGridFrequency(199, 400), ratio, 1e-12);
}

TEST(EqResponse, MatchesTheCookbookTransferFunctionEverywhere)
{
    const double fs = 48000.0;
    using Response = std::function<std::vector<double>()>;
    using Direct = std::function<double(double)>;
    // Pairs a call of the function under test with an independent closure that evaluates the same
    // filter at one frequency.
    struct Case {
        const char* name;
        Response response;
        Direct direct;
    };
    // Each builder returns a closure holding one filter's Cookbook coefficients, where w0 is the
    // centre angle, c its cosine and a = sin(w0)/(2Q).
    const auto hp = [fs](double f0, double q) {
        const double w0 = 2 * M_PI * f0 / fs, c = std::cos(w0), a = std::sin(w0) / (2 * q);
        return [=](double f) {
            return directMagnitude((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a, f, fs);
        };
    };
    const auto lp = [fs](double f0, double q) {
        const double w0 = 2 * M_PI * f0 / fs, c = std::cos(w0), a = std::sin(w0) / (2 * q);
        return [=](double f) {
            return directMagnitude((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a, f, fs);
        };
    };
    // For the peaking filter A = 10^(g/40), so the gain at f0 is A^2 = 10^(g/20); g = 6 gives
    // about 2.0.
    const auto peak = [fs](double f0, double g, double q) {
        const double A = std::pow(10, g / 40), w0 = 2 * M_PI * f0 / fs, c = std::cos(w0),
                     a = std::sin(w0) / (2 * q);
        return [=](double f) {
            return directMagnitude(1 + a * A, -2 * c, 1 - a * A, 1 + a / A, -2 * c, 1 - a / A, f, fs);
        };
    };
    // The shelf takes no Q: a = sin(w0)/sqrt(2) is the Cookbook alpha with shelf slope S = 1, and
    // s = 2*sqrt(A)*alpha is the term the coefficients share.
    const auto shelf = [fs](double f0, double g) {
        const double A = std::pow(10, g / 40), w0 = 2 * M_PI * f0 / fs, c = std::cos(w0),
                     a = std::sin(w0) / std::sqrt(2.0), s = 2 * std::sqrt(A) * a;
        return [=](double f) {
            return directMagnitude(A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c),
                                   A * ((A + 1) + (A - 1) * c - s), (A + 1) - (A - 1) * c + s,
                                   2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s, f, fs);
        };
    };
    // The cases cover low and high Q and both gain signs, including a 16 kHz low-pass near fs/2 =
    // 24 kHz.
    const Case cases[] = {
        {"hp 80", [] { return highPassResponse(80, 0.707f, 48000, 400); }, hp(80, 0.707f)},
        {"hp 300 q2", [] { return highPassResponse(300, 2.0f, 48000, 400); }, hp(300, 2.0f)},
        {"lp 16k", [] { return lowPassResponse(16000, 0.707f, 48000, 400); }, lp(16000, 0.707f)},
        {"lp 3k4 q5", [] { return lowPassResponse(3400, 5.0f, 48000, 400); }, lp(3400, 5.0f)},
        {"peak -12", [] { return peakingResponse(2500, -12, 4, 48000, 400); }, peak(2500, -12, 4)},
        {"peak +9", [] { return peakingResponse(180, 9, 0.5f, 48000, 400); }, peak(180, 9, 0.5f)},
        {"shelf +6", [] { return highShelfResponse(5000, 6, 48000, 400); }, shelf(5000, 6)},
        {"shelf -10", [] { return highShelfResponse(2000, -10, 48000, 400); }, shelf(2000, -10)},
    };
    for (const Case& c : cases) {
        const std::vector<double> m = c.response();
        ASSERT_EQ(m.size(), 400u) << c.name;
        // A step of 7 visits 58 grid points, from index 0 through 399, which covers the whole
        // range.
        for (int i = 0; i < 400; i += 7)
            ASSERT_NEAR(m[static_cast<size_t>(i)], c.direct(eqGridFrequency(i, 400)), 1e-6)
                << c.name << " at " << eqGridFrequency(i, 400) << " Hz";
    }
}

TEST(EqResponse, KnownPointsOfTheDisplayedFilters)
{
    const auto hp = highPassResponse(80, 0.707f, 48000, 400);
    // At 50 Hz, below an 80 Hz high-pass with Q 0.707, the magnitude is about 0.364, which is
    // about -8.8 dB.
    EXPECT_NEAR(hp[0], 0.364, 0.002);
    EXPECT_NEAR(toDb(hp[0]), -8.8, 0.05);
    // From 500 Hz upward the high-pass must stay within 0.01 dB of flat.
    for (int i = 0; i < 400; ++i) {
        if (eqGridFrequency(i, 400) >= 500.0) {
            ASSERT_LT(std::fabs(toDb(hp[static_cast<size_t>(i)])), 0.01) << i;
        }
    }
    // A peak centred on the first grid frequency, 50 Hz, reaches 10^(6/20), about 1.995, at that
    // point.
    EXPECT_NEAR(peakingResponse(50, 6, 1, 48000, 400)[0], std::pow(10.0, 6.0 / 20.0), 1e-6);

    const auto shelf = highShelfResponse(5000, 6, 48000, 400);
    EXPECT_NEAR(toDb(shelf.front()), 0.0, 0.05);
    // The shelf only approaches its +6 dB at 20 kHz, so the top end gets a wider tolerance than
    // the bottom end.
    EXPECT_NEAR(toDb(shelf.back()), 6.0, 0.3);

    const auto lp = lowPassResponse(1000, 0.707f, 48000, 400);
    EXPECT_NEAR(toDb(lp.front()), 0.0, 0.05);
    // Far above a 1 kHz cutoff, a second-order low-pass has fallen below -40 dB by 20 kHz.
    EXPECT_LT(toDb(lp.back()), -40.0);
}

TEST(EqResponse, ZeroGainShelfAndPeakAreFlat)
{
    // With g = 0, A is 1 and the numerator equals the denominator, so every point is 1 whatever
    // the frequency or Q.
    for (double m : highShelfResponse(3000, 0, 48000, 400))
        ASSERT_NEAR(m, 1.0, 1e-9);
    for (double m : peakingResponse(700, 0, 8, 48000, 400))
        ASSERT_NEAR(m, 1.0, 1e-9);
}

TEST(SmoothPath, EmptySingleAndTwoPoints)
{
    // An empty input gives an empty path, and a single point gives only a move-to.
    EXPECT_TRUE(smoothPath({}).isEmpty());

    const QPainterPath one = smoothPath({QPointF(3, 4)});
    ASSERT_EQ(one.elementCount(), 1);
    EXPECT_EQ(one.currentPosition(), QPointF(3, 4));

    // With two points the controls sit at one sixth and five sixths of the chord: (60,30)/6 =
    // (10,5), and 5/6 of (60,30) is (50,25).
    const QPainterPath two = smoothPath({QPointF(0, 0), QPointF(60, 30)});
    ASSERT_EQ(two.elementCount(), 4); // move, then one cubic: two controls and the end
    EXPECT_EQ(two.elementAt(1).type, QPainterPath::CurveToElement);
    EXPECT_NEAR(two.elementAt(1).x, 10, 1e-9);
    EXPECT_NEAR(two.elementAt(1).y, 5, 1e-9);
    EXPECT_NEAR(two.elementAt(2).x, 50, 1e-9);
    EXPECT_NEAR(two.elementAt(2).y, 25, 1e-9);
    EXPECT_EQ(QPointF(two.elementAt(3)), QPointF(60, 30));
}

TEST(SmoothPath, PassesThroughEveryPoint)
{
    const QVector<QPointF> points = {QPointF(0, 10), QPointF(10, 0), QPointF(20, 25),
                                   QPointF(35, 5), QPointF(40, 40)};
    const QPainterPath path = smoothPath(points);
    // Each point after the first adds three elements, so on-curve point i sits at element 3*i.
    ASSERT_EQ(path.elementCount(), 1 + 3 * (points.size() - 1));
    for (qsizetype i = 0; i < points.size(); ++i)
        EXPECT_EQ(QPointF(path.elementAt(static_cast<int>(i == 0 ? 0 : 3 * i))), points[i]);
    // Interior tangent: the controls around point 2 lie on a line parallel to p3 - p1.
    const QPointF before = path.elementAt(5);
    // Element 5 is the control entering point 2, which is element 6, and element 7 is the control
    // leaving it.
    const QPointF after = path.elementAt(7);
    const QPointF chord = points[3] - points[1];
    // A zero 2D cross product between the span of the two controls and the chord means the two are
    // parallel.
    EXPECT_NEAR((after - before).x() * chord.y() - (after - before).y() * chord.x(), 0.0, 1e-9);
}
