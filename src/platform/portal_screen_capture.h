#pragma once

#include "platform/screen_capture.h"

#include <QDBusConnection>
#include <QPointer>

#include <optional>

namespace quillane {

class ScreenshotPortal;

// The screen as the desktop's screenshot portal gives it, in a Wayland session where the X server
// holds no picture of it. Answers come from the event loop.
class PortalScreenCapture final : public ScreenCapture {
public:
    // Long enough for a portal under load, short enough to be seen as a failure; GNOME's question
    // to the user has no time limit.
    static constexpr std::chrono::seconds kTimeout{10};

    // On the session bus unless `bus` is given.
    explicit PortalScreenCapture(std::optional<QDBusConnection> bus = std::nullopt,
                                 std::chrono::milliseconds timeout = kTimeout);

    void capture(const CaptureRequest& request, QObject* context, Done done, Waiting waiting) override;
    void forgetRefusal(QObject* context, std::function<void(bool)> done) override;
    bool awaitingAnswers() const override;
    void settle(std::chrono::milliseconds bound) override;

private:
    QDBusConnection bus() const;

    std::optional<QDBusConnection> bus_;
    std::chrono::milliseconds timeout_;
    std::vector<QPointer<ScreenshotPortal>> requests_;
};

} // namespace quillane
