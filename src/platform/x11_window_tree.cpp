#include "x11_window_tree.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace quillane {
namespace {

// Bounds on what one reading asks of the server, however many windows a desktop holds.
constexpr std::size_t kMostWindows = 4096;
constexpr int kDeepestClient = 6;
constexpr int kMostSearched = 256;

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// A reply, or nothing where the server answered with an error (the window went away).
template <typename T, typename Cookie, typename Get>
Reply<T> Take(xcb_connection_t* c, Get get, Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(get(c, cookie, &error));
    if (error) {
        std::free(error);
        return nullptr;
    }
    return reply;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const auto reply = Take<xcb_intern_atom_reply_t>(
        c, xcb_intern_atom_reply, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name));
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply) atom = reply->atom;
    return atom;
}

// The window holding WM_STATE at or below `top`, breadth first: the window manager's frame holds
// the application's window, sometimes inside a wrapper of its own. A level's questions go out
// together, so a deep frame costs a few waits, not one for each of its parts.
std::optional<xcb_window_t> ClientOf(xcb_connection_t* c, xcb_window_t top, xcb_atom_t wmState)
{
    if (wmState == XCB_ATOM_NONE) return std::nullopt;
    std::vector<xcb_window_t> level{top};
    int searched = 0;
    for (int depth = 0; depth <= kDeepestClient && !level.empty(); ++depth) {
        if (level.size() > static_cast<std::size_t>(kMostSearched - searched)) level.resize(kMostSearched - searched);
        searched += static_cast<int>(level.size());
        std::vector<xcb_get_property_cookie_t> states;
        for (xcb_window_t window : level)
            states.push_back(xcb_get_property(c, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
        std::optional<xcb_window_t> found;
        for (std::size_t i = 0; i < level.size(); ++i) {
            const auto reply = Take<xcb_get_property_reply_t>(c, xcb_get_property_reply, states[i]);
            if (!found && reply && reply->type != XCB_ATOM_NONE) found = level[i];
        }
        if (found) return found;
        if (depth == kDeepestClient || searched >= kMostSearched) break;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (xcb_window_t window : level) trees.push_back(xcb_query_tree(c, window));
        std::vector<xcb_window_t> next;
        for (const xcb_query_tree_cookie_t& cookie : trees) {
            const auto tree = Take<xcb_query_tree_reply_t>(c, xcb_query_tree_reply, cookie);
            if (!tree) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            next.insert(next.end(), children, children + std::max(0, xcb_query_tree_children_length(tree.get())));
        }
        level = std::move(next);
    }
    return std::nullopt;
}

// Four CARDINALs, else nothing of them.
void TakeExtents(xcb_connection_t* c, xcb_get_property_cookie_t cookie, TopLevelWindow& into)
{
    const auto reply = Take<xcb_get_property_reply_t>(c, xcb_get_property_reply, cookie);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32) return;
    if (xcb_get_property_value_length(reply.get()) < 4 * 4) return;
    std::uint32_t values[4];
    std::memcpy(values, xcb_get_property_value(reply.get()), sizeof values);
    for (int i = 0; i < 4; ++i) into.extents[i] = values[i];
}

Rect RectOf(int x, int y, int width, int height)
{
    return {x, y, x + width, y + height};
}

} // namespace

std::optional<std::vector<TopLevelWindow>> ReadX11WindowTree(const std::vector<std::uint32_t>& skip)
{
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c)) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return std::nullopt;
    const xcb_window_t root = screen->root;

    const auto tree = Take<xcb_query_tree_reply_t>(c, xcb_query_tree_reply, xcb_query_tree(c, root));
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, xcb_query_tree_children_length(tree.get()))),
                                             kMostWindows);
    // The topmost windows matter most: past the bound, the lowest are the ones left out.
    const std::size_t first = static_cast<std::size_t>(xcb_query_tree_children_length(tree.get())) - count;

    // Every window's attributes and geometry asked at once: one wait for the lot, not one each.
    std::vector<xcb_get_window_attributes_cookie_t> attributes(count);
    std::vector<xcb_get_geometry_cookie_t> geometries(count);
    for (std::size_t i = 0; i < count; ++i) {
        attributes[i] = xcb_get_window_attributes(c, children[first + i]);
        geometries[i] = xcb_get_geometry(c, children[first + i]);
    }
    std::vector<std::pair<xcb_window_t, Reply<xcb_get_geometry_reply_t>>> shown;
    for (std::size_t i = 0; i < count; ++i) {
        const auto attr = Take<xcb_get_window_attributes_reply_t>(c, xcb_get_window_attributes_reply, attributes[i]);
        auto geometry = Take<xcb_get_geometry_reply_t>(c, xcb_get_geometry_reply, geometries[i]);
        const xcb_window_t window = children[first + i];
        if (!attr || !geometry || attr->map_state != XCB_MAP_STATE_VIEWABLE
            || attr->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT || geometry->width == 0 || geometry->height == 0
            || std::find(skip.begin(), skip.end(), window) != skip.end())
            continue;
        shown.emplace_back(window, std::move(geometry));
    }

    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    const xcb_atom_t frameExtents = Atom(c, "_NET_FRAME_EXTENTS");
    std::vector<TopLevelWindow> windows;
    windows.reserve(shown.size());
    for (const auto& [window, geometry] : shown) {
        TopLevelWindow top;
        const int border = geometry->border_width;
        top.outer = RectOf(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        const std::optional<xcb_window_t> client = ClientOf(c, window, wmState);
        top.clientIsTopLevel = !client || *client == window;
        // The client's questions go out together; every reply is taken, so none is left queued.
        const xcb_window_t inner = client.value_or(window);
        // An atom the server could not make is refused by it, as an absent property.
        const xcb_get_property_cookie_t extents = xcb_get_property(c, 0, inner, frameExtents, XCB_ATOM_CARDINAL, 0, 4);
        const xcb_get_geometry_cookie_t size = xcb_get_geometry(c, inner);
        const xcb_translate_coordinates_cookie_t place = xcb_translate_coordinates(c, inner, root, 0, 0);
        TakeExtents(c, extents, top);
        const auto clientSize = Take<xcb_get_geometry_reply_t>(c, xcb_get_geometry_reply, size);
        const auto clientPlace = Take<xcb_translate_coordinates_reply_t>(c, xcb_translate_coordinates_reply, place);
        if (top.clientIsTopLevel) {
            top.client = RectOf(geometry->x + border, geometry->y + border, geometry->width, geometry->height);
        } else {
            // Gone meanwhile: its frame is on its way out too.
            if (!clientSize || !clientPlace) continue;
            top.client = RectOf(clientPlace->dst_x, clientPlace->dst_y, clientSize->width, clientSize->height);
        }
        windows.push_back(top);
    }
    return windows;
}

} // namespace quillane
