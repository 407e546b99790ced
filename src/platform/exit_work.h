#pragma once

#include <functional>

namespace quillane {

// Work for an end through exit() that never returns to main: Qt's X11 plugin ends the program
// so when the X server goes away (at a logout that does not close windows first), and the
// objects on main's stack then live on while exit() runs. The work runs once, on the thread that
// called exit(), after the static objects made later than the first call here are gone: it must
// use nothing of Qt. An empty function clears it; a return from main must clear it first.
void SetExitWork(std::function<void()> work);

// Runs the work now, once, as exit() would.
void RunExitWork();

} // namespace quillane
