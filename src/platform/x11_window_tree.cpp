#include "x11_window_tree.h"

#include "platform/x11_connection.h"

#include <algorithm>
#include <cstring>

namespace quillane {
namespace {

// Bounds on what one reading asks of the server, however many windows a desktop holds.
constexpr std::size_t kMostWindows = 4096;
constexpr int kDeepestClient = 6;
constexpr int kMostSearched = 256;

// For each top-level window, the window holding WM_STATE at or below it, breadth first: the
// window manager's frame holds the application's window, sometimes inside a wrapper of its own.
// All windows go down together, a level at a time, each level's questions sent at once: a desktop
// full of windows costs a few waits, not a few for each window.
std::vector<std::optional<xcb_window_t>> ClientsOf(xcb_connection_t* c, const std::vector<xcb_window_t>& tops,
                                                  xcb_atom_t wmState)
{
    std::vector<std::optional<xcb_window_t>> clients(tops.size());
    if (wmState == XCB_ATOM_NONE) return clients;
    std::vector<std::vector<xcb_window_t>> levels;
    std::vector<int> searched(tops.size(), 0);
    for (xcb_window_t top : tops) levels.push_back({top});
    for (int depth = 0; depth <= kDeepestClient; ++depth) {
        std::vector<std::vector<xcb_get_property_cookie_t>> states(tops.size());
        for (std::size_t t = 0; t < tops.size(); ++t) {
            const auto room = static_cast<std::size_t>(std::max(0, kMostSearched - searched[t]));
            if (levels[t].size() > room) levels[t].resize(room);
            searched[t] += static_cast<int>(levels[t].size());
            for (xcb_window_t window : levels[t])
                states[t].push_back(xcb_get_property(c, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
        }
        bool deeper = false;
        for (std::size_t t = 0; t < tops.size(); ++t) {
            for (std::size_t i = 0; i < states[t].size(); ++i) {
                const auto reply = TakeX11Reply<xcb_get_property_reply_t>(c, xcb_get_property_reply, states[t][i]);
                if (!clients[t] && reply && reply->type != XCB_ATOM_NONE) clients[t] = levels[t][i];
            }
            if (clients[t] || depth == kDeepestClient || searched[t] >= kMostSearched) levels[t].clear();
            deeper = deeper || !levels[t].empty();
        }
        if (!deeper) break;
        std::vector<std::vector<xcb_query_tree_cookie_t>> trees(tops.size());
        for (std::size_t t = 0; t < tops.size(); ++t)
            for (xcb_window_t window : levels[t]) trees[t].push_back(xcb_query_tree(c, window));
        for (std::size_t t = 0; t < tops.size(); ++t) {
            std::vector<xcb_window_t> next;
            for (const xcb_query_tree_cookie_t& cookie : trees[t]) {
                const auto tree = TakeX11Reply<xcb_query_tree_reply_t>(c, xcb_query_tree_reply, cookie);
                if (!tree) continue;
                const xcb_window_t* children = xcb_query_tree_children(tree.get());
                next.insert(next.end(), children, children + std::max(0, xcb_query_tree_children_length(tree.get())));
            }
            levels[t] = std::move(next);
        }
    }
    return clients;
}

// Four CARDINALs, else nothing of them.
void TakeExtents(xcb_connection_t* c, xcb_get_property_cookie_t cookie, TopLevelWindow& into)
{
    const auto reply = TakeX11Reply<xcb_get_property_reply_t>(c, xcb_get_property_reply, cookie);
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
    xcb_connection_t* c = X11Connection();
    const xcb_screen_t* screen = X11FirstScreen(c);
    if (!screen) return std::nullopt;
    const xcb_window_t root = screen->root;

    const auto tree = TakeX11Reply<xcb_query_tree_reply_t>(c, xcb_query_tree_reply, xcb_query_tree(c, root));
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
    std::vector<std::pair<xcb_window_t, X11Reply<xcb_get_geometry_reply_t>>> shown;
    for (std::size_t i = 0; i < count; ++i) {
        const auto attr = TakeX11Reply<xcb_get_window_attributes_reply_t>(c, xcb_get_window_attributes_reply, attributes[i]);
        auto geometry = TakeX11Reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry_reply, geometries[i]);
        const xcb_window_t window = children[first + i];
        if (!attr || !geometry || attr->map_state != XCB_MAP_STATE_VIEWABLE
            || attr->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT || geometry->width == 0 || geometry->height == 0
            || std::find(skip.begin(), skip.end(), window) != skip.end())
            continue;
        shown.emplace_back(window, std::move(geometry));
    }

    const xcb_atom_t wmState = X11Atom(c, "WM_STATE", true);
    const xcb_atom_t frameExtents = X11Atom(c, "_NET_FRAME_EXTENTS", true);
    std::vector<xcb_window_t> tops;
    for (const auto& [window, geometry] : shown) tops.push_back(window);
    const std::vector<std::optional<xcb_window_t>> clients = ClientsOf(c, tops, wmState);

    // Every client's extents, size and place asked at once too; every reply is taken, so none is
    // left queued. An atom the server could not make is refused by it, as an absent property.
    struct Questions {
        xcb_get_property_cookie_t extents;
        xcb_get_geometry_cookie_t size;
        xcb_translate_coordinates_cookie_t place;
    };
    std::vector<Questions> questions;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const xcb_window_t inner = clients[i].value_or(shown[i].first);
        questions.push_back({xcb_get_property(c, 0, inner, frameExtents, XCB_ATOM_CARDINAL, 0, 4),
                             xcb_get_geometry(c, inner), xcb_translate_coordinates(c, inner, root, 0, 0)});
    }
    std::vector<TopLevelWindow> windows;
    windows.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& [window, geometry] = shown[i];
        TopLevelWindow top;
        const int border = geometry->border_width;
        top.outer = RectOf(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        top.clientIsTopLevel = !clients[i] || *clients[i] == window;
        TakeExtents(c, questions[i].extents, top);
        const auto clientSize = TakeX11Reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry_reply, questions[i].size);
        const auto clientPlace =
            TakeX11Reply<xcb_translate_coordinates_reply_t>(c, xcb_translate_coordinates_reply, questions[i].place);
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
