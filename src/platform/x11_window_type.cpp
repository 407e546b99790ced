/*
 * Reads and writes window-manager properties on Qt's X connection: the manager's name through its
 * check window, a startup id, and the window-type list that asks a tiling manager to float a
 * window. Each function starts from X11Connection and returns quietly without it. Atoms come from
 * X11Atom, which creates missing ones, and each write is flushed at once so the manager sees it
 * before Qt maps the window.
 */
#include "x11_window_type.h"

#include "platform/x11_connection.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

namespace {

// Creates the atom when missing, so XCB_ATOM_NONE here means the server answered with an error.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    return X11Atom(connection, name);
}

// The single window a property of `owner` names, or none.
xcb_window_t windowIn(xcb_connection_t* connection, xcb_window_t owner, xcb_atom_t property)
{
    const auto reply = TakeX11Reply<xcb_get_property_reply_t>(
        connection, xcb_get_property_reply, xcb_get_property(connection, 0, owner, property, XCB_ATOM_WINDOW, 0, 1));
    // Only exactly one 32-bit window id is taken; a property of another type comes back with
    // format 0 and no value, so it gives none too.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == static_cast<int>(sizeof(xcb_window_t)))
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return XCB_WINDOW_NONE;
}

} // namespace

std::optional<std::string> X11WindowManagerName()
{
    xcb_connection_t* connection = X11Connection();
    if (!connection) return std::nullopt;
    const xcb_screen_t* screen = X11FirstScreen(connection);
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (!screen || check == XCB_ATOM_NONE) return std::nullopt;
    const xcb_window_t manager = windowIn(connection, screen->root, check);
    // A check window that does not name itself is left over from a manager that has gone.
    if (manager == XCB_WINDOW_NONE || windowIn(connection, manager, check) != manager) return std::nullopt;
    const xcb_atom_t name = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    constexpr uint32_t kLongestName = 64; // in 4-byte units: more than any manager's name
    const auto reply = TakeX11Reply<xcb_get_property_reply_t>(
        connection, xcb_get_property_reply, xcb_get_property(connection, 0, manager, name, utf8, 0, kLongestName));
    // A name stored as another type than UTF8_STRING comes back with format 0 and gives nullopt; a
    // longer name comes back cut at 64 × 4 = 256 bytes.
    if (!reply || reply->format != 8) return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

void SetStartupId(QWindow* window, const QByteArray& id)
{
    xcb_connection_t* connection = X11Connection();
    // An empty id writes nothing rather than an empty property.
    if (!connection || !window || id.isEmpty()) return;
    const xcb_atom_t property = atom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
    // Replaces any earlier value; with format 8 the length counts bytes.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), property, utf8,
                        8, static_cast<uint32_t>(id.size()), id.constData());
    xcb_flush(connection);
}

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
        // Worked case: held [NORMAL] becomes [UTILITY, NORMAL]; held [DIALOG, NORMAL] becomes
        // [DIALOG, UTILITY, NORMAL]. A UTILITY already held is skipped here, so it is never listed
        // twice.
        for (int i = 0; i < count; ++i) {
            if (held[i] == utility) continue;
            if (held[i] == normal) types.push_back(utility);
            types.push_back(held[i]);
        }
    }
    // When no NORMAL was held, or the list could not be read, utility goes last, or stands alone.
    if (std::find(types.begin(), types.end(), utility) == types.end()) types.push_back(utility);
    // std::free on a null reply does nothing, so a failed read needs no separate path.
    std::free(reply);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(types.size()), types.data());
    xcb_flush(connection);
}

} // namespace quillane
