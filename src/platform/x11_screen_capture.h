#pragma once

#include "platform/screen_capture.h"

namespace quillane {

// The screen as the X server holds it: read at once, with the window list.
class X11ScreenCapture final : public ScreenCapture {
public:
    void capture(const CaptureRequest& request, QObject* context, Done done, Waiting waiting) override;
};

} // namespace quillane
