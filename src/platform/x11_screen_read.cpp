#include "x11_screen_read.h"

#include <QGuiApplication>

#include <cstdlib>

#include <xcb/xcb.h>

namespace quillane {

bool XScreenReadable()
{
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return true;
    // One pixel of each root window is enough to learn whether the server answers with an error.
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it)) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, it.data->root, 0, 0, 1, 1, ~0u), &error);
        std::free(reply);
        const bool refused = error != nullptr || reply == nullptr;
        std::free(error);
        if (refused) return false;
    }
    return true;
}

} // namespace quillane
