#include "x11_screen_read.h"

#include "platform/x11_connection.h"

namespace quillane {

bool XScreenReadable()
{
    xcb_connection_t* connection = X11Connection();
    if (!connection) return true;
    // One pixel of each root window is enough to learn whether the server answers with an error.
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it)) {
        const auto reply = TakeX11Reply<xcb_get_image_reply_t>(
            connection, xcb_get_image_reply,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, it.data->root, 0, 0, 1, 1, ~0u));
        if (!reply) return false;
    }
    return true;
}

} // namespace quillane
