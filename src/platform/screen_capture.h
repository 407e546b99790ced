#pragma once

#include "core/window_geometry.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quillane {

struct CaptureRequest {
    // All monitors together, in the X screen's pixels.
    QRect area;
    // The window asking, for the desktop's dialogs: "x11:<hex id>", or empty.
    QString parentWindow;
    // Windows (X ids) that are no part of what is measured: overlays still showing.
    std::vector<std::uint32_t> skipWindows;
};

struct CaptureResult {
    enum class Outcome { Picture, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    // Of the request's area, in its pixels.
    QImage picture;
    // The top-level windows bottom to top, where the window system tells them.
    std::optional<std::vector<TopLevelWindow>> windows;
    // Whether the pointer's place is known before it moves over the program's own windows.
    bool pointerKnown = true;
    // In the interface language; empty unless it failed.
    QString problem;
    // The desktop keeps the user's refusal; forgetRefusal() removes it.
    bool refusalKept = false;
};

// A picture of the screen to measure on: read from the X server, or asked of the desktop in a
// Wayland session.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    using Done = std::function<void(const CaptureResult&)>;
    using Waiting = std::function<void(const QString& notice)>;

    // `done` follows exactly once unless `context` is destroyed first: before this returns where
    // the picture is read at once, else from the event loop. `waiting` hears, in the interface
    // language, when the desktop waits for the user to answer a question of its own first.
    virtual void capture(const CaptureRequest& request, QObject* context, Done done, Waiting waiting) = 0;

    // Removes the refusal the desktop keeps, on the user's word only; `done` hears from the
    // event loop whether it went.
    virtual void forgetRefusal(QObject* context, std::function<void(bool)> done);

    // Whether answers are still on their way, pictures the desktop may yet write.
    virtual bool awaitingAnswers() const { return false; }

    // Before the program ends: waits at most `bound` for answers still on their way and removes
    // the files they bring; nothing more is delivered.
    virtual void settle(std::chrono::milliseconds bound) { (void)bound; }
};

} // namespace quillane
