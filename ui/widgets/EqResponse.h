#pragma once
// Magnitude responses of the equaliser's sections, evaluated (never run) at a fixed
// logarithmic grid from 50 Hz to 20 kHz, and a smooth curve through a polyline. Pure
// functions: the EQ curve display calls them at every repaint.

#include <QPainterPath>
#include <QPointF>
#include <QVector>

#include <vector>

namespace Kelvora {

// The i-th of n grid frequencies: 50 Hz at i = 0, 20 kHz at i = n - 1, equal ratios between.
double eqGridFrequency(int i, int n);

// Each returns n linear magnitudes |H| at the grid frequencies (empty for n <= 0).
std::vector<double> highPassResponse(float freqHz, float q, double sampleRate, int n);
std::vector<double> highShelfResponse(float freqHz, float gainDb, double sampleRate, int n);
std::vector<double> lowPassResponse(float freqHz, float q, double sampleRate, int n);
std::vector<double> peakingResponse(float freqHz, float gainDb, float q, double sampleRate, int n);

// Catmull-Rom spline through every point, written as cubic Bezier segments.
QPainterPath smoothPath(const QVector<QPointF>& points);

} // namespace Kelvora
