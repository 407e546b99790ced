// A Qt generic plugin that the whole-process benchmarks load into each child they launch
// (QT_QPA_GENERIC_PLUGINS). The program itself carries nothing of the benchmarks.
//
// quillane_first_paint_probe: at the first paint of a top-level window it prints the time on the
// steady clock and the processor time used, once the paint has reached the window system, and
// ends the program.
//
// quillane_paint_echo: prints "window X Y W H" after the first paint of a top-level window, then
// "painted X Y" after every later pass of the event loop that painted, with the last pointer
// position the program was told of, so the driver can send the next move only once this one has
// been drawn. A line "quit" on standard input prints "peak-rss KB" and closes every window, as a
// user closing the program would (it then saves what it saves and exits).
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

bool IsWindowPaint(QObject* watched, QEvent* event)
{
    return event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
}

class FirstPaintProbe final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && IsWindowPaint(watched, event)) {
            seen_ = true;
            // Queued: runs after the painted backing store has been flushed to the window.
            QTimer::singleShot(0, this, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                // The processor time too: on a busy machine it tells the program's own cost apart
                // from waiting for a core.
                timespec cpu{};
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
                std::printf("first-paint %lld %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                            static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

// VmHWM of this process in kB, 0 when unreadable.
long PeakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

class PaintEcho final : public QObject {
public:
    PaintEcho() : input_(STDIN_FILENO, QSocketNotifier::Read, this)
    {
        connect(&input_, &QSocketNotifier::activated, this, [this] { readCommand(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) {
            pointer_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        } else if (event->type() == QEvent::Paint && watched->isWidgetType() && !pending_) {
            if (!window_ && !IsWindowPaint(watched, event)) return false;
            pending_ = true;
            // Queued: runs after the painted backing store has been flushed to the window.
            QTimer::singleShot(0, this, [this, watched] {
                pending_ = false;
                if (!window_) {
                    window_ = true;
                    const QRect g = static_cast<QWidget*>(watched)->window()->geometry();
                    std::printf("window %d %d %d %d\n", g.x(), g.y(), g.width(), g.height());
                } else {
                    std::printf("painted %d %d\n", pointer_.x(), pointer_.y());
                }
                std::fflush(stdout);
            });
        }
        return false;
    }

private:
    void readCommand()
    {
        char buffer[64];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0 && QByteArray(buffer, int(n)).trimmed() != "quit") return;
        input_.setEnabled(false);
        std::printf("peak-rss %ld\n", PeakResidentKb());
        std::fflush(stdout);
        QApplication::closeAllWindows();
    }

    QSocketNotifier input_;
    QPoint pointer_;
    bool pending_ = false;
    bool window_ = false;
};

} // namespace

class FirstPaintProbePlugin final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "first_paint_probe.json")

public:
    QObject* create(const QString& key, const QString&) override
    {
        QObject* probe = nullptr;
        if (key.compare(QLatin1String("quillane_first_paint_probe"), Qt::CaseInsensitive) == 0) probe = new FirstPaintProbe;
        else if (key.compare(QLatin1String("quillane_paint_echo"), Qt::CaseInsensitive) == 0) probe = new PaintEcho;
        if (probe) QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "first_paint_probe.moc"
