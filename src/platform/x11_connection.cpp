/*
 * Thin helpers over Qt's XCB connection. X11Connection finds it or gives nullptr, and every other
 * helper first checks for nullptr, so a caller may pass its result straight through. Atom and
 * extension queries send one request and block on its reply through TakeX11Reply, which frees any
 * error and yields nothing instead.
 */
#include "x11_connection.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstring>

namespace quillane {

xcb_connection_t* X11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // A connection in error counts as absent, so no request is ever sent on a broken link.
    if (!connection || xcb_connection_has_error(connection)) return nullptr;
    return connection;
}

const xcb_screen_t* X11FirstScreen(xcb_connection_t* connection)
{
    if (!connection) return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (!setup) return nullptr;
    const xcb_screen_iterator_t roots = xcb_setup_roots_iterator(setup);
    // rem counts the screens left, so zero means the setup lists no root window.
    return roots.rem > 0 ? roots.data : nullptr;
}

xcb_atom_t X11Atom(xcb_connection_t* connection, const char* name, bool onlyIfExists)
{
    if (!connection) return XCB_ATOM_NONE;
    const auto length = static_cast<std::uint16_t>(std::strlen(name));
    const auto reply = TakeX11Reply<xcb_intern_atom_reply_t>(
        connection, xcb_intern_atom_reply, xcb_intern_atom(connection, onlyIfExists ? 1 : 0, length, name));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool X11HasExtension(xcb_connection_t* connection, const char* name)
{
    if (!connection) return false;
    const auto length = static_cast<std::uint16_t>(std::strlen(name));
    const auto reply = TakeX11Reply<xcb_query_extension_reply_t>(connection, xcb_query_extension_reply,
                                                                 xcb_query_extension(connection, length, name));
    return reply && reply->present;
}

} // namespace quillane
