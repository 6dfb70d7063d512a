// Meters that repaint only what a new value changed: whatever the whole widget would draw
// differently must lie inside the repaint, and what the widget shows after it must be
// what a whole redraw shows.

#include "UiTestSupport.h"

#include "ui/widgets/EqCurveDisplay.h"
#include "ui/widgets/MeterFaderWidget.h"
#include "ui/widgets/SpectrumMeter.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kelvora;

namespace {

// What the widget's paint events asked for while it was shown.
struct PaintRecorder : QObject {
    QRegion painted;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

QImage picture(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Pixels that differ between two pictures of one size and lie outside the region.
std::vector<QPoint> changedOutside(const QImage& a, const QImage& b, const QRegion& region)
{
    std::vector<QPoint> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && !region.contains(QPoint(x, y)))
                out.push_back({x, y});
    return out;
}

std::string describe(const std::vector<QPoint>& points)
{
    std::string text = std::to_string(points.size()) + " pixels, first at ";
    return points.empty() ? "none" : text + std::to_string(points[0].x()) + "," + std::to_string(points[0].y());
}

// Feeds the history to three widgets and the next value to two of them:
//   shown     on screen, so that the next value's repaint is recorded
//   before    drawn whole after the history, then given the next value (its kept
//             picture is then redrawn in part)
//   after     drawn whole after the history and the next value
template <typename Widget, typename Make, typename Feed>
void checkRepaint(const std::string& name, Make make, Feed feedHistory, Feed feedNext, bool expectRepaint)
{
    SCOPED_TRACE(name);
    Widget& shown = *make();
    Widget& before = *make();
    Widget& after = *make();
    shown.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
    feedHistory(shown);
    // Whatever the window system still sends after showing (exposure, the pointer
    // entering) is handled before the next value comes.
    QTest::qWait(50);
    feedHistory(before);
    feedHistory(after);
    const QImage drawnBefore = picture(before);

    PaintRecorder recorder;
    shown.installEventFilter(&recorder);
    feedNext(shown);
    QApplication::processEvents();
    shown.removeEventFilter(&recorder);
    feedNext(before);
    feedNext(after);

    const QImage whole = picture(after);
    const QImage inPart = picture(before);
    EXPECT_TRUE(inPart == whole) << "the picture redrawn in part differs from a whole redraw";
    const auto missed = changedOutside(drawnBefore, whole, recorder.painted);
    EXPECT_TRUE(missed.empty()) << "changed but not repainted: " << describe(missed);
    if (expectRepaint)
        EXPECT_FALSE(recorder.painted.isEmpty());
    else
        EXPECT_EQ(recorder.paints, 0);
    delete &shown;
    delete &before;
    delete &after;
}

// What a widget was handed before the repaint checked, and the value that repaint shows.
template <typename Widget>
using History = std::function<void(Widget&)>;

template <typename Widget>
struct RepaintCase {
    const char* name;
    History<Widget> history;
    History<Widget> next;
    bool repaint;
};

// Each value handed to the widget in turn, as the window's ticks do.
template <typename Widget, typename Value, typename Give>
History<Widget> feeding(std::vector<Value> values, Give give)
{
    return [values = std::move(values), give](Widget& widget) {
        for (const Value& value : values)
            give(widget, value);
    };
}

using Bands = std::array<float, kSpectrumBands>;

Bands bands(float dB)
{
    Bands b{};
    b.fill(dB);
    return b;
}

// A voice-like spectrum: loud low bands falling off, changing from call to call.
Bands voice(int call)
{
    Bands b{};
    for (int i = 0; i < kSpectrumBands; ++i)
        b[static_cast<size_t>(i)] = -18.0f - 0.7f * static_cast<float>(i) + 6.0f * static_cast<float>((i * 7 + call * 3) % 5 - 2);
    return b;
}

// The first n calls of that voice.
std::vector<Bands> voiceCalls(int n)
{
    std::vector<Bands> calls;
    for (int call = 0; call < n; ++call)
        calls.push_back(voice(call));
    return calls;
}

} // namespace

TEST(PartialRepaint, SpectrumMeterRepaintsWhatChangedAndShowsWhatAWholeRedrawShows)
{
    const auto feed = [](std::vector<Bands> calls) {
        return feeding<SpectrumMeter>(std::move(calls), [](SpectrumMeter& m, const Bands& b) { m.setSpectrum(b.data()); });
    };
    std::vector<Bands> loudThenQuiet{bands(-6.0f)};
    for (int i = 0; i < 45; ++i)
        loudThenQuiet.push_back(bands(-72.0f));
    Bands oneBand = bands(-72.0f);
    oneBand[17] = -10.0f;
    const std::vector<Bands> speaking = voiceCalls(12);

    const RepaintCase<SpectrumMeter> cases[] = {
        {"rise from silence", feed({}), feed({bands(-20.0f)}), true},
        {"one band rises", feed({bands(-72.0f)}), feed({oneBand}), true},
        {"bars fall under held peaks", feed({bands(-6.0f)}), feed({bands(-72.0f)}), true},
        {"peaks fall after their hold", feed(loudThenQuiet), feed({bands(-72.0f)}), true},
        {"a voice goes on", feed(speaking), feed({voice(12)}), true},
        {"silence stays silence", feed({bands(-72.0f)}), feed({bands(-72.0f)}), false},
    };
    for (const auto& c : cases) {
        checkRepaint<SpectrumMeter>(
            c.name,
            [] {
                auto* m = new SpectrumMeter;
                m->resize(476, 64);
                return m;
            },
            c.history, c.next, c.repaint);
    }
}

TEST(PartialRepaint, MeterStripRepaintsWhatTheLevelChangedAndShowsWhatAWholeRedrawShows)
{
    const auto feed = [](std::vector<float> levels) {
        return feeding<MeterFaderWidget>(std::move(levels), [](MeterFaderWidget& m, float dB) { m.setLevel(dB); });
    };
    const RepaintCase<MeterFaderWidget> cases[] = {
        {"rise from silence", feed({}), feed({-20.0f}), true},
        {"louder, new peak", feed({-30.0f}), feed({-12.3f}), true},
        {"quieter under the held peak", feed({-6.0f}), feed({-40.0f}), true},
        {"the peak drops after its hold", feed(std::vector<float>(15, -40.0f)), feed({-41.0f}), true},
        {"the hold ends at once", feed({-3.0f, -30.0f, -30.0f, -30.0f, -30.0f, -30.0f, -30.0f, -30.0f, -30.0f, -30.0f,
                                        -30.0f, -30.0f, -30.0f, -30.0f, -30.0f}),
         feed({-30.0f}), true},
        {"down to silence", feed({-20.0f}), feed({-96.0f}), true},
        {"full scale", feed({-1.0f}), feed({0.0f}), true},
        {"less than a pixel and a tenth of a decibel", feed({-20.0f}), feed({-20.01f}), false},
        {"silence stays silence", feed({-96.0f}), feed({-96.0f}), false},
    };
    for (const auto& c : cases) {
        checkRepaint<MeterFaderWidget>(
            c.name,
            [] {
                auto* m = new MeterFaderWidget(-24.0f, 24.0f);
                m->resize(476, 34);
                return m;
            },
            c.history, c.next, c.repaint);
    }
}

TEST(PartialRepaint, EqualiserRepaintsWhereItsSpectrumMovedAndShowsWhatAWholeRedrawShows)
{
    const auto feed = [](std::vector<Bands> calls) {
        return feeding<EqCurveDisplay>(std::move(calls), [](EqCurveDisplay& d, const Bands& b) { d.setSpectrum(b.data()); });
    };
    const std::vector<Bands> speaking = voiceCalls(12);
    Bands oneBand = bands(-96.0f);
    oneBand[30] = -6.0f;
    Bands edges = bands(-96.0f);
    edges[0] = 0.0f;
    edges[63] = 0.0f;
    struct Case {
        const char* name;
        bool shaping;
        History<EqCurveDisplay> history;
        History<EqCurveDisplay> next;
        bool repaint;
    };
    const Case cases[] = {
        {"first spectrum", false, feed({}), feed({bands(-30.0f)}), true},
        {"a voice goes on", false, feed(speaking), feed({voice(12)}), true},
        {"a voice through a boosted band and a low cut", true, feed(speaking), feed({voice(12)}), true},
        {"one band leaps", false, feed({bands(-96.0f)}), feed({oneBand}), true},
        {"the end bands leap", true, feed({bands(-96.0f)}), feed({edges}), true},
        {"falls back to silence", true, feed({bands(-10.0f)}), feed({bands(-96.0f)}), true},
        {"silence stays silence", false, feed(std::vector<Bands>(400, bands(-96.0f))), feed({bands(-96.0f)}), false},
    };
    for (const Case& c : cases) {
        checkRepaint<EqCurveDisplay>(
            c.name,
            [shaping = c.shaping] {
                auto* d = new EqCurveDisplay;
                d->resize(472, 166);
                if (shaping) {
                    d->eq.lowCutEnabled = true;
                    d->eq.lowCutHz = 150.0f;
                    d->eq.notchBands[1].enabled = true;
                    d->eq.notchBands[1].centerHz = 2000.0f;
                    d->eq.notchBands[1].gainDb = 12.0f;
                    d->eq.notchBands[1].q = 1.0f;
                }
                return d;
            },
            c.history, c.next, c.repaint);
    }
}
