/*
 * Draws a fixed-height, opaque two-panel meter. The left 42% plots the static compressor curve on
 * a shared -60 to +6 dB scale, with threshold, ceiling and the present operating point. The right
 * plots a 300-entry ring of detector level and gain reductions as stacked bands. pushLiveValues
 * cleans each tick's values, writes one ring slot, advances writeIndex and requests a repaint.
 * paintEvent splits the width and hands each rectangle to drawCurve and drawHistory, which read
 * the public parameter fields directly.
 */
#include "ui/widgets/CompressorDisplay.h"

#include "ui/widgets/OpaquePainting.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {

// Both panels share one level scale: -60 dB at the bottom/left, +6 dB at the top/right.
constexpr float kScaleLowDb = -60.0f;
constexpr float kScaleSpanDb = 66.0f;

// Maps a level to 0..1 along the scale and clamps anything outside it: -20 dB gives 40/66 ≈ 0.61,
// and -80 dB gives 0.
double scaled(float d)
{
    return std::clamp((d - kScaleLowDb) / kScaleSpanDb, 0.0f, 1.0f);
}

double xAt(const QRectF& r, float d)
{
    return r.left() + scaled(d) * r.width();
}

// This is inverted against xAt because screen y grows downwards: +6 dB lands on r.top(), and -60
// dB lands on the bottom edge.
double yAt(const QRectF& r, float d)
{
    return r.top() + (1.0 - scaled(d)) * r.height();
}

QLinearGradient verticalGradient(const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.left(), r.top(), r.left(), r.top() + r.height());
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    return g;
}

QFont defaultFont(double pointSize, bool bold)
{
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

} // namespace

float compressorCurveDb(float inDb, float thresholdDb, float ratio, float kneeDb, float makeupDb)
{
    // A ratio under 1 would turn the slope upside down and 0 would divide by zero; the
    // editors never send one, a damaged preset might.
    if (!(ratio >= 1.0f))
        ratio = 1.0f;
    // Worked numbers with threshold -20, ratio 2 (slope 0.5) and no makeup: a hard knee maps -10
    // in to -10 - 0.5*10 = -15. With knee 10 the bend spans over -5..+5. At over 0, x = 5 and the
    // output is -20 - 0.5*25/20 = -20.625. At over 5 it gives -17.5, which meets the straight
    // segment exactly.
    const float over = inDb - thresholdDb;
    const float k = kneeDb;
    const float slope = 1.0f - 1.0f / ratio;
    if (2.0f * over < -k)
        return inDb + makeupDb;
    // The k > 0 test sends a zero knee at exactly threshold to the straight segment instead of
    // dividing by zero.
    if (k > 0.0f && 2.0f * over <= k) {
        const float x = over + k / 2.0f;
        return inDb - slope * x * x / (2.0f * k) + makeupDb;
    }
    return inDb - slope * over + makeupDb;
}

CompressorDisplay::CompressorDisplay(QWidget* parent) : QWidget(parent)
{
    // The input ring starts at the scale's floor rather than 0 dB, so the history panel begins
    // empty; the two reduction rings start at 0.
    inputHistoryDb.fill(kScaleLowDb);
    setFixedHeight(110);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CompressorDisplay::event(QEvent* event)
{
    // The base class handles the event first, then keepOpaquePainting sees it, and the base result
    // is returned unchanged.
    const bool handled = QWidget::event(event);
    keepOpaquePainting(*this, *event);
    return handled;
}

float CompressorDisplay::curveOutputDb(float inDb) const
{
    return compressorCurveDb(inDb, thresholdDb, ratio, kneeDb, makeupDb);
}

void CompressorDisplay::pushLiveValues(float detectorDb, float compReductionDb,
                                       float limReductionDb)
{
    // A NaN would stick in the rings for 300 ticks and break every trace.
    inputLevelDb = std::isnan(detectorDb) ? -96.0f : detectorDb;
    compGrDb = std::isnan(compReductionDb) ? 0.0f : compReductionDb;
    limGrDb = std::isnan(limReductionDb) ? 0.0f : limReductionDb;
    const auto i = static_cast<size_t>(writeIndex);
    // The history traces rely on no level under the scale and no negative reduction.
    inputHistoryDb[i] = std::max(inputLevelDb, kScaleLowDb);
    // A negative reduction is stored as 0, so each band polygon's lower edge never rises above its
    // upper edge.
    compGrHistoryDb[i] = std::max(compGrDb, 0.0f);
    limGrHistoryDb[i] = std::max(limGrDb, 0.0f);
    // After wrapping, writeIndex names the slot to overwrite next, which is also the oldest entry;
    // drawHistory starts its traces there.
    writeIndex = (writeIndex + 1) % kHistoryLength;
    update();
}

void CompressorDisplay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const double W = width();
    const double H = height();
    // For a 400 px wide widget, the curve panel takes 168 px and the history panel 232 px. Each
    // panel is then inset by 2 px sideways and 4 px vertically.
    const double split = 0.42 * W;
    p.fillRect(QRectF(0, 0, split, H), QColor(0x12, 0x1c, 0x26));
    p.fillRect(QRectF(split, 0, W - split, H), QColor(0x0e, 0x16, 0x20));
    p.setPen(QPen(QColor(0, 150, 190, 80), 1.0));
    p.drawLine(QPointF(split, 0), QPointF(split, H));
    drawCurve(p, QRectF(2, 4, split - 4, H - 8));
    drawHistory(p, QRectF(split + 2, 4, W - split - 4, H - 8));
}

void CompressorDisplay::drawCurve(QPainter& p, const QRectF& r) const
{
    const double L = r.left();
    const double T = r.top();
    const double RW = r.width();
    const double RH = r.height();

    p.setPen(QPen(QColor(0, 140, 180, 40), 0.5));
    for (float d : {-60.0f, -48.0f, -36.0f, -24.0f, -12.0f, 0.0f}) {
        p.drawLine(QPointF(xAt(r, d), T), QPointF(xAt(r, d), T + RH));
        p.drawLine(QPointF(L, yAt(r, d)), QPointF(L + RW, yAt(r, d)));
    }

    p.setPen(QPen(QColor(220, 80, 80, 120), 0.8, Qt::DashLine));
    p.drawLine(QPointF(L, yAt(r, ceilingDb)), QPointF(L + RW, yAt(r, ceilingDb)));
    p.setPen(QPen(QColor(80, 190, 210, 130), 0.8, Qt::DashLine));
    p.drawLine(QPointF(xAt(r, thresholdDb), T), QPointF(xAt(r, thresholdDb), T + RH));

    QPolygonF line;
    line.reserve(101);
    // There are 101 samples, stepping 0.66 dB from -60 to +6, so the curve spans the whole x axis.
    for (int i = 0; i <= 100; ++i) {
        const float in = static_cast<float>(i) * 66.0f / 100.0f - 60.0f;
        line.append(QPointF(xAt(r, in), yAt(r, curveOutputDb(in))));
    }
    // The fill runs from the bottom-left corner along the curve to the bottom-right corner,
    // shading everything under the curve.
    QPainterPath area;
    area.moveTo(L, T + RH);
    for (const QPointF& pt : line)
        area.lineTo(pt);
    area.lineTo(L + RW, T + RH);
    area.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(verticalGradient(r, QColor(0, 200, 220, 110), QColor(0, 120, 150, 30)));
    p.drawPath(area);
    p.setPen(QPen(QColor(0, 210, 240, 230), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);

    p.setPen(QPen(QColor(180, 180, 180, 55), 0.8, Qt::DotLine));
    // Both axes share one scale, so this diagonal is the line where output equals input; the
    // curve's distance below it is the reduction.
    p.drawLine(QPointF(L, T + RH), QPointF(L + RW, T));

    // The dot is clamped to the drawn range so it stays on the visible curve; NaN goes to the
    // floor.
    const float in = std::isnan(inputLevelDb) ? kScaleLowDb : std::clamp(inputLevelDb, -60.0f, 6.0f);
    const QPointF op(xAt(r, in), yAt(r, curveOutputDb(in)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 210, 255, 50));
    p.drawEllipse(op, 6, 6);
    p.setBrush(QColor(0, 230, 255, 230));
    p.drawEllipse(op, 3, 3);

    QFont caption = defaultFont(6.5, false);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    p.setFont(caption);
    p.setPen(QColor(0, 180, 210, 130));
    p.drawText(QRectF(L, T, RW, 14), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("CURVE"));
}

void CompressorDisplay::drawHistory(QPainter& p, const QRectF& r) const
{
    const double L = r.left();
    const double T = r.top();
    const double RW = r.width();
    const double RH = r.height();

    p.setPen(QPen(QColor(0, 140, 180, 30), 0.5));
    for (float d : {0.0f, -12.0f, -24.0f, -36.0f, -48.0f, -60.0f})
        p.drawLine(QPointF(L, yAt(r, d)), QPointF(L + RW, yAt(r, d)));
    p.setPen(QPen(QColor(80, 180, 200, 70), 0.8));
    p.drawLine(QPointF(L, T), QPointF(L + RW, T));
    p.setPen(QPen(QColor(220, 80, 80, 100), 0.8, Qt::DashLine));
    p.drawLine(QPointF(L, yAt(r, ceilingDb)), QPointF(L + RW, yAt(r, ceilingDb)));
    p.setPen(QPen(QColor(80, 190, 210, 100), 0.8, Qt::DashLine));
    p.drawLine(QPointF(L, yAt(r, thresholdDb)), QPointF(L + RW, yAt(r, thresholdDb)));

    if (RW > 2.0) {
        QPolygonF detector, afterComp, afterBoth;
        detector.reserve(kHistoryLength);
        afterComp.reserve(kHistoryLength);
        afterBoth.reserve(kHistoryLength);
        // k = 0 reads the slot at writeIndex, the oldest, and lands on the left edge; k = 299 is
        // the newest and lands on the right edge. The step is RW / 299, so both ends touch the
        // edges.
        for (int k = 0; k < kHistoryLength; ++k) {
            const auto at = static_cast<size_t>((writeIndex + k) % kHistoryLength);
            const double x = L + static_cast<double>(k) / (kHistoryLength - 1) * RW;
            const float in = inputHistoryDb[at];
            const float c = compGrHistoryDb[at];
            const float l = limGrHistoryDb[at];
            detector.append(QPointF(x, yAt(r, in)));
            // Each trace subtracts reduction from the detector level, floored at the scale bottom.
            // A -30 dB input with 6 dB compressor and 4 dB limiter reduction plots at -30, -36 and
            // -40.
            afterComp.append(QPointF(x, yAt(r, std::max(in - c, kScaleLowDb))));
            afterBoth.append(QPointF(x, yAt(r, std::max(in - c - l, kScaleLowDb))));
        }
        // Joins the upper trace left to right with the lower one right to left, closing the region
        // between two traces into one polygon.
        const auto band = [](const QPolygonF& upper, const QPolygonF& lower) {
            QPolygonF shape = upper;
            for (auto it = lower.crbegin(); it != lower.crend(); ++it)
                shape.append(*it);
            return shape;
        };

        // Layers are painted bottom up: the output area under afterBoth, then the band between
        // afterComp and afterBoth, then the band between detector and afterComp, and finally the
        // detector outline on top.
        QPolygonF output = afterBoth;
        output.append(QPointF(L + RW, T + RH));
        output.append(QPointF(L, T + RH));
        p.setPen(Qt::NoPen);
        p.setBrush(verticalGradient(r, QColor(0, 190, 210, 170), QColor(0, 100, 130, 40)));
        p.drawPolygon(output);
        p.setBrush(verticalGradient(r, QColor(240, 160, 40, 200), QColor(200, 100, 20, 60)));
        p.drawPolygon(band(afterComp, afterBoth));
        p.setBrush(verticalGradient(r, QColor(220, 60, 60, 190), QColor(160, 30, 30, 50)));
        p.drawPolygon(band(detector, afterComp));
        p.setPen(QPen(QColor(0, 220, 240, 200), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(detector);
    }

    p.setFont(defaultFont(7, true));
    p.setPen(QColor(0, 200, 230, 190));
    // The readout floors at the scale bottom, so silence stored as -96 dB reads -60.0.
    p.drawText(QRectF(L, T, RW, 13), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("IN %1 dB")
                   .arg(static_cast<double>(std::max(inputLevelDb, kScaleLowDb)), 0, 'f', 1));
    // A reduction of 0.1 dB or less hides its readout, so a resting meter shows only the input.
    if (compGrDb > 0.1f) {
        p.setPen(QColor(240, 160, 40, 190));
        p.drawText(QRectF(L, T + 13, RW / 2, 13), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("C -%1").arg(static_cast<double>(compGrDb), 0, 'f', 1));
    }
    if (limGrDb > 0.1f) {
        p.setPen(QColor(220, 80, 80, 190));
        p.drawText(QRectF(L + RW / 2, T + 13, RW / 2, 13), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("L -%1").arg(static_cast<double>(limGrDb), 0, 'f', 1));
    }

    p.setFont(defaultFont(5.8, false));
    p.setPen(QColor(0, 160, 190, 100));
    for (int d : {0, -20, -40})
        p.drawText(QRectF(L + RW - 22, yAt(r, static_cast<float>(d)) - 5, 20, 11),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1").arg(d));
}

} // namespace Kelvora
