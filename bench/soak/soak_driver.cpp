// Soak run: starts a private copy of the ruler on the current X display, sends it random real
// pointer moves, drags, wheel notches and keys, and samples its resident memory as it goes.
//
//   scripts/xsession BUILD/bench/soak/quillane_soak [--events N] [--warmup N] [--sizing]
//                    [--sample-every N] [--seed S] [--pace-us U] [--max-growth-kb K] [--program PATH]
//                    [--turns] [--trace]   (--trace: each command and the geometry before it)
//
// The warm-up runs the same mix as the measured phase; with --sizing it also stretches, trims,
// docks, centres and turns the ruler. The measured phase keeps the size the warm-up left and
// sends nothing that changes it; with --turns it also turns and centres the ruler (F2, Home),
// which keep its thickness. Keys that close the ruler, start a second one or open a dialog or
// the menu are never sent. Exit code 0, or 1 when --max-growth-kb is given and the measured
// phase grew VmRSS by more than that; 2 when the run could not be made; 3 when the ruler's
// size changed in the measured phase (its memory would then say nothing about leaks).

#include "soak_memory.h"
#include "soak_x11.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

using namespace soak;
using namespace std::chrono_literals;

namespace {

struct Options {
    QString program = QStringLiteral(QUILLANE_BINARY);
    int warmup = 1000;
    int events = 20000;
    int sampleEvery = 1000;
    bool sizing = false;
    unsigned seed = std::random_device{}();
    int paceUs = 1000;
    long maxGrowthKb = -1;
    bool trace = false;
    bool turns = false;
};

// The ruler's end zones are 10 pixels by default; presses keep well clear of them.
constexpr int kZoneMargin = 16;

struct KeyCommand {
    const char* keysym;
    unsigned modifiers;
};

// Commands that keep the ruler's size.
constexpr std::array kSteadyKeys{
    KeyCommand{"Left", NoModifier}, KeyCommand{"Right", NoModifier}, KeyCommand{"Up", NoModifier},
    KeyCommand{"Down", NoModifier}, KeyCommand{"Left", Shift},       KeyCommand{"Right", Shift},
    KeyCommand{"Up", Shift},        KeyCommand{"Down", Shift},       KeyCommand{"F3", NoModifier},
    KeyCommand{"F4", NoModifier},   KeyCommand{"F5", NoModifier},    KeyCommand{"F6", NoModifier},
    KeyCommand{"Prior", NoModifier}, KeyCommand{"Next", NoModifier}, KeyCommand{"Prior", Control},
    KeyCommand{"Next", Control},
};

// Commands that resize the window in several steps (turning swaps length and thickness
// through a square). Under openbox the window manager's answer to an earlier step can arrive
// after a later one and the ruler then keeps a wrong thickness, so they are sent in the
// warm-up with --sizing and in the measured phase only with --turns.
constexpr std::array kTurningKeys{
    KeyCommand{"F2", NoModifier},
    KeyCommand{"Home", NoModifier},
};

// Commands that change the ruler's length.
constexpr std::array kSizingKeys{
    KeyCommand{"Home", Control}, KeyCommand{"Left", Control}, KeyCommand{"Right", Control},
    KeyCommand{"Up", Control},   KeyCommand{"Down", Control},
};

class Soak {
public:
    Soak(const Options& options, XInput& input, pid_t pid) : options_(options), x_(input), pid_(pid), rng_(options.seed)
    {
        screen_ = x_.screen();
    }

    bool attach()
    {
        for (int i = 0; i < 200 && !window_; ++i) {
            window_ = x_.findWindow(pid_);
            if (!window_) std::this_thread::sleep_for(50ms);
        }
        return window_ && x_.activate(*window_);
    }

    // One random command; false when the ruler's window is gone for good.
    bool step(bool sizing, bool turns)
    {
        if (!refresh()) return false;
        if (options_.trace) {
            const Rect& g = *geometry_;
            std::fprintf(stderr, "%dx%d%+d%+d after %s\n", g.width, g.height, g.x, g.y, last_.c_str());
        }
        std::uniform_int_distribution<int> pick(0, sizing ? 119 : 99);
        const int roll = pick(rng_);
        if (roll < 40) moves();
        else if (roll < 50) drag();
        else if (roll < 65) wheel();
        else if (roll < 95 || !(turns || sizing)) key(kSteadyKeys[index(kSteadyKeys.size())]);
        else if (roll < 100) key(kTurningKeys[index(kTurningKeys.size())]);
        else if (roll < 106) key(kSizingKeys[index(kSizingKeys.size())]);
        else if (roll < 113) stretch();
        else trim();
        return true;
    }

    // Waits until the ruler has handled what was sent: its CPU time stops moving.
    void settle()
    {
        x_.sync();
        std::optional<long long> last = cpuTicks(pid_);
        int quiet = 0;
        for (int i = 0; i < 200 && quiet < 4; ++i) {
            std::this_thread::sleep_for(50ms);
            const auto now = cpuTicks(pid_);
            quiet = now == last ? quiet + 1 : 0;
            last = now;
        }
    }

    // The window's geometry as the X server has it now.
    std::optional<Rect> geometry() const { return window_ ? x_.geometry(*window_) : std::nullopt; }
    const std::map<std::string, int>& counts() const { return counts_; }

private:
    std::size_t index(std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(rng_); }
    int between(int low, int high) { return low >= high ? low : std::uniform_int_distribution<int>(low, high)(rng_); }
    void pace(int factor = 1) const { std::this_thread::sleep_for(std::chrono::microseconds(options_.paceUs * factor)); }

    void note(const std::string& what)
    {
        ++counts_[what];
        last_ = what;
    }

    bool horizontal() const { return geometry_->width >= geometry_->height; }
    int length() const { return horizontal() ? geometry_->width : geometry_->height; }

    // A point on the frame line along the ruler's length: never see-through, so a press or a
    // wheel notch there reaches the ruler even with the see-through face on.
    std::pair<int, int> onFrame(int along) const
    {
        return horizontal() ? std::pair{geometry_->x + along, geometry_->y}
                            : std::pair{geometry_->x, geometry_->y + along};
    }

    // Finds the window again (stay-on-top may re-create it), keeps the keyboard focus on it
    // and brings it back when it has wandered mostly off the screen.
    bool refresh()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (window_) geometry_ = x_.geometry(*window_);
            if (window_ && geometry_) break;
            std::this_thread::sleep_for(100ms);
            window_ = x_.findWindow(pid_);
        }
        if (!window_ || !geometry_) return false;
        if (!x_.hasFocus(*window_)) {
            if (options_.trace)
                std::fprintf(stderr, "refocus after %s: focus on 0x%lx, not 0x%lx\n", last_.c_str(), x_.focus(), *window_);
            x_.activate(*window_);
            note("refocus");
        }
        const Rect& g = *geometry_;
        if (g.x < screen_.x || g.y < screen_.y || g.right() > screen_.right() || g.bottom() > screen_.bottom()) {
            recentre();
            geometry_ = x_.geometry(*window_);
        }
        return geometry_.has_value();
    }

    // Drags the window back to the middle of the screen by a part of its frame that is on the
    // screen; Home (which also resizes it) only when no such part is left.
    void recentre()
    {
        const Rect& g = *geometry_;
        const int low = std::max(kZoneMargin, (horizontal() ? screen_.x - g.x : screen_.y - g.y) + 1);
        const int high = std::min(length() - kZoneMargin, (horizontal() ? screen_.right() - g.x : screen_.bottom() - g.y) - 2);
        // The frame runs along both long sides: take the one that is on the screen.
        const int side = horizontal() ? (g.y >= screen_.y ? 0 : g.height - 1) : (g.x >= screen_.x ? 0 : g.width - 1);
        const int across = horizontal() ? g.y + side : g.x + side;
        const bool onScreen = horizontal() ? across >= screen_.y && across < screen_.bottom()
                                           : across >= screen_.x && across < screen_.right();
        if (low > high || !onScreen) {
            x_.key("Home", NoModifier);
            note("recentre by Home");
            settle();
            return;
        }
        const int along = std::clamp((low + high) / 2, std::max(low, length() / 3), std::max(low, std::min(high, length() * 2 / 3)));
        const std::pair from = horizontal() ? std::pair{g.x + along, across} : std::pair{across, g.y + along};
        const int dx = (screen_.width - g.width) / 2 - g.x;
        const int dy = (screen_.height - g.height) / 2 - g.y;
        pressAndTravel(from, {dx, dy});
        note("recentre");
        settle();
    }

    void moves()
    {
        const Rect& g = *geometry_;
        for (int i = between(1, 5); i > 0; --i) {
            x_.movePointer(g.x + between(0, g.width - 1), g.y + between(0, g.height - 1));
            pace();
        }
        note("pointer moves");
    }

    static int clampTo(int value, int low, int high) { return low > high ? low : std::clamp(value, low, high); }

    // Travel that keeps the whole window on the screen.
    std::pair<int, int> travelWithin(const Rect& g, int reach)
    {
        const int dx = clampTo(between(-reach, reach), screen_.x - g.x, screen_.right() - g.right());
        const int dy = clampTo(between(-reach, reach), screen_.y - g.y, screen_.bottom() - g.bottom());
        return {dx, dy};
    }

    void pressAndTravel(std::pair<int, int> from, std::pair<int, int> travel)
    {
        x_.movePointer(from.first, from.second);
        pace(3);
        x_.button(1, true);
        pace(3);
        // Short steps: a long first one would decide the kind of drag away from the press.
        const int steps = std::max(between(2, 6), (std::max(std::abs(travel.first), std::abs(travel.second)) + 59) / 60);
        for (int s = 1; s <= steps; ++s) {
            x_.movePointer(from.first + travel.first * s / steps, from.second + travel.second * s / steps);
            pace(3);
        }
        x_.button(1, false);
        pace(3);
    }

    void drag()
    {
        // The ruler takes the kind of drag from where the first motion lands, not from the press:
        // pressing in the middle third keeps a first step of up to half the reach out of the
        // end zones on any ruler longer than about 280 pixels.
        if (length() < 2 * kZoneMargin + 2) return;
        pressAndTravel(onFrame(between(length() / 3, length() * 2 / 3)), travelWithin(*geometry_, 150));
        note("drags");
    }

    void wheel()
    {
        const auto [px, py] = onFrame(between(kZoneMargin, std::max(kZoneMargin, length() - kZoneMargin)));
        x_.movePointer(px, py);
        pace();
        const unsigned button = between(0, 1) ? 4 : 5;
        for (int i = between(1, 3); i > 0; --i) {
            x_.button(button, true);
            x_.button(button, false);
            pace();
        }
        note("wheel turns");
    }

    void key(const KeyCommand& command)
    {
        x_.key(command.keysym, command.modifiers);
        pace();
        note(std::string("key ") + (command.modifiers & Control ? "Ctrl+" : "")
             + (command.modifiers & Shift ? "Shift+" : "") + command.keysym);
    }

    // Drags one end zone; the length stays between 120 pixels and the screen's extent.
    void stretch()
    {
        const Rect& g = *geometry_;
        const bool atStart = between(0, 1) == 0;
        const int extent = horizontal() ? screen_.width : screen_.height;
        const int change = clampTo(between(-300, 300), 120 - length(), extent - length());
        const int along = atStart ? 3 : length() - 4;
        // Growing at the start moves the start edge back: keep it on the screen.
        const int towards = atStart ? -change : change;
        const int room = horizontal() ? (atStart ? g.x - screen_.x : screen_.right() - g.right())
                                      : (atStart ? g.y - screen_.y : screen_.bottom() - g.bottom());
        const int travel = change > 0 ? std::min(change, room) * (towards < 0 ? -1 : 1) : towards;
        pressAndTravel(onFrame(along), horizontal() ? std::pair{travel, 0} : std::pair{0, travel});
        note("end drags");
    }

    // A double-click trims at the pointer, alternately the start and the far side; 100 pixels
    // stay on either side whichever it is.
    void trim()
    {
        if (length() < 240) return;
        const auto [px, py] = onFrame(between(100, length() - 100));
        x_.movePointer(px, py);
        pace(3);
        for (int click = 0; click < 2; ++click) {
            x_.button(1, true);
            x_.button(1, false);
        }
        pace(3);
        note("double-clicks");
    }

    const Options& options_;
    XInput& x_;
    pid_t pid_;
    std::mt19937 rng_;
    Rect screen_;
    std::optional<unsigned long> window_;
    std::optional<Rect> geometry_;
    std::map<std::string, int> counts_;
    std::string last_; // the last command, for --trace
};

void printHeader()
{
    std::printf("%-9s %7s %9s %9s %9s %9s %9s %9s %9s  %s\n", "phase", "events", "VmRSS", "RssAnon", "RssFile",
                "RssShmem", "Pss", "PrivDirty", "VmHWM", "window");
}

void printRow(const char* phase, int events, const MemorySample& m, const std::optional<Rect>& g)
{
    std::printf("%-9s %7d %9ld %9ld %9ld %9ld %9ld %9ld %9ld", phase, events, m.rss, m.anon, m.file, m.shmem, m.pss,
                m.privateDirty, m.hwm);
    if (g) std::printf("  %dx%d%+d%+d", g->width, g->height, g->x, g->y);
    std::printf("\n");
    std::fflush(stdout);
}

std::optional<Options> parse(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        if (name == QStringLiteral("--sizing")) {
            options.sizing = true;
            continue;
        }
        if (name == QStringLiteral("--turns")) {
            options.turns = true;
            continue;
        }
        if (name == QStringLiteral("--trace")) {
            options.trace = true;
            continue;
        }
        if (i + 1 >= arguments.size()) return std::nullopt;
        const QString value = arguments[++i];
        bool ok = true;
        if (name == QStringLiteral("--program")) options.program = value;
        else if (name == QStringLiteral("--events")) options.events = value.toInt(&ok);
        else if (name == QStringLiteral("--warmup")) options.warmup = value.toInt(&ok);
        else if (name == QStringLiteral("--sample-every")) options.sampleEvery = value.toInt(&ok);
        else if (name == QStringLiteral("--seed")) options.seed = value.toUInt(&ok);
        else if (name == QStringLiteral("--pace-us")) options.paceUs = value.toInt(&ok);
        else if (name == QStringLiteral("--max-growth-kb")) options.maxGrowthKb = value.toLong(&ok);
        else return std::nullopt;
        if (!ok) return std::nullopt;
    }
    if (options.events < 0 || options.warmup < 0 || options.sampleEvery < 1 || options.paceUs < 0) return std::nullopt;
    return options;
}

// A private copy, so that the settings file the ruler writes beside itself stays in a
// temporary folder.
bool startRuler(const Options& options, const QTemporaryDir& dir, QProcess& ruler)
{
    const QString copy = dir.filePath(QFileInfo(options.program).fileName());
    if (!QFile::copy(options.program, copy)) {
        std::fprintf(stderr, "quillane_soak: cannot copy %s\n", qPrintable(options.program));
        return false;
    }
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    // AddressSanitizer holds up to 256 MB of freed blocks back to catch late uses; measured
    // memory would be that quarantine filling up. A small one still catches prompt misuse.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    const QString ours = QStringLiteral("detect_leaks=0:quarantine_size_mb=1");
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan.isEmpty() ? ours : asan + QLatin1Char(':') + ours);
    ruler.setProcessEnvironment(environment);
    ruler.setWorkingDirectory(dir.path());
    ruler.setProcessChannelMode(QProcess::MergedChannels);
    ruler.setStandardOutputFile(dir.filePath(QStringLiteral("output.log")));
    ruler.start(copy, {});
    if (!ruler.waitForStarted(5000)) {
        std::fprintf(stderr, "quillane_soak: cannot start %s: %s\n", qPrintable(copy), qPrintable(ruler.errorString()));
        return false;
    }
    return true;
}

int fail(const QTemporaryDir& dir, const char* what)
{
    std::fprintf(stderr, "quillane_soak: %s\n", what);
    QFile log(dir.filePath(QStringLiteral("output.log")));
    if (log.open(QIODevice::ReadOnly)) std::fprintf(stderr, "the ruler's output:\n%s\n", log.readAll().constData());
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const auto options = parse(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "usage: quillane_soak [--events N] [--warmup N] [--sizing] [--sample-every N] [--seed S]"
                             " [--pace-us U] [--max-growth-kb K] [--program PATH] [--turns] [--trace]\n");
        return 2;
    }
    XInput input;
    if (!input.open()) {
        std::fprintf(stderr, "quillane_soak: %s\n", input.error().c_str());
        return 2;
    }
    QTemporaryDir dir;
    QProcess ruler;
    if (!dir.isValid() || !startRuler(*options, dir, ruler)) return 2;
    const auto pid = static_cast<pid_t>(ruler.processId());
    // The pointer would otherwise rest wherever the last run left it.
    const Rect screen = input.screen();
    input.movePointer(screen.right() - 10, screen.bottom() - 10);

    Soak soak(*options, input, pid);
    if (!soak.attach()) return fail(dir, "the ruler's window did not appear or take the focus");
    std::printf("quillane soak: seed %u, %d warm-up%s and %d measured events, program %s\n", options->seed,
                options->warmup, options->sizing ? " (with sizing)" : "", options->events, qPrintable(options->program));
    printHeader();

    const auto sample = [&](const char* phase, int events) -> std::optional<MemorySample> {
        soak.settle();
        const auto memory = readMemory(pid);
        if (memory) printRow(phase, events, *memory, soak.geometry());
        return memory;
    };
    if (!sample("start", 0)) return fail(dir, "cannot read the ruler's memory");

    for (int done = 1; done <= options->warmup; ++done) {
        if (!soak.step(options->sizing, options->turns)) return fail(dir, "the ruler's window is gone");
        if (done % options->sampleEvery == 0 && !sample("warm-up", done)) return fail(dir, "the ruler ended");
    }
    const auto baseline = sample("baseline", 0);
    if (!baseline) return fail(dir, "the ruler ended");

    // Turns swap length and thickness, and Home sets the length: with them only the thickness
    // is kept.
    const auto size = [&](const std::optional<Rect>& g) {
        if (!g) return std::pair{0, 0};
        return options->turns ? std::pair{std::min(g->width, g->height), 0} : std::pair{g->width, g->height};
    };
    const auto baseSize = size(soak.geometry());
    std::optional<MemorySample> last = baseline;
    long peak = baseline->rss;
    for (int done = 1; done <= options->events; ++done) {
        if (!soak.step(false, options->turns)) return fail(dir, "the ruler's window is gone");
        if (done % options->sampleEvery == 0 || done == options->events) {
            last = sample("measured", done);
            if (!last) return fail(dir, "the ruler ended");
            peak = std::max(peak, last->rss);
            if (size(soak.geometry()) != baseSize) {
                std::printf("FAILED: the ruler's size changed in the measured phase\n");
                return 3;
            }
        }
    }

    std::printf("events sent:");
    for (const auto& [what, count] : soak.counts()) std::printf(" %s %d,", what.c_str(), count);
    std::printf("\n");
    const long growth = last->rss - baseline->rss;
    std::printf("soak-result baseline_kb=%ld final_kb=%ld growth_kb=%ld peak_growth_kb=%ld anon_growth_kb=%ld\n",
                baseline->rss, last->rss, growth, peak - baseline->rss, last->anon - baseline->anon);

    ruler.terminate();
    if (!ruler.waitForFinished(5000)) ruler.kill();
    ruler.waitForFinished(5000);
    if (options->maxGrowthKb >= 0 && growth > options->maxGrowthKb) {
        std::printf("FAILED: VmRSS grew by %ld kB over the measured phase, more than %ld kB\n", growth,
                    options->maxGrowthKb);
        return 1;
    }
    return 0;
}
