/*
 * Draws an equaliser plot on a log frequency axis from 50 Hz to 20 kHz and a ±18 dB gain axis,
 * over a label strip. It also lets the user drag band, low-cut and high-cut handles. Each paint
 * stacks a cached grid pixmap, the live spectrum and a cached pixmap of the response curves and
 * handles. setSpectrum smooths band levels and requests repaints. Drags edit eq directly and emit
 * one signal per move. Curves are recomputed only when a field compared by sameEq changes; the
 * overlay is also rebuilt on size, pixel ratio or drag changes.
 */
#include "ui/widgets/EqCurveDisplay.h"

#include "ui/widgets/OpaquePainting.h"
#include "ui/QtCompat.h"

#include "ui/widgets/EqResponse.h"

#include "audio/SpectrumBands.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Kelvora {

namespace {

constexpr int kCurvePoints = 400;
// The curves show the filter shapes at a fixed rate; only the spectrum follows the audio.
constexpr double kCurveSampleRate = 48000.0;
constexpr int kLabelStripHeight = 16;
constexpr double kMinHz = 50.0;
constexpr double kMaxHz = 20000.0;
constexpr double kGainRangeDb = 18.0;
constexpr double kPickRadius = 15.0;
constexpr double kHoverRadius = 16.0;
// Spectrum levels never go below this: setSpectrum clamps to it, and the bands start there.
constexpr float kSpectrumFloorDb = -96.0f;

const QColor kBandColours[5] = {QColor(220, 80, 80), QColor(80, 160, 255), QColor(80, 220, 140),
                                QColor(240, 200, 60), QColor(180, 100, 255)};

// log10(20000) - log10(50) = log10(400) ≈ 2.60 decades, computed once.
double logSpan()
{
    static const double span = std::log10(kMaxHz) - std::log10(kMinHz);
    return span;
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// The spectrum's two layers: the measured one and, over it, the one with the equaliser
// applied. Each fills down from its outline with a vertical gradient, top to bottom.
const QGradientStops kMeasuredFill{{0.0, QColor(240, 160, 40, 100)}, {1.0, QColor(200, 90, 15, 22)}};
const QColor kMeasuredLine(240, 170, 60, 140);
const QGradientStops kEqualisedFill{{0.0, QColor(0, 200, 220, 110)}, {1.0, QColor(0, 110, 140, 22)}};
const QColor kEqualisedLine(0, 215, 240, 180);

// wa parts of a and wb parts of b, summed as the raster engine sums colours: weighted by
// their alpha.
QColor premultipliedSum(const QColor& a, double wa, const QColor& b, double wb)
{
    // Each weight is scaled by its colour's alpha, so the sum is premultiplied and the channels
    // are divided back by the total alpha. For example, a and b both at alpha 0.4, with weights 1
    // and 0.6, give 0.4 and 0.24. The alpha is then 0.64, with channels 62.5% from a.
    wa *= a.alphaF();
    wb *= b.alphaF();
    const double alpha = wa + wb;
    if (alpha <= 0.0)
        return QColor(0, 0, 0, 0);
    const auto channel = [&](double x, double y) { return static_cast<float>((wa * x + wb * y) / alpha); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), static_cast<float>(alpha));
}

// upper painted over lower, as one colour.
QColor sourceOver(const QColor& upper, const QColor& lower)
{
    // The lower colour shows through only in the share the upper one leaves, which is 1 minus the
    // upper alpha.
    return premultipliedSum(upper, 1.0, lower, 1.0 - upper.alphaF());
}

// A two-stop gradient painted over another as one gradient: their blend is not linear
// from top to bottom, so it takes more stops.
QGradientStops blendedStops(const QGradientStops& upper, const QGradientStops& lower)
{
    // Samples both gradients at 17 evenly spaced t values (0, 1/16, …, 1). Each gradient is
    // interpolated between its first and last stop only, and the two are composed at each t.
    constexpr int kSteps = 16;
    QGradientStops stops;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        const auto at = [t](const QGradientStops& g) {
            return premultipliedSum(g.first().second, 1.0 - t, g.last().second, t);
        };
        stops.append({t, sourceOver(at(upper), at(lower))});
    }
    return stops;
}

// Every field the curves and handles are drawn from.
bool sameEq(const EqSettings& a, const EqSettings& b)
{
    const auto sameBand = [](const NotchBand& x, const NotchBand& y) {
        return x.enabled == y.enabled && x.centerHz == y.centerHz && x.gainDb == y.gainDb && x.q == y.q;
    };
    for (size_t i = 0; i < a.notchBands.size(); ++i)
        if (!sameBand(a.notchBands[i], b.notchBands[i]))
            return false;
    return a.enabled == b.enabled && a.lowCutEnabled == b.lowCutEnabled && a.lowCutHz == b.lowCutHz
           && a.highShelfEnabled == b.highShelfEnabled && a.highShelfHz == b.highShelfHz
           && a.highShelfGainDb == b.highShelfGainDb && a.highCutEnabled == b.highCutEnabled
           && a.highCutHz == b.highCutHz && a.highCutQ == b.highCutQ;
}

// Multiplying magnitudes adds their dB values. Only the overlap of the two lengths is touched, so
// an empty curve leaves total unchanged.
void multiplyInto(std::vector<double>& total, const std::vector<double>& curve)
{
    for (size_t i = 0; i < total.size() && i < curve.size(); ++i)
        total[i] *= curve[i];
}

} // namespace

EqCurveDisplay::EqCurveDisplay(QWidget* parent) : QWidget(parent)
{
    // 166 px is 150 px of plot plus the 16 px label strip.
    setFixedHeight(166);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    spectrumDb.fill(kSpectrumFloorDb);
    // Tracking delivers mouse moves with no button held, which the hover cursor in mouseMoveEvent
    // needs.
    setAttribute(Qt::WA_MouseTracking);
    // Every pixel is painted opaque, so the pages behind need not repaint with it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool EqCurveDisplay::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    keepOpaquePainting(*this, *event);
    return handled;
}

void EqCurveDisplay::setSpectrum(const float* bandsDb)
{
    // The old levels are kept to tell whether this tick's smoothing changed anything.
    const std::array<float, kSpectrumBands> shown = spectrumDb;
    const bool hadSpectrum = hasSpectrum;
    for (int i = 0; i < kSpectrumBands; ++i) {
        // A non-finite level would stay so through the smoothing for good: it counts as
        // silence.
        const float x = std::isfinite(bandsDb[i]) ? std::max(bandsDb[i], kSpectrumFloorDb)
                                                  : kSpectrumFloorDb;
        // Levels rise fast and fall slowly. Moving from -96 towards -40, one tick reaches -68;
        // moving from -40 towards -96, one tick only reaches about -50.1.
        const float k = x > spectrumDb[i] ? 0.5f : 0.18f;
        spectrumDb[i] = (1.0f - k) * spectrumDb[i] + k * x;
    }
    // The first call always repaints, so the spectrum appears even when it starts on the floor.
    hasSpectrum = true;
    // Silence settles on the floor and then repaints nothing.
    if (!hadSpectrum || spectrumDb != shown)
        update();
}

void EqCurveDisplay::setSampleRate(double sampleRate)
{
    // Zero, negative, NaN and infinite rates are ignored and the previous rate stays; the first
    // test alone already rejects NaN, since every comparison with it is false.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return;
    sampleRate_ = sampleRate;
    update();
}

double EqCurveDisplay::plotHeight() const
{
    // The bottom 16 px belong to the label strip, so every y mapping uses the plot's height and
    // not the widget's.
    return height() - kLabelStripHeight;
}

double EqCurveDisplay::xOfHz(double hz) const
{
    // 50 Hz lands at 0 and 20 kHz at the right edge. 1 kHz lands exactly in the middle, since
    // log10(20) is half of log10(400). Below 50 Hz, x goes negative. The max keeps the log away
    // from 0 or negative input.
    return width() * (std::log10(std::max(hz, 1.0)) - std::log10(kMinHz)) / logSpan();
}

double EqCurveDisplay::yOfEqGain(double gainDb) const
{
    const double H = plotHeight();
    // +18 dB maps to the top, -18 dB to the plot's bottom and 0 dB to the middle. On a 150 px
    // plot, +6 dB sits 12/36 of the way down, at 50 px. Gains past ±18 are clamped to the edges.
    const float fraction = static_cast<float>((kGainRangeDb - gainDb) / (2.0 * kGainRangeDb));
    return std::clamp(H * static_cast<double>(fraction), 0.0, H);
}

double EqCurveDisplay::yOfSpectrum(double levelDb) const
{
    // 0 dB maps to the top, and -70 dB or lower maps to the plot's bottom; -35 dB lands halfway.
    const float fraction = static_cast<float>(-std::max(levelDb, -70.0) / 70.0);
    return plotHeight() * static_cast<double>(fraction);
}

double EqCurveDisplay::bandCentreHz(int band) const
{
    return spectrumBandCentreHz(band, sampleRate_);
}

EqCurveDisplay::ResponseCurves EqCurveDisplay::responseCurves() const
{
    // total starts flat at 1 (0 dB), and each enabled section multiplies into it. A disabled
    // section leaves its own vector empty, so drawResponseCurve skips it.
    ResponseCurves c;
    c.total.assign(kCurvePoints, 1.0);
    if (eq.lowCutEnabled) {
        // The low cut uses a fixed Q of 0.707, while the high cut takes its Q from the settings.
        c.lowCut = highPassResponse(eq.lowCutHz, 0.707f, kCurveSampleRate, kCurvePoints);
        multiplyInto(c.total, c.lowCut);
    }
    if (eq.highShelfEnabled) {
        c.highShelf = highShelfResponse(eq.highShelfHz, eq.highShelfGainDb, kCurveSampleRate,
                                        kCurvePoints);
        multiplyInto(c.total, c.highShelf);
    }
    if (eq.highCutEnabled) {
        c.highCut = lowPassResponse(eq.highCutHz, eq.highCutQ, kCurveSampleRate, kCurvePoints);
        multiplyInto(c.total, c.highCut);
    }
    // Bands share indexes in c.bands and eq.notchBands, which keeps each band's curve paired with
    // its colour in kBandColours.
    for (size_t i = 0; i < c.bands.size(); ++i) {
        const NotchBand& band = eq.notchBands[i];
        if (band.enabled) {
            c.bands[i] = peakingResponse(band.centerHz, band.gainDb, band.q, kCurveSampleRate,
                                         kCurvePoints);
            multiplyInto(c.total, c.bands[i]);
        }
    }
    return c;
}

std::vector<EqCurveDisplay::Handle> EqCurveDisplay::handles() const
{
    std::vector<Handle> out;
    // Cut handles sit on the 0 dB line and only their x follows the settings. The high shelf gets
    // no handle.
    const double mid = plotHeight() / 2.0;
    // Bands are listed first, and a later handle must be strictly closer to win. So on a tie the
    // press picks the lowest band index over either cut.
    for (int i = 0; i < 5; ++i) {
        const NotchBand& band = eq.notchBands[static_cast<size_t>(i)];
        if (band.enabled)
            out.push_back({DragBand, i, QPointF(xOfHz(band.centerHz), yOfEqGain(band.gainDb))});
    }
    if (eq.lowCutEnabled)
        out.push_back({DragLowCut, -1, QPointF(xOfHz(eq.lowCutHz), mid)});
    if (eq.highCutEnabled)
        out.push_back({DragHighCut, -1, QPointF(xOfHz(eq.highCutHz), mid)});
    return out;
}

void EqCurveDisplay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = mousePosition(event);
    // The search starts at the pick radius, so only a handle nearer than 15 px can be chosen.
    double best = kPickRadius;
    const Handle* chosen = nullptr;
    const std::vector<Handle> candidates = handles();
    for (const Handle& h : candidates) {
        const double d = std::hypot(h.pos.x() - p.x(), h.pos.y() - p.y());
        if (d < best) {
            best = d;
            chosen = &h;
        }
    }
    if (!chosen)
        return;
    // The press position and values are kept so each move recomputes from them instead of from the
    // previous move.
    dragStartPos = p;
    dragKind = chosen->kind;
    dragBand = chosen->band;
    if (chosen->kind == DragBand) {
        const NotchBand& band = eq.notchBands[static_cast<size_t>(chosen->band)];
        dragStartHz = band.centerHz;
        dragStartGainDb = band.gainDb;
        dragStartQ = band.q;
    } else {
        dragStartHz = chosen->kind == DragLowCut ? eq.lowCutHz : eq.highCutHz;
    }
    event->accept();
}

void EqCurveDisplay::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = mousePosition(event);
    if (dragKind == DragNone) {
        bool near = false;
        for (const Handle& h : handles())
            near = near || std::hypot(h.pos.x() - p.x(), h.pos.y() - p.y()) < kHoverRadius;
        setCursor(near ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }

    // From the press values and the whole displacement, never accumulated per move.
    const double W = std::max(width(), 1);
    // Both sizes are at least 1, so a collapsed widget cannot cause a division by zero.
    const double H = std::max(plotHeight(), 1.0);
    // A drag across the full width multiplies the frequency by 400, the whole axis. Half a width
    // to the right of 1 kHz gives 1000 × 10^1.30 ≈ 20 kHz. The result is clamped to 20 Hz..20 kHz.
    const float hz = static_cast<float>(
        std::clamp(dragStartHz * std::pow(10.0, (p.x() - dragStartPos.x()) / W * logSpan()), 20.0,
                   20000.0));
    if (dragKind == DragBand && dragBand >= 0 && dragBand < 5) {
        NotchBand& band = eq.notchBands[static_cast<size_t>(dragBand)];
        // Positive dy means the pointer went up. Without Alt, gain moves 36 dB per plot height: on
        // a 150 px plot, 50 px up adds 12 dB, clamped to ±18.
        const double dy = dragStartPos.y() - p.y();
        band.centerHz = hz;
        // With Alt held, vertical motion changes Q instead of gain. One full plot height up
        // multiplies the press Q by 4 and one down divides it by 4, within 0.1..20.
        if (event->modifiers() & Qt::AltModifier)
            band.q = static_cast<float>(std::clamp(dragStartQ * std::pow(4.0, dy / H), 0.1, 20.0));
        else
            band.gainDb = static_cast<float>(
                std::clamp(dragStartGainDb + dy * 2.0 * kGainRangeDb / H, -18.0, 18.0));
        // Every move emits the whole band, whichever value the drag changed.
        emit notchBandChanged(dragBand, band.centerHz, band.gainDb, band.q);
    } else if (dragKind == DragLowCut) {
        eq.lowCutHz = hz;
        emit lowCutChanged(hz);
    } else if (dragKind == DragHighCut) {
        eq.highCutHz = hz;
        emit highCutChanged(hz);
    }
    // The edited eq now differs from overlayEq_ and curvesEq_, so this repaint rebuilds both the
    // overlay and the cached curves.
    update();
    event->accept();
}

void EqCurveDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Clearing the drag state makes overlayDrag_ differ, so the next paint rebuilds the overlay
    // without the white outline.
    dragKind = DragNone;
    dragBand = -1;
    setCursor(Qt::ArrowCursor);
    event->accept();
}

void EqCurveDisplay::drawResponseCurve(QPainter& p, const std::vector<double>& curve,
                                       const QColor& color, double width) const
{
    if (curve.empty())
        return;
    QVector<QPointF> points;
    points.reserve(static_cast<qsizetype>(curve.size()));
    const int n = static_cast<int>(curve.size());
    for (int i = 0; i < n; ++i) {
        // A non-finite magnitude is drawn as 0 dB. The 1e-12 floor keeps log10 finite, at -240 dB,
        // before the clamp to ±18.
        const double m = std::isfinite(curve[static_cast<size_t>(i)]) ? curve[static_cast<size_t>(i)] : 1.0;
        const double d = std::clamp(20.0 * std::log10(std::max(m, 1e-12)), -18.0, 18.0);
        points.append(QPointF(xOfHz(eqGridFrequency(i, n)), yOfEqGain(d)));
    }
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smoothPath(points));
}

void EqCurveDisplay::paintEvent(QPaintEvent*)
{
    // The spectrum moves on every UI tick; the grid under it and the equaliser's curves
    // and handles over it change only with the size or the settings, so they are drawn
    // once into pictures and only copied here.
    const ResponseCurves& curves = cachedCurves();
    // Pixmaps are sized in device pixels: a 400 × 166 widget at ratio 1.5 needs 600 × 249.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The grid depends only on size and ratio. Rebuilding it nulls the overlay, so the size test
    // below rebuilds that as well.
    if (underlay_.size() != pixels || underlay_.devicePixelRatio() != ratio) {
        underlay_ = QPixmap(pixels);
        underlay_.setDevicePixelRatio(ratio);
        QPainter under(&underlay_);
        under.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        drawGrid(under);
        overlay_ = QPixmap();
    }
    // The overlay also follows the settings and the dragged handle, since the active handle is
    // drawn highlighted.
    if (overlay_.size() != pixels || overlay_.devicePixelRatio() != ratio || !sameEq(overlayEq_, eq)
        || overlayDrag_ != std::pair(dragKind, dragBand)) {
        overlay_ = QPixmap(pixels);
        overlay_.setDevicePixelRatio(ratio);
        // The overlay is transparent so the grid and spectrum show through wherever no curve or
        // handle is drawn.
        overlay_.fill(Qt::transparent);
        QPainter over(&overlay_);
        over.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        drawCurvesAndHandles(over, curves);
        overlayEq_ = eq;
        overlayDrag_ = {dragKind, dragBand};
    }

    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.drawPixmap(0, 0, underlay_);
    if (hasSpectrum)
        drawSpectrum(p, curves.total);
    p.drawPixmap(0, 0, overlay_);
}

const EqCurveDisplay::ResponseCurves& EqCurveDisplay::cachedCurves()
{
    // curvesValid_ forces the first computation even when the default curvesEq_ already equals eq.
    if (!curvesValid_ || !sameEq(curvesEq_, eq)) {
        curves_ = responseCurves();
        curvesEq_ = eq;
        curvesValid_ = true;
    }
    return curves_;
}

void EqCurveDisplay::drawGrid(QPainter& p) const
{
    const double W = width();
    const double H = plotHeight();
    // These two fills cover the whole widget, which the opaque-paint attribute set in the
    // constructor depends on.
    p.fillRect(QRectF(0, 0, W, H), QColor(0x0e, 0x16, 0x20));
    p.fillRect(QRectF(0, H, W, kLabelStripHeight), QColor(0x08, 0x0e, 0x16));
    p.setPen(QPen(QColor(0, 140, 180, 50), 0.8));
    p.drawLine(QPointF(0, H), QPointF(W, H));

    static const double kGridHz[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    p.setPen(QPen(QColor(0, 140, 180, 35), 0.8));
    for (double f : kGridHz)
        p.drawLine(QPointF(xOfHz(f), 0), QPointF(xOfHz(f), H));

    for (double g : {-12.0, -6.0, 0.0, 6.0, 12.0}) {
        if (g == 0.0)
            p.setPen(QPen(QColor(0, 200, 220, 60), 0.8));
        else
            p.setPen(QPen(QColor(0, 140, 180, 28), 0.7));
        p.drawLine(QPointF(0, yOfEqGain(g)), QPointF(W, yOfEqGain(g)));
    }

    p.setFont(frequencyLabelFont());
    for (const FrequencyLabel& label : frequencyLabels()) {
        p.setPen(QPen(QColor(0, 140, 180, 20), 0.6));
        p.drawLine(QPointF(label.x, H), QPointF(label.x, H + kLabelStripHeight));
        p.setPen(QColor(0, 190, 220, 200));
        p.drawText(label.box, Qt::AlignCenter, label.text);
    }
}

QFont EqCurveDisplay::frequencyLabelFont()
{
    // Fixed font settings, shared by drawGrid and frequencyLabels, so the measured label widths
    // match the drawn text.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(7);
    font.setWeight(QFont::Normal);
    return font;
}

std::vector<EqCurveDisplay::FrequencyLabel> EqCurveDisplay::frequencyLabels() const
{
    static const double kLabelHz[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    static const char* const kLabelTexts[] = {"20", "50", "100", "200", "500",
                                              "1k", "2k", "5k",  "10k", "20k"};
    const double W = width();
    const double H = plotHeight();
    const QFontMetricsF metrics(frequencyLabelFont());
    std::vector<FrequencyLabel> out;
    for (size_t i = 0; i < std::size(kLabelHz); ++i) {
        const double x = xOfHz(kLabelHz[i]);
        // 20 Hz lies left of the plot: its label would only cover the 50 Hz one.
        if (x < 0.0 || x > W)
            continue;
        const QString text = QString::fromLatin1(kLabelTexts[i]);
        // The end labels sit on the widget's edges: centred there they would be cut in
        // half, so they move inwards just far enough to be read whole.
        const double w = std::ceil(metrics.horizontalAdvance(text)) + 2.0;
        // For example, "20k" at x = W with w = 20 gets left = W - 20. The outer max keeps the
        // clamp's upper bound from falling below its lower one on a widget narrower than a label.
        const double left = std::clamp(x - w / 2.0, 0.0, std::max(0.0, W - w));
        // x is kept so drawGrid puts the tick at the true frequency even when the text box has
        // been shifted inwards.
        out.push_back({text, QRectF(left, H + 1, w, 14), x});
    }
    return out;
}

void EqCurveDisplay::drawSpectrum(QPainter& p, const std::vector<double>& total) const
{
    const double H = plotHeight();
    const auto drawLayer = [&](const std::array<float, kSpectrumBands>& levels, const QGradientStops& fillStops,
                               const QColor& line) {
        QVector<QPointF> points;
        points.reserve(kSpectrumBands);
        for (int i = 0; i < kSpectrumBands; ++i)
            points.append(QPointF(xOfHz(bandCentreHz(i)), yOfSpectrum(levels[static_cast<size_t>(i)])));
        QPainterPath area;
        // The area drops straight to the plot's bottom at the first and last band's x, so the fill
        // spans only the bands' range.
        area.moveTo(points.first().x(), H);
        for (const QPointF& pt : points)
            area.lineTo(pt);
        area.lineTo(points.last().x(), H);
        area.closeSubpath();
        QLinearGradient fill(0, 0, 0, H);
        fill.setStops(fillStops);
        // The area's edge lies under the antialiased outline, which hides its steps; an
        // antialiased fill would cost three times as much, on every tick.
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawPath(area);
        p.setRenderHint(QPainter::Antialiasing, true);
        // One-pixel lines: the raster engine draws them on its thin-line path, several
        // times cheaper than a wider stroke.
        p.setPen(QPen(line, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(smoothPath(points));
    };

    std::array<float, kSpectrumBands> shaped{};
    for (int i = 0; i < kSpectrumBands; ++i) {
        // t is the band centre's place along the 50 Hz..20 kHz axis. pos scales t to an index into
        // total, and the gain is interpolated linearly between the two points around pos. Centres
        // at or past the last point take the last value.
        const double t = (std::log10(std::max(bandCentreHz(i), 1.0)) - std::log10(kMinHz))
                         / logSpan();
        const double pos = (kCurvePoints - 1) * t;
        const int k = static_cast<int>(pos);
        double g;
        if (k < 0)
            g = total.front();
        else if (k >= kCurvePoints - 1)
            g = total.back();
        else
            g = total[static_cast<size_t>(k)]
                + (pos - k) * (total[static_cast<size_t>(k) + 1] - total[static_cast<size_t>(k)]);
        // The equalised level adds the curve's dB to the measured level, so a -6 dB cut turns -30
        // dB into -36.
        shaped[static_cast<size_t>(i)] =
            spectrumDb[static_cast<size_t>(i)]
            + static_cast<float>(20.0 * std::log10(std::max(g, 1e-12)));
    }
    // With the equaliser flat where the bands lie (every section off) the equalised layer
    // lies exactly on the measured one: one layer in their two colours blended looks the
    // same and costs half.
    if (shaped == spectrumDb) {
        static const QGradientStops bothFills = blendedStops(kEqualisedFill, kMeasuredFill);
        drawLayer(spectrumDb, bothFills, sourceOver(kEqualisedLine, kMeasuredLine));
        return;
    }
    // The measured layer goes first so the equalised one is drawn over it.
    drawLayer(spectrumDb, kMeasuredFill, kMeasuredLine);
    drawLayer(shaped, kEqualisedFill, kEqualisedLine);
}

void EqCurveDisplay::drawCurvesAndHandles(QPainter& p, const ResponseCurves& curves) const
{
    const double W = width();
    const double H = plotHeight();
    // The section curves are faint and thin. The total is drawn last, brighter and 2 px wide, so
    // it sits on top.
    drawResponseCurve(p, curves.lowCut, QColor(0, 200, 230, 80), 1.0);
    drawResponseCurve(p, curves.highShelf, QColor(240, 170, 50, 80), 1.0);
    drawResponseCurve(p, curves.highCut, QColor(180, 80, 220, 80), 1.0);
    for (size_t i = 0; i < curves.bands.size(); ++i)
        drawResponseCurve(p, curves.bands[i], withAlpha(kBandColours[i], 100), 1.0);
    drawResponseCurve(p, curves.total, QColor(0, 230, 255, 240), 2.0);

    // This centre line is the 0 dB level, the height at which the cut handles sit.
    p.setPen(QPen(QColor(0, 200, 220, 55), 0.8));
    p.drawLine(QPointF(0, H / 2), QPointF(W, H / 2));
    p.setPen(QPen(QColor(0, 140, 180, 40), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, 0, W - 1, H));

    for (const Handle& h : handles()) {
        // A handle is active when it is the dragged kind and, for bands, also the dragged band
        // index. handles() yields at most one handle of each cut kind, so kind alone decides for
        // the cuts.
        const bool active = dragKind == h.kind && (h.kind != DragBand || dragBand == h.band);
        QPen pen;
        QColor fill;
        if (active) {
            pen = QPen(Qt::white, 2.0);
        }
        if (h.kind == DragBand) {
            const QColor c = kBandColours[h.band];
            if (!active)
                pen = QPen(c.lighter(150), 1.5);
            fill = active ? c.lighter(120) : withAlpha(c, 160);
        } else if (h.kind == DragLowCut) {
            if (!active)
                pen = QPen(QColor(0, 220, 230, 200), 1.5);
            fill = active ? QColor(0, 220, 230, 220) : QColor(0, 200, 220, 130);
        } else {
            if (!active)
                pen = QPen(QColor(180, 80, 220, 200), 1.5);
            fill = active ? QColor(180, 80, 220, 220) : QColor(160, 70, 200, 130);
        }
        p.setPen(pen);
        p.setBrush(fill);
        p.drawEllipse(h.pos, 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(h.pos, 2, 2);
    }
}

} // namespace Kelvora
