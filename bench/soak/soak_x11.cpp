#include "soak_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>
#include <vector>

namespace soak {

namespace {

// Reads a property of 32-bit items (Xlib hands them over as longs).
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name, Atom type)
{
    const Atom property = XInternAtom(display, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count,
                           &remaining, &data)
            == Success
        && data && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data) XFree(data);
    return values;
}

// The ruler's window can vanish or be unmapped between a look-up and a request (stay-on-top
// re-maps it): such a request fails and the caller sees no result, instead of Xlib's default
// handler ending the run.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XInput::~XInput()
{
    if (display_) XCloseDisplay(display_);
}

bool XInput::open()
{
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        error_ = "cannot open the X display (is DISPLAY set? run under scripts/xsession)";
        return false;
    }
    XSetErrorHandler(ignoreError);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        error_ = "the X server has no XTEST extension";
        return false;
    }
    return true;
}

Rect XInput::screen() const
{
    const int number = DefaultScreen(display_);
    return {0, 0, DisplayWidth(display_, number), DisplayHeight(display_, number)};
}

std::optional<unsigned long> XInput::findWindow(pid_t pid) const
{
    const Window root = DefaultRootWindow(display_);
    // The window manager's list holds only managed (mapped) top-levels.
    for (const unsigned long window : cardinals(display_, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        const auto owner = cardinals(display_, window, "_NET_WM_PID", XA_CARDINAL);
        if (owner.size() == 1 && static_cast<pid_t>(owner.front()) == pid) return window;
    }
    return std::nullopt;
}

std::optional<Rect> XInput::geometry(unsigned long window) const
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
    Window child = None;
    int x = 0;
    int y = 0;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return std::nullopt;
    return Rect{x, y, attributes.width, attributes.height};
}

unsigned long XInput::focus() const
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

bool XInput::hasFocus(unsigned long window) const
{
    return focus() == window;
}

bool XInput::activate(unsigned long window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager: window managers honour it without a timestamp
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(display_, False);
    // A window manager that ignores the request (openbox does while it re-maps a window that
    // changed its stacking) still lets a client set the focus itself; waiting long for it would
    // make the run's length depend on how often that happens.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    for (int i = 0; i < 8; ++i) {
        if (hasFocus(window)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

void XInput::movePointer(int x, int y)
{
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XFlush(display_);
}

void XInput::button(unsigned button, bool down)
{
    XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
    XFlush(display_);
}

bool XInput::key(const char* keysym, unsigned modifiers)
{
    const KeySym symbol = XStringToKeysym(keysym);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    if (!code) return false;
    std::vector<KeyCode> held;
    if (modifiers & Control) held.push_back(XKeysymToKeycode(display_, XK_Control_L));
    if (modifiers & Shift) held.push_back(XKeysymToKeycode(display_, XK_Shift_L));
    for (const KeyCode modifier : held) XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(display_, *it, False, CurrentTime);
    XFlush(display_);
    return true;
}

void XInput::sync()
{
    XSync(display_, False);
}

} // namespace soak
