#pragma once

// The program's calls to the X server go through here: one way to find Qt's connection, one way
// to take a reply, one way to name an atom.
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace quillane {

// Qt's connection to the X server; nullptr where the program does not run on X or the connection
// has broken.
xcb_connection_t* X11Connection();

// The first screen of the connection, nullptr where the server describes none.
const xcb_screen_t* X11FirstScreen(xcb_connection_t* connection);

struct FreeX11Reply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using X11Reply = std::unique_ptr<T, FreeX11Reply>;

// A reply, or nothing where the server answered with an error (a window that went away).
template <typename T, typename Cookie, typename Get>
X11Reply<T> TakeX11Reply(xcb_connection_t* connection, Get get, Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    X11Reply<T> reply(get(connection, cookie, &error));
    if (error) {
        std::free(error);
        return nullptr;
    }
    return reply;
}

// The atom of `name`, made when missing unless `onlyIfExists`; XCB_ATOM_NONE where the server
// has none or answered with an error.
xcb_atom_t X11Atom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false);

// Whether the X server offers the extension of this name.
bool X11HasExtension(xcb_connection_t* connection, const char* name);

} // namespace quillane
