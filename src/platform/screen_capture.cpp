#include "screen_capture.h"

#include <QTimer>

#include <utility>

namespace quillane {

void ScreenCapture::forgetRefusal(QObject* context, std::function<void(bool)> done)
{
    // Nothing is kept where the screen is read directly.
    QTimer::singleShot(0, context, [done = std::move(done)] { done(false); });
}

} // namespace quillane
