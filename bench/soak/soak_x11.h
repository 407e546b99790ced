#pragma once

// Real input for the soak run, sent through the X test extension: one request per event
// instead of one xdotool process, so thousands of events take seconds, not minutes.

#include <sys/types.h>

#include <optional>
#include <string>

using Display = struct _XDisplay;

namespace soak {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

enum Modifiers : unsigned { NoModifier = 0, Shift = 1, Control = 2 };

class XInput {
public:
    XInput() = default;
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // Opens $DISPLAY and checks for the test extension; on false, error() says why.
    bool open();
    const std::string& error() const { return error_; }
    Rect screen() const;

    // The managed top-level window of the process, or nullopt while it has none mapped.
    std::optional<unsigned long> findWindow(pid_t pid) const;
    // The client window's area in root coordinates.
    std::optional<Rect> geometry(unsigned long window) const;
    bool hasFocus(unsigned long window) const;
    unsigned long focus() const;
    // Asks the window manager to activate the window, then waits a moment for the focus.
    bool activate(unsigned long window);

    void movePointer(int x, int y);
    void button(unsigned button, bool down);
    // Presses and releases a key (an X keysym name such as "F2" or "Prior") with modifiers.
    bool key(const char* keysym, unsigned modifiers);
    // Waits until the X server has taken every request sent so far.
    void sync();

private:
    Display* display_ = nullptr;
    std::string error_;
};

} // namespace soak
