#include "x11_window_type.h"

#include "platform/x11_connection.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace quillane {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    return X11Atom(connection, name);
}

} // namespace

void AskToFloat(QWindow* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t type = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t utility = atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY");
    if (type == XCB_ATOM_NONE || utility == XCB_ATOM_NONE) return;

    // The types Qt gave the window stay, each desktop reading the first it knows; the utility
    // type goes just before the plain one, which every desktop knows.
    const xcb_atom_t normal = atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    std::vector<xcb_atom_t> types;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, type, XCB_ATOM_ATOM, 0, 32), nullptr);
    if (reply && reply->format == 32) {
        const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i) {
            if (held[i] == utility) continue;
            if (held[i] == normal) types.push_back(utility);
            types.push_back(held[i]);
        }
    }
    if (std::find(types.begin(), types.end(), utility) == types.end()) types.push_back(utility);
    std::free(reply);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(types.size()), types.data());
    xcb_flush(connection);
}

} // namespace quillane
