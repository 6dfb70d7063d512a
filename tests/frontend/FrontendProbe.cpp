// A test-only OBS Studio front-end module. Installed beside Zumari in a temporary home,
// it waits until the front end has finished loading and then plays the user's part
// through OBS's own windows: a microphone-like source in the scene, its filters window,
// the "+" menu, the name prompt, the "Open" button, a publish from the window, the
// filters window's "Defaults" and the main window's Undo of it, the "-" button and its
// question, and finally the main window's close. What it finds goes, line by line, into
// the result file that the driver (run_obs.py) reads:
//   ok|FAIL <tab> check <tab> detail     one finding
//   log <tab> level <tab> text           each "[Kelvora]" line the host logged
//   told <tab> text                       what the window told of the settings file
//   finished                              the whole scenario ran
// The environment chooses the scenario:
//   KELVORA_PROBE_RESULT      result file (without it the probe does nothing)
//   KELVORA_PROBE_EXPECT      "window": the module is built for the host's Qt and opens
//                             its window; "warning": it is built for the other Qt and
//                             only logs its warning
//   KELVORA_PROBE_SCREENSHOT  PNG of the whole screen, taken once "Open" has been
//                             answered (or when a step fails)
//   KELVORA_PROBE_TOUR        a folder: with the window open, walk the whole diagnosis as
//                             a user would (microphone, the five recorded steps, the
//                             results) and the other tabs, with a screenshot of the screen
//                             at each page (for a look by eye; the window's texts are
//                             matched in Japanese, the language at every start)
//   KELVORA_PROBE_COST        seconds: measure what the window costs OBS's GUI thread, in
//                             spans of that much wall time, with the window never opened,
//                             open on the home page, the Sound tab and the effects tab,
//                             and closed again, the tone playing throughout; each span
//                             gives a line
//                               cost <tab> state <tab> wall s <tab> GUI thread CPU s
//                                    <tab> X server CPU s <tab> paints <tab> ticks
//                             the widgets that painted the most pixels in each span
//                               paints <tab> state <tab> class <tab> name <tab> text
//                                      <tab> geometry <tab> "cached" when it keeps its
//                                      painting <tab> paints <tab> pixels
//                             and a picture of the window at each page
//   KELVORA_PROBE_XSERVER     the X server's process id, for its share in those spans
//   KELVORA_PROBE_SETTINGS_NOTICE  set: the settings folder starts with a file the window
//                             must tell of (a damaged one): once the window is open, its
//                             box is read, must leave OBS usable, and is closed with OK

#include "XWindows.h"
#include "support/FontRuns.h"
#include "support/WindowControls.h"

#include <obs-frontend-api.h>
#include <obs-module.h>
#include <util/base.h>
#include <util/platform.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

OBS_DECLARE_MODULE()

namespace {

const char* kFilterId = "kelvora_filter";
const char* kToneId = "kelvora_probe_tone";
const char* kSourceName = "Probe microphone";
// The name OBS lists the filter under, and the window's title.
const QString kListedName = QStringLiteral("Zumari");
const QString kWindowTitle = QStringLiteral("Zumari");
const std::string kWarningPrefix = "[Kelvora] cannot open the window";
constexpr int kTickMs = 16;

// --- the result file --------------------------------------------------------------------

std::mutex resultMutex;
std::FILE* resultFile = nullptr;

void writeLine(const std::string& line)
{
    std::lock_guard lock(resultMutex);
    if (!resultFile)
        return;
    std::fprintf(resultFile, "%s\n", line.c_str());
    std::fflush(resultFile);
}

std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

bool check(bool ok, const std::string& name, const std::string& detail = {})
{
    writeLine(std::string(ok ? "ok" : "FAIL") + "\t" + name + "\t" + oneLine(detail));
    return ok;
}

// A finding the rest of the run depends on: when it fails the run ends there.
struct Abort {};

void require(bool ok, const std::string& name, const std::string& detail = {})
{
    if (!check(ok, name, detail))
        throw Abort{};
}

// --- the host's log, passed on and watched ----------------------------------------------

struct LogLine {
    int level;
    std::string text;
};

std::mutex logMutex;
std::vector<LogLine> moduleLines;
log_handler_t hostLogHandler = nullptr;
void* hostLogParam = nullptr;

void watchLog(int level, const char* format, va_list args, void* param)
{
    va_list copy;
    va_copy(copy, args);
    char text[4096];
    std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    if (std::strncmp(text, "[Kelvora]", 9) == 0) {
        std::lock_guard lock(logMutex);
        moduleLines.push_back({level, text});
    }
    if (hostLogHandler)
        hostLogHandler(level, format, args, hostLogParam);
    (void)param;
}

std::vector<LogLine> linesStartingWith(const std::string& prefix)
{
    std::lock_guard lock(logMutex);
    std::vector<LogLine> out;
    for (const LogLine& line : moduleLines)
        if (line.text.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

// --- a microphone that needs no sound card ------------------------------------------------
// A 440 Hz tone with a little noise, pushed in 10 ms blocks in real time.

constexpr uint32_t kRate = 48000;
constexpr uint32_t kBlock = 480;

struct Tone {
    obs_source_t* source = nullptr;
    std::atomic<bool> running{true};
    std::thread thread;
};

void pushTone(Tone* tone)
{
    std::vector<float> left(kBlock), right(kBlock);
    uint32_t noise = 12345;
    uint64_t frames = 0;
    const uint64_t start = os_gettime_ns();
    auto due = std::chrono::steady_clock::now();
    while (tone->running.load()) {
        for (uint32_t i = 0; i < kBlock; ++i) {
            const double t = static_cast<double>(frames + i) / kRate;
            noise = noise * 1664525u + 1013904223u;
            const float hiss = (static_cast<float>(noise >> 8) / 16777216.0f - 0.5f) * 0.02f;
            left[i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 440.0 * t)) + hiss;
            right[i] = left[i];
        }
        obs_source_audio block{};
        block.data[0] = reinterpret_cast<const uint8_t*>(left.data());
        block.data[1] = reinterpret_cast<const uint8_t*>(right.data());
        block.frames = kBlock;
        block.speakers = SPEAKERS_STEREO;
        block.format = AUDIO_FORMAT_FLOAT_PLANAR;
        block.samples_per_sec = kRate;
        block.timestamp = start + util_mul_div64(frames, 1000000000ull, kRate);
        obs_source_output_audio(tone->source, &block);
        frames += kBlock;
        due += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(due);
    }
}

obs_source_info toneInfo()
{
    obs_source_info info{};
    info.id = kToneId;
    info.type = OBS_SOURCE_TYPE_INPUT;
    info.output_flags = OBS_SOURCE_AUDIO;
    info.get_name = [](void*) { return "Probe tone"; };
    info.create = [](obs_data_t*, obs_source_t* source) -> void* {
        auto* tone = new Tone;
        tone->source = source;
        tone->thread = std::thread(pushTone, tone);
        return tone;
    };
    info.destroy = [](void* data) {
        auto* tone = static_cast<Tone*>(data);
        tone->running = false;
        tone->thread.join();
        delete tone;
    };
    return info;
}

obs_source_info toneSourceInfo;

// What leaves the source after its filters: frames and their energy since the last reset.
struct AudioCount {
    std::atomic<uint64_t> frames{0};
    std::atomic<bool> finite{true};
    std::mutex mutex;
    double sumSquares = 0.0;

    static void onAudio(void* param, obs_source_t*, const audio_data* audio, bool muted)
    {
        auto* self = static_cast<AudioCount*>(param);
        if (muted || !audio->data[0])
            return;
        const auto* samples = reinterpret_cast<const float*>(audio->data[0]);
        double sum = 0.0;
        bool finite = true;
        for (uint32_t i = 0; i < audio->frames; ++i) {
            finite = finite && std::isfinite(samples[i]);
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        std::lock_guard lock(self->mutex);
        self->sumSquares += sum;
        self->frames += audio->frames;
        if (!finite)
            self->finite = false;
    }
    void reset()
    {
        std::lock_guard lock(mutex);
        sumSquares = 0.0;
        frames = 0;
        finite = true;
    }
    double rmsDb()
    {
        std::lock_guard lock(mutex);
        const uint64_t n = frames.load();
        return n ? 10.0 * std::log10(sumSquares / static_cast<double>(n) + 1e-30) : -300.0;
    }
};

// --- CPU time as the kernel counts it --------------------------------------------------

// utime + stime of /proc/<path>/stat in seconds; -1 when it cannot be read. For a thread
// the path is <pid>/task/<tid>, for a whole process <pid>.
double procCpuSeconds(const std::string& path)
{
    std::ifstream file("/proc/" + path + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return -1.0;
    // The command name in parentheses may hold spaces; the fields after it do not.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields 3 (state) to 15 (stime): utime is the 12th after the parenthesis, stime the 13th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// --- ticks of 16 ms timers ------------------------------------------------------------
// The window's UI timer is a QTimer inside the window; it is recognised as a 16 ms timer
// that was not ticking before the window opened.

class TickCounter : public QObject {
public:
    std::map<QObject*, int> ticks;
    std::map<QObject*, QPointer<QObject>> alive;
    // Paint events of the widgets inside this window, when set.
    QPointer<QWidget> paintedWindow;
    long paints = 0;
    // Paint events and painted pixels per widget, when asked for.
    struct PaintTally {
        long paints = 0;
        long pixels = 0;
        QPointer<QWidget> alive;
    };
    std::unordered_map<QWidget*, PaintTally>* byWidget = nullptr;

    // Every event of the host's GUI thread passes through here while the cost is measured,
    // so what it counts must not weigh on the figures: a hashed look-up, and a guard set
    // only when its widget is new.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && paintedWindow && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == paintedWindow.data()) {
            ++paints;
            if (byWidget) {
                PaintTally& tally = (*byWidget)[static_cast<QWidget*>(watched)];
                ++tally.paints;
                if (tally.alive.data() != watched)
                    tally.alive = static_cast<QWidget*>(watched);
                for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                    tally.pixels += static_cast<long>(r.width()) * r.height();
            }
        }
        if (event->type() == QEvent::Timer) {
            auto* timer = qobject_cast<QTimer*>(watched);
            if (timer && timer->interval() == kTickMs) {
                ++ticks[watched];
                QPointer<QObject>& guard = alive[watched];
                if (guard.data() != watched)
                    guard = watched;
            }
        }
        return false;
    }
};

// --- looking at the host's widgets ------------------------------------------------------

QWidget* mainWindow() { return static_cast<QWidget*>(obs_frontend_get_main_window()); }

std::vector<QWidget*> visibleWindowsTitled(const QString& title)
{
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::allWidgets())
        if (w->isWindow() && w->isVisible() && w->windowTitle() == title)
            out.push_back(w);
    return out;
}

QWidget* visibleWindowOfClass(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && std::strcmp(w->metaObject()->className(), className) == 0)
            return w;
    return nullptr;
}

template <typename T>
T* childNamed(QWidget* root, const char* objectName)
{
    return root ? root->findChild<T*>(QString::fromLatin1(objectName)) : nullptr;
}

QPushButton* visibleButtonWithText(QWidget* root, const QString& text)
{
    if (!root)
        return nullptr;
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == text)
            return b;
    return nullptr;
}

// A click as the user's: queued, so that a modal loop it opens runs after the probe's
// own step has returned and its next poll is already scheduled.
void clickLater(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }

std::string describeWindows()
{
    std::string out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out += std::string(w->metaObject()->className()) + " '" + w->windowTitle().toStdString() + "'; ";
    return out.empty() ? "no visible windows" : out;
}

const KelvoraProbe::XTopLevel* xWindow(const std::vector<KelvoraProbe::XTopLevel>& all, unsigned long id)
{
    for (const auto& w : all)
        if (w.id == id)
            return &w;
    return nullptr;
}

// Position in the X stacking order, bottom first; -1 when not a top-level window.
int stackPosition(const std::vector<KelvoraProbe::XTopLevel>& all, unsigned long id)
{
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == id)
            return static_cast<int>(i);
    return -1;
}

std::set<unsigned long> viewableXWindows()
{
    std::set<unsigned long> out;
    for (const auto& w : KelvoraProbe::xTopLevels())
        if (w.viewable)
            out.insert(w.id);
    return out;
}

int viewableXWindowsNamed(const std::string& name)
{
    int n = 0;
    for (const auto& w : KelvoraProbe::xTopLevels())
        n += w.viewable && w.name == name;
    return n;
}

// --- which font writes Japanese ----------------------------------------------------------
// Zumari registers its handwriting font with the application; OBS's own fonts and the
// window's labels that do not name it must write Japanese as they would without it.

const QString kHandwriting = QStringLiteral("Yomogi");

// --- the scenario -----------------------------------------------------------------------

// What the current step is still waiting for, for the message when it never comes.
std::string waitingFor;

bool notYet(std::string what)
{
    waitingFor = std::move(what);
    return false;
}

// Steps run one after another from the host's event loop. A step is polled every 50 ms
// until it reports done; one that is not done within its time fails and ends the run.
class Scenario {
public:
    using Step = std::function<bool()>;

    void add(std::string name, int timeoutMs, Step step) { steps_.push_back({std::move(name), timeoutMs, std::move(step)}); }
    void pause(std::string name, int ms)
    {
        auto clock = std::make_shared<QElapsedTimer>();
        add(std::move(name), ms + 5000, [clock, ms] {
            if (!clock->isValid())
                clock->start();
            return clock->elapsed() >= ms;
        });
    }
    void start() { QTimer::singleShot(0, [this] { enter(); }); }
    // Runs once at the end, after a failure too, so that the host still quits.
    void setFinish(std::function<void(bool completed)> finish) { finish_ = std::move(finish); }

private:
    struct Entry {
        std::string name;
        int timeoutMs;
        Step step;
    };

    void enter()
    {
        if (index_ >= steps_.size()) {
            finish_(true);
            return;
        }
        clock_.start();
        waitingFor.clear();
        poll();
    }
    void poll()
    {
        Entry& entry = steps_[index_];
        bool done = false;
        try {
            done = entry.step();
        } catch (const Abort&) {
            finish_(false);
            return;
        } catch (const std::exception& e) {
            check(false, entry.name, std::string("threw: ") + e.what());
            finish_(false);
            return;
        }
        if (done) {
            ++index_;
            QTimer::singleShot(0, [this] { enter(); });
        } else if (clock_.elapsed() > entry.timeoutMs) {
            check(false, entry.name,
                  "not done within " + std::to_string(entry.timeoutMs) + " ms"
                      + (waitingFor.empty() ? "" : "; still waiting for " + waitingFor) + "; windows: " + describeWindows());
            finish_(false);
        } else {
            QTimer::singleShot(50, [this] { poll(); });
        }
    }

    std::vector<Entry> steps_;
    size_t index_ = 0;
    QElapsedTimer clock_;
    std::function<void(bool)> finish_;
};

class Probe {
public:
    Probe(bool expectWindow, std::string screenshotPath, std::string tourFolder, double costSeconds,
          std::string xServer)
        : expectWindow_(expectWindow), screenshotPath_(std::move(screenshotPath)), tourFolder_(std::move(tourFolder)),
          costMs_(static_cast<int>(costSeconds * 1000.0)), xServer_(std::move(xServer))
    {
    }

    void run()
    {
        QApplication::instance()->installEventFilter(&ticks_);
        buildSteps();
        scenario_.setFinish([this](bool completed) { finish(completed); });
        scenario_.start();
    }

private:
    void buildSteps()
    {
        scenario_.add("main window shown", 10000,
                      [] { return mainWindow() && mainWindow()->isVisible() ? true : notYet("OBS's main window"); });
        scenario_.add("filter type registered", 1000, [] { return checkRegistered(); });
        scenario_.add("source added to the scene", 1000, [this] { return addSource(); });
        scenario_.add("filters window opens", 5000, [this] { return openFilters(); });
        scenario_.add("add menu opens", 5000, [this] { return openAddMenu(); });
        scenario_.add("add menu lists Zumari", 5000, [this] { return pickZumari(); });
        scenario_.add("name prompt offers Zumari", 5000, [this] { return acceptName(); });
        scenario_.add("filter added", 5000, [this] { return filterAdded(); });
        scenario_.pause("audio reaches the filter", 1000);
        if (costMs_ > 0 && expectWindow_) {
            // The host's own 16 ms timers (its volume meters) are not the window's ticks.
            scenario_.add("cost: host's timers", 1000, [this] {
                for (const auto& [timer, n] : ticks_.ticks)
                    baselineTimers_.insert(timer);
                return true;
            });
            addCostSpan("never opened");
        }
        scenario_.add("Open pressed", 5000, [this] { return pressOpen(); });
        if (expectWindow_) {
            // Generous: the window builds all its pages before it shows.
            scenario_.add("one Zumari window", 20000, [this] { return windowOpened(); });
            if (std::getenv("KELVORA_PROBE_SETTINGS_NOTICE"))
                scenario_.add("settings notice read and closed", 5000, [] { return closeSettingsNotice(); });
            scenario_.add("Japanese in the fonts asked for", 5000, [this] { return japaneseInItsFonts(); });
            scenario_.add("Open pressed again", 5000, [this] { return pressOpenAgain(); });
            scenario_.add("same window raised", 5000, [this] { return windowRaised(); });
            scenario_.pause("window ticks with audio flowing", 1000);
            scenario_.add("window ticked", 1000, [this] { return windowTicked(); });
            if (costMs_ > 0)
                addCost();
            if (!tourFolder_.empty())
                addTour();
        } else {
            scenario_.pause("host answers Open", 1500);
            scenario_.add("only a warning", 1000, [this] { return onlyWarning(); });
        }
        scenario_.add("screenshot", 5000, [this] { return screenshot(); });
        if (expectWindow_) {
            // The filters window's "Defaults" and the main window's Undo of it leave what
            // the window published in the filter's settings, which OBS saves.
            scenario_.add("window publishes", 5000, [this] { return publishFromWindow(); });
            scenario_.add("Defaults pressed", 5000, [this] { return pressDefaults(); });
            scenario_.add("Defaults keeps what the window published", 5000,
                          [this] { return keepsPublished("after Defaults"); });
            if (!tourFolder_.empty())
                scenario_.add("tour: after Defaults", 1000, tourShot("after_defaults"));
            scenario_.add("Undo of Defaults", 5000, [this] { return undoDefaults(); });
            scenario_.add("Undo keeps what the window published", 5000,
                          [this] { return keepsPublished("after its Undo"); });
            if (!tourFolder_.empty())
                scenario_.add("tour: after the Undo of Defaults", 1000, tourShot("after_undo"));
        }
        scenario_.add("remove pressed", 5000, [this] { return pressRemove(); });
        scenario_.add("removal confirmed", 5000, [this] { return confirmRemove(); });
        scenario_.add("filter destroyed", 5000, [this] { return filterDestroyed(); });
        if (expectWindow_)
            scenario_.add("window detached and deleted", 5000, [this] { return windowGone(); });
        scenario_.pause("host runs on", 1000);
        scenario_.add("audio still flows", 1000, [this] { return audioFlows("after removal"); });
    }

    static bool checkRegistered()
    {
        bool listed = false;
        const char* id = nullptr;
        for (size_t i = 0; obs_enum_filter_types(i, &id); ++i)
            listed = listed || std::strcmp(id, kFilterId) == 0;
        require(listed, "filter type listed", kFilterId);
        const char* name = obs_source_get_display_name(kFilterId);
        check(name && std::string(name) == "Zumari", "display name", name ? name : "(none)");
        check(obs_get_source_output_flags(kFilterId) & OBS_SOURCE_AUDIO, "audio filter");
        return true;
    }

    bool addSource()
    {
        source_ = obs_source_create(kToneId, kSourceName, nullptr, nullptr);
        require(source_ != nullptr, "probe source created");
        obs_source_add_audio_capture_callback(source_, AudioCount::onAudio, &audio_);
        obs_source_t* sceneSource = obs_frontend_get_current_scene();
        obs_scene_t* scene = obs_scene_from_source(sceneSource);
        check(scene && obs_scene_add(scene, source_), "source in the current scene");
        obs_source_release(sceneSource);
        // What the source's "Filters" menu entry does.
        obs_frontend_open_source_filters(source_);
        return true;
    }

    bool openFilters()
    {
        filters_ = visibleWindowOfClass("OBSBasicFilters");
        if (!filters_)
            return notYet("OBS's filters window");
        // Beside the main window rather than over it, so that the screenshot shows both.
        if (QWidget* main = mainWindow())
            filters_->setGeometry(main->frameGeometry().right() + 12, 40, 480, 560);
        return true;
    }

    bool openAddMenu()
    {
        auto* add = childNamed<QAbstractButton>(filters_, "addAsyncFilter");
        if (!add)
            return notYet("the filters window's + button");
        clickLater(add);
        return true;
    }

    bool pickZumari()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return notYet("the add menu");
        QAction* zumari = nullptr;
        std::string entries;
        for (QAction* action : menu->actions()) {
            entries += action->text().toStdString() + "; ";
            if (action->text() == kListedName)
                zumari = action;
        }
        require(zumari != nullptr, "Zumari in the add menu", entries);
        menu->setActiveAction(zumari);
        QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return true;
    }

    bool acceptName()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || std::strcmp(modal->metaObject()->className(), "NameDialog") != 0)
            return notYet("the name prompt");
        auto* edit = modal->findChild<QLineEdit*>();
        check(edit && edit->text() == kListedName, "default filter name",
              edit ? edit->text().toStdString() : "(no text field)");
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        QAbstractButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        require(ok != nullptr, "name prompt has OK");
        clickLater(ok);
        return true;
    }

    bool filterAdded()
    {
        obs_source_t* filter = obs_source_get_filter_by_name(source_, "Zumari");
        if (!filter)
            return notYet("a filter named Zumari on the source");
        check(std::strcmp(obs_source_get_id(filter), kFilterId) == 0, "added filter's type", obs_source_get_id(filter));
        check(obs_obj_get_data(filter) != nullptr, "filter instance created");
        signal_handler_connect(obs_source_get_signal_handler(filter), "destroy", onFilterDestroy, this);
        obs_source_release(filter);
        return true;
    }

    static void onFilterDestroy(void* param, calldata_t*) { static_cast<Probe*>(param)->destroyed_ = true; }

    bool pressOpen()
    {
        QPushButton* open = visibleButtonWithText(filters_, "Open");
        if (!open)
            return notYet("the Open button in the filters window");
        openButton_ = open;
        check(visibleWindowsTitled(kWindowTitle).empty() && viewableXWindowsNamed("Zumari") == 0,
              "no Zumari window before Open");
        xWindowsBeforeOpen_ = viewableXWindows();
        baselineTimers_.clear();
        for (const auto& [timer, n] : ticks_.ticks)
            baselineTimers_.insert(timer);
        clickLater(open);
        return true;
    }

    bool windowOpened()
    {
        const auto windows = visibleWindowsTitled(kWindowTitle);
        if (windows.empty())
            return notYet("a window titled Zumari");
        check(windows.size() == 1, "exactly one Zumari window", std::to_string(windows.size()));
        QWidget* w = windows.front();
        auto* dialog = qobject_cast<QDialog*>(w);
        window_ = dialog;
        require(dialog != nullptr, "window is a dialog", w->metaObject()->className());
        check(std::strcmp(w->metaObject()->className(), "Kelvora::WizardDialog") == 0, "window class",
              w->metaObject()->className());
        check(w->parentWidget() == mainWindow(), "parent is OBS's main window",
              w->parentWidget() ? w->parentWidget()->metaObject()->className() : "(none)");
        check(w->size() == QSize(500, 776), "window size 500x776",
              std::to_string(w->width()) + "x" + std::to_string(w->height()));

        const auto all = KelvoraProbe::xTopLevels();
        const KelvoraProbe::XTopLevel* x = xWindow(all, w->winId());
        if (check(x != nullptr, "window is an X top-level")) {
            check(x->viewable, "window mapped on screen");
            check(x->name == "Zumari", "X title", x->name);
            check(x->transientFor == mainWindow()->winId(), "X owner is the main window");
            check(x->width == 500 && x->height == 776, "X size 500x776",
                  std::to_string(x->width) + "x" + std::to_string(x->height));
        }
        check(viewableXWindowsNamed("Zumari") == 1, "one Zumari window on the X server");
        return true;
    }

    // OBS's own fonts, as it writes scene and source names, docks and dialogs, and the
    // window's texts: the handwriting font is registered by now.
    bool japaneseInItsFonts()
    {
        require(window_ != nullptr, "window still there");
#if QT_VERSION_MAJOR >= 6
        const QStringList families = QFontDatabase::families();
#else
        const QStringList families = QFontDatabase().families();
#endif
        check(families.contains(kHandwriting), "the handwriting font is registered");
        QFont bold = QApplication::font();
        bold.setBold(true);
        const std::pair<const char*, QFont> hostFonts[] = {
            {"application font", QApplication::font()},
            {"application font, bold", bold},
            {"fixed-pitch font", QFontDatabase::systemFont(QFontDatabase::FixedFont)},
            {"main window's font", mainWindow()->font()},
        };
        for (const auto& [what, font] : hostFonts) {
            const KelvoraTest::FontRuns runs = KelvoraTest::fontRunsOf(KelvoraTest::kJapaneseSample, font);
            check(runs.from(kHandwriting) == 0 && runs.missing == 0,
                  std::string("OBS's ") + what + " writes Japanese without the handwriting font",
                  font.family().toStdString() + ": " + runs.describe());
        }
        const KelvoraTest::WrittenTexts texts = KelvoraTest::writtenTexts(window_, kHandwriting);
        check(texts.mixed.empty(), "each Japanese text of the window in one font", texts.mixed);
        check(texts.handwritten > 0 && texts.checked > texts.handwritten + 50,
              "the window's bubbles handwritten, its labels not",
              std::to_string(texts.handwritten) + " handwritten of " + std::to_string(texts.checked) + " texts");
        return true;
    }

    // As a user would: read the box, then OK.
    static bool closeSettingsNotice()
    {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->isWindow() && w->isVisible() && w->objectName() == QLatin1String("storeRecoveryBox"))
                box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return notYet("the box telling of the settings file");
        check(!box->isModal(), "the settings notice leaves OBS usable");
        writeLine("told\t" + oneLine(box->text().toStdString()));
        const KelvoraTest::WrittenTexts texts = KelvoraTest::writtenTexts(box, kHandwriting);
        check(texts.checked > 0 && texts.mixed.empty() && texts.handwritten == 0,
              "the settings notice written in one font", texts.mixed);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        require(ok != nullptr, "the settings notice has an OK button");
        clickLater(ok);
        return true;
    }

    bool pressOpenAgain()
    {
        if (!window_ || !openButton_)
            require(false, "window and Open button still there");
        // Bring the filters window over the Zumari window and give it the focus first, as
        // a click into it would.
        filters_->raise();
        filters_->activateWindow();
        const auto all = KelvoraProbe::xTopLevels();
        if (stackPosition(all, filters_->winId()) < stackPosition(all, window_->winId()))
            return notYet("the filters window over the Zumari window");
        if (QApplication::activeWindow() != filters_.data())
            return notYet("the filters window to take the focus");
        ticks_.ticks.clear();
        audio_.reset();
        clickLater(openButton_);
        return true;
    }

    bool windowRaised()
    {
        if (!window_)
            require(false, "window still there after the second Open");
        if (visibleWindowsTitled(kWindowTitle).size() != 1)
            require(false, "still one Zumari window, the same", std::to_string(visibleWindowsTitled(kWindowTitle).size()));
        const auto all = KelvoraProbe::xTopLevels();
        const int zumari = stackPosition(all, window_->winId());
        if (zumari < stackPosition(all, filters_->winId()))
            return notYet("the Zumari window over the filters window");
        if (QApplication::activeWindow() != window_.data())
            return notYet("the Zumari window to take the focus");
        const auto windows = visibleWindowsTitled(kWindowTitle);
        check(windows.size() == 1 && windows.front() == window_.data(), "still one Zumari window, the same",
              std::to_string(windows.size()));
        check(viewableXWindowsNamed("Zumari") == 1, "still one Zumari window on the X server");
        check(zumari > stackPosition(all, mainWindow()->winId()), "window above the main window");
        check(true, "window raised over the filters window and active");
        return true;
    }

    bool windowTicked()
    {
        int windowTicks = 0;
        windowTimers_.clear();
        for (const auto& [timer, n] : ticks_.ticks) {
            if (baselineTimers_.count(timer))
                continue;
            windowTimers_.push_back(ticks_.alive[timer]);
            windowTicks += n;
        }
        // 62 ticks a second when nothing else runs; two busy cores may halve that.
        check(!windowTimers_.empty() && windowTicks >= 20, "window's 16 ms timer ticks",
              std::to_string(windowTicks) + " ticks in about 1 s from " + std::to_string(windowTimers_.size()) + " timer(s)");
        audioFlows("while the window is open");
        return true;
    }

    bool audioFlows(const std::string& when)
    {
        const uint64_t frames = audio_.frames.load();
        const double db = audio_.rmsDb();
        check(frames >= kRate / 2 && audio_.finite.load() && db > -60.0, "audio flows " + when,
              std::to_string(frames) + " frames at " + std::to_string(db) + " dBFS");
        audio_.reset();
        return true;
    }

    bool onlyWarning()
    {
        const auto warnings = linesStartingWith(kWarningPrefix);
        check(warnings.size() == 1, "one warning line", std::to_string(warnings.size()));
        for (const LogLine& line : warnings)
            check(line.level == LOG_WARNING, "warning logged at LOG_WARNING", std::to_string(line.level) + " " + line.text);
        for (const LogLine& line : linesStartingWith("[Kelvora]"))
            check(line.level != LOG_ERROR, "no error from the module", line.text);
        check(visibleWindowsTitled(kWindowTitle).empty(), "no Zumari window", describeWindows());
        check(viewableXWindowsNamed("Zumari") == 0, "no Zumari window on the X server");
        std::string added;
        for (unsigned long id : viewableXWindows())
            if (!xWindowsBeforeOpen_.count(id))
                added += std::to_string(id) + " ";
        check(added.empty(), "no new window of any toolkit", added);
        check(mainWindow() && mainWindow()->isVisible(), "OBS's main window still shown");
        audioFlows("while the host answers Open");
        return true;
    }

    // One span of the cost measurement: the GUI thread's and the X server's CPU time, the
    // window's paint events and the 16 ms ticks over costMs_ of wall time.
    void addCostSpan(const std::string& state)
    {
        struct Span {
            QElapsedTimer wall;
            double gui = 0.0;
            double xServer = 0.0;
            long paints = 0;
            int ticks = 0;
        };
        auto span = std::make_shared<Span>();
        const auto tickCount = [this] {
            int n = 0;
            for (const auto& [timer, count] : ticks_.ticks)
                if (!baselineTimers_.count(timer))
                    n += count;
            return n;
        };
        const std::string self = std::to_string(getpid()) + "/task/" + std::to_string(syscall(SYS_gettid));
        scenario_.add("cost: " + state, costMs_ + 5000, [this, span, state, tickCount, self] {
            if (!span->wall.isValid()) {
                ticks_.paintedWindow = window_.data();
                paintTally_.clear();
                ticks_.byWidget = &paintTally_;
                span->paints = ticks_.paints;
                span->ticks = tickCount();
                span->gui = procCpuSeconds(self);
                span->xServer = xServer_.empty() ? 0.0 : procCpuSeconds(xServer_);
                span->wall.start();
                return false;
            }
            if (span->wall.elapsed() < costMs_)
                return false;
            const double wall = static_cast<double>(span->wall.nsecsElapsed()) * 1e-9;
            const double gui = procCpuSeconds(self) - span->gui;
            const double xServer = xServer_.empty() ? 0.0 : procCpuSeconds(xServer_) - span->xServer;
            char line[256];
            std::snprintf(line, sizeof line, "cost\t%s\t%.3f\t%.3f\t%.3f\t%ld\t%d", state.c_str(), wall, gui, xServer,
                          ticks_.paints - span->paints, tickCount() - span->ticks);
            writeLine(line);
            ticks_.byWidget = nullptr;
            writePaintTally(state);
            return true;
        });
    }

    // The widgets that painted the most pixels in a span, for finding where its time goes.
    void writePaintTally(const std::string& state)
    {
        std::vector<std::pair<QWidget*, TickCounter::PaintTally>> all(paintTally_.begin(), paintTally_.end());
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second.pixels > b.second.pixels; });
        const QPointer<QDialog> window = window_;
        for (size_t i = 0; i < all.size() && i < 25 && window; ++i) {
            QWidget* widget = all[i].second.alive.data();
            if (!widget)
                continue;
            std::string text;
            if (auto* label = qobject_cast<QLabel*>(widget))
                text = label->text().left(24).toStdString();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                text = button->text().left(24).toStdString();
            const QRect at(widget->mapTo(window.data(), QPoint()), widget->size());
            char where[64];
            std::snprintf(where, sizeof where, "%dx%d+%d+%d", at.width(), at.height(), at.x(), at.y());
            writeLine("paints\t" + state + "\t" + widget->metaObject()->className() + "\t"
                      + widget->objectName().toStdString() + "\t" + oneLine(text) + "\t" + where + "\t"
                      + (widget->property("kelvoraPaintCache").toBool() ? "cached" : "") + "\t"
                      + std::to_string(all[i].second.paints) + "\t" + std::to_string(all[i].second.pixels));
        }
    }

    // The window's cost on the pages a streamer leaves open, then closed, and a picture of
    // each page beside the result file.
    void addCost()
    {
        const auto windowShot = [this](const std::string& name) {
            return [this, name] {
                QScreen* screen = QGuiApplication::primaryScreen();
                if (!window_ || !screen || screenshotPath_.empty())
                    return true;
                const QRect area = window_->frameGeometry();
                const std::string folder = screenshotPath_.substr(0, screenshotPath_.find_last_of('/') + 1);
                const std::string path = folder + "cost_" + name + ".png";
                check(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(QString::fromStdString(path)),
                      "cost: picture of the " + name + " page", path);
                return true;
            };
        };
        // The first frames of a page lay out and fill caches: not what an open page costs.
        const int settleMs = 1500;
        scenario_.pause("cost: home page settles", settleMs);
        addCostSpan("home");
        scenario_.add("cost: home picture", 1000, windowShot("home"));
        const std::pair<int, const char*> tabs[] = {{2, "sound"}, {3, "effects"}};
        for (const auto& [tab, name] : tabs) {
            const std::string state = name;
            scenario_.add("cost: " + state + " tab", 2000, [this, tab = tab] { return pressTab(tab); });
            scenario_.pause("cost: " + state + " tab settles", settleMs);
            addCostSpan(state);
            scenario_.add("cost: " + state + " picture", 1000, windowShot(state));
        }
        scenario_.add("cost: home tab again", 2000, [this] { return pressTab(0); });
        scenario_.add("cost: window closed", 2000, [this] {
            if (!window_)
                require(false, "window still there to close");
            window_->close();
            return true;
        });
        scenario_.pause("cost: closed window settles", settleMs);
        addCostSpan("closed");
        scenario_.add("cost: window shown again", 5000, [this] {
            if (!window_)
                require(false, "window still there to show");
            window_->show();
            return true;
        });
        scenario_.pause("cost: shown again", 500);
    }

    // The diagnosis as a user walks it, with the probe's tone as the voice.
    // A step that saves the screen into the tour folder, numbered in the order taken.
    std::function<bool()> tourShot(const std::string& name)
    {
        return [this, name] {
            QScreen* screen = QGuiApplication::primaryScreen();
            const QString path = QString::fromStdString(tourFolder_) + QStringLiteral("/%1_%2.png")
                                                                          .arg(tourShots_++, 2, 10, QLatin1Char('0'))
                                                                          .arg(QString::fromStdString(name));
            check(screen && screen->grabWindow(0).save(path), "tour: screenshot " + name, path.toStdString());
            return true;
        };
    }

    void addTour()
    {
        scenario_.add("tour: start the diagnosis", 5000, [this] { return clickWindowButton(QStringLiteral("🔎 診断スタート")); });
        scenario_.pause("tour: wizard shown", 600);
        scenario_.add("tour: microphone page", 1000, tourShot("microphone"));
        scenario_.add("tour: choose a microphone", 5000, [this] { return clickWindowButton(QStringLiteral("🎵 ダイナミック")); });
        const char* const steps[] = {"normal", "loud", "soft", "pop", "silence"};
        for (const char* step : steps) {
            const std::string name = step;
            scenario_.pause("tour: prompt " + name, 400);
            scenario_.add("tour: prompt shot " + name, 1000, tourShot(name + "_prompt"));
            scenario_.add("tour: start " + name, 5000, [this] { return clickWindowButton(QStringLiteral("スタート")); });
            scenario_.pause("tour: countdown " + name, 1200);
            scenario_.add("tour: countdown shot " + name, 1000, tourShot(name + "_countdown"));
            scenario_.pause("tour: measuring " + name, 2500);
            scenario_.add("tour: measuring shot " + name, 1000, tourShot(name + "_measuring"));
            scenario_.add("tour: " + name + " done", 10000, [this] {
                return windowButton(QStringLiteral("次へ")) ? true : notYet("the Next button");
            });
            scenario_.add("tour: done shot " + name, 1000, tourShot(name + "_done"));
            scenario_.add("tour: next after " + name, 5000, [this] { return clickWindowButton(QStringLiteral("次へ")); });
        }
        scenario_.add("tour: results shown", 15000, [this] {
            return windowButton(QStringLiteral("🔧 おすすめ設定を適用")) ? true : notYet("the results page");
        });
        scenario_.pause("tour: results laid out", 500);
        scenario_.add("tour: results shot", 1000, tourShot("results"));
        scenario_.add("tour: apply", 5000, [this] { return clickWindowButton(QStringLiteral("🔧 おすすめ設定を適用")); });
        scenario_.pause("tour: sound tab", 800);
        scenario_.add("tour: sound shot", 1000, tourShot("sound_after_apply"));
        for (int tab : {3, 4, 0}) {
            scenario_.add("tour: tab " + std::to_string(tab), 2000, [this, tab] { return pressTab(tab); });
            scenario_.pause("tour: tab shown " + std::to_string(tab), 500);
            scenario_.add("tour: tab shot " + std::to_string(tab), 1000, tourShot("tab" + std::to_string(tab)));
        }
    }

    QPushButton* windowButton(const QString& text) const
    {
        if (!window_)
            return nullptr;
        for (QPushButton* button : window_->findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == text)
                return button;
        return nullptr;
    }

    bool clickWindowButton(const QString& text)
    {
        QPushButton* button = windowButton(text);
        if (!button)
            return notYet("a button \"" + text.toStdString() + "\"");
        clickLater(button);
        return true;
    }

    bool pressTab(int index)
    {
        if (!window_ || !KelvoraTest::pressTab(window_, index))
            return notYet("the tab bar");
        return true;
    }

    bool screenshot()
    {
        if (screenshotPath_.empty() || screenshotTaken_)
            return true;
        screenshotTaken_ = true;
        QScreen* screen = QGuiApplication::primaryScreen();
        const QImage shot = screen ? screen->grabWindow(0).toImage() : QImage();
        check(!shot.isNull() && shot.save(QString::fromStdString(screenshotPath_)), "screenshot saved", screenshotPath_);
        if (window_ && !shot.isNull()) {
            // A window that draws nothing is one flat colour; texts, images and emoji
            // give many.
            const QRect area = window_->frameGeometry().intersected(shot.rect());
            std::set<QRgb> colours;
            for (int y = area.top(); y <= area.bottom(); y += 2)
                for (int x = area.left(); x <= area.right(); x += 2)
                    colours.insert(shot.pixel(x, y));
            check(colours.size() >= 64, "window area drawn", std::to_string(colours.size()) + " colours");
        }
        return true;
    }

    // The filter's "last_published" setting and what OBS would save of the filter.
    std::pair<std::string, std::string> keptAndSaved()
    {
        obs_source_t* filter = obs_source_get_filter_by_name(source_, "Zumari");
        if (!filter)
            return {};
        obs_data_t* settings = obs_source_get_settings(filter);
        std::string kept = obs_data_get_string(settings, "last_published");
        obs_data_release(settings);
        obs_data_t* saved = obs_save_source(filter);
        obs_data_t* savedSettings = obs_data_get_obj(saved, "settings");
        std::string inSave = obs_data_get_string(savedSettings, "last_published");
        obs_data_release(savedSettings);
        obs_data_release(saved);
        obs_source_release(filter);
        return {kept, inSave};
    }

    // A click on the Sound tab's input fader, as the user gives it.
    bool publishFromWindow()
    {
        if (!window_)
            return notYet("the Zumari window");
        if (!soundTabShown_) {
            soundTabShown_ = pressTab(2);
            return false;
        }
        if (!KelvoraTest::clickInputFader(window_))
            return notYet("the Sound tab's input fader");
        published_ = keptAndSaved().first;
        check(!published_.empty(), "the filter's settings keep what the window published");
        return true;
    }

    // Found by its role in the button box, since its text is in OBS's language.
    bool pressDefaults()
    {
        QAbstractButton* defaults = nullptr;
        if (filters_)
            for (auto* box : filters_->findChildren<QDialogButtonBox*>())
                for (QAbstractButton* button : box->buttons())
                    if (box->buttonRole(button) == QDialogButtonBox::ResetRole && button->isVisible())
                        defaults = button;
        if (!defaults)
            return notYet("the filters window's Defaults button");
        clickLater(defaults);
        return true;
    }

    bool keepsPublished(const std::string& when)
    {
        // Defaults may ask first; OBS 29 does not, a later one might.
        if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* button : question->buttons())
                if (question->buttonRole(button) == QMessageBox::YesRole)
                    clickLater(button);
            return notYet("the question answered");
        }
        const auto [kept, saved] = keptAndSaved();
        if (kept != published_ && waitedFor_++ < 10)
            return notYet("the update to reach the filter");
        waitedFor_ = 0;
        const auto differs = [this](const std::string& text) {
            return text == published_ ? "" : text.empty() ? "emptied" : "another text";
        };
        check(kept == published_, "filter's settings " + when, differs(kept));
        check(saved == published_, "what OBS saves " + when, differs(saved));
        return true;
    }

    bool undoDefaults()
    {
        QAction* undo = mainWindow() ? mainWindow()->findChild<QAction*>(QStringLiteral("actionMainUndo")) : nullptr;
        require(undo != nullptr, "main window's Undo action");
        check(undo->isEnabled(), "Undo offered after Defaults", undo->text().toStdString());
        undo->trigger();
        return true;
    }

    bool pressRemove()
    {
        auto* remove = childNamed<QAbstractButton>(filters_, "removeAsyncFilter");
        if (!remove)
            return notYet("the filters window's - button");
        ticks_.ticks.clear();
        clickLater(remove);
        return true;
    }

    bool confirmRemove()
    {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!question)
            return notYet("the removal question");
        // OBS adds its own translated buttons with roles, not the standard Yes and No.
        QAbstractButton* yes = nullptr;
        for (QAbstractButton* button : question->buttons())
            if (question->buttonRole(button) == QMessageBox::YesRole)
                yes = button;
        require(yes != nullptr, "removal question has Yes", question->text().toStdString());
        clickLater(yes);
        return true;
    }

    bool filterDestroyed()
    {
        if (!destroyed_)
            return notYet("the filter's destroy signal");
        obs_source_t* filter = obs_source_get_filter_by_name(source_, "Zumari");
        check(filter == nullptr, "filter gone from the source");
        obs_source_release(filter);
        audio_.reset();
        return true;
    }

    bool windowGone()
    {
        if (window_)
            return notYet(window_->isVisible() ? "the window to close" : "the hidden window to be deleted");
        check(visibleWindowsTitled(kWindowTitle).empty(), "no Zumari window after removal");
        check(viewableXWindowsNamed("Zumari") == 0, "no Zumari window on the X server after removal");
        bool stopped = true;
        for (const QPointer<QObject>& timer : windowTimers_)
            stopped = stopped && (!timer || ticks_.ticks[timer.data()] == 0);
        check(stopped, "window's timer gone");
        return true;
    }

    void finish(bool completed)
    {
        if (completed)
            writeLine("finished");
        else
            screenshot();
        // Leave no prompt or menu behind that would keep the host from quitting.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget* modal = QApplication::activeModalWidget())
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        if (source_) {
            obs_source_remove_audio_capture_callback(source_, AudioCount::onAudio, &audio_);
            obs_source_release(source_);
            source_ = nullptr;
        }
        if (filters_)
            filters_->close();
        QApplication::instance()->removeEventFilter(&ticks_);
        QTimer::singleShot(200, [] {
            if (QWidget* main = mainWindow())
                main->close();
        });
    }

    bool expectWindow_;
    std::string screenshotPath_;
    std::string tourFolder_;
    int costMs_ = 0;
    std::string xServer_;
    std::unordered_map<QWidget*, TickCounter::PaintTally> paintTally_;
    int tourShots_ = 0;
    bool screenshotTaken_ = false;
    Scenario scenario_;
    TickCounter ticks_;
    AudioCount audio_;
    obs_source_t* source_ = nullptr;
    QPointer<QWidget> filters_;
    QPointer<QPushButton> openButton_;
    QPointer<QDialog> window_;
    std::atomic<bool> destroyed_{false};
    bool soundTabShown_ = false;
    std::string published_; // the filter's "last_published" after the window's publish
    int waitedFor_ = 0;     // polls spent waiting for the filter's settings to settle
    std::set<unsigned long> xWindowsBeforeOpen_;
    std::set<QObject*> baselineTimers_;
    std::vector<QPointer<QObject>> windowTimers_;
};

Probe* probe = nullptr;

void onFrontendEvent(obs_frontend_event event, void*)
{
    if (event == OBS_FRONTEND_EVENT_FINISHED_LOADING && probe)
        probe->run();
}

} // namespace

bool obs_module_load(void)
{
    const char* result = std::getenv("KELVORA_PROBE_RESULT");
    if (!result || !*result)
        return true;
    resultFile = std::fopen(result, "w");
    if (!resultFile)
        return false;
    base_get_log_handler(&hostLogHandler, &hostLogParam);
    base_set_log_handler(watchLog, nullptr);

    toneSourceInfo = toneInfo();
    obs_register_source(&toneSourceInfo);
    const char* expect = std::getenv("KELVORA_PROBE_EXPECT");
    const char* shot = std::getenv("KELVORA_PROBE_SCREENSHOT");
    const char* tour = std::getenv("KELVORA_PROBE_TOUR");
    const char* cost = std::getenv("KELVORA_PROBE_COST");
    const char* xServer = std::getenv("KELVORA_PROBE_XSERVER");
    probe = new Probe(!expect || std::strcmp(expect, "warning") != 0, shot ? shot : "", tour ? tour : "",
                      cost ? std::atof(cost) : 0.0, xServer ? xServer : "");
    obs_frontend_add_event_callback(onFrontendEvent, nullptr);
    return true;
}

void obs_module_unload(void)
{
    if (!resultFile)
        return;
    obs_frontend_remove_event_callback(onFrontendEvent, nullptr);
    delete probe;
    probe = nullptr;
    {
        std::lock_guard lock(logMutex);
        for (const LogLine& line : moduleLines)
            writeLine("log\t" + std::to_string(line.level) + "\t" + oneLine(line.text));
    }
    if (hostLogHandler)
        base_set_log_handler(hostLogHandler, hostLogParam);
    writeLine("unloaded");
    std::lock_guard lock(resultMutex);
    std::fclose(resultFile);
    resultFile = nullptr;
}

const char* obs_module_name(void) { return "Zumari front-end probe"; }
