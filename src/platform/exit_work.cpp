#include "exit_work.h"

#include <cstdlib>
#include <mutex>

namespace quillane {
namespace {

// Never destroyed: it must outlast every static destructor that exit() runs before it.
std::function<void()>* work = nullptr;
std::once_flag registered;

void AtExit()
{
    RunExitWork();
}

} // namespace

void SetExitWork(std::function<void()> next)
{
    std::call_once(registered, [] {
        work = new std::function<void()>();
        std::atexit(AtExit);
    });
    *work = std::move(next);
}

void RunExitWork()
{
    if (!work || !*work) return;
    const std::function<void()> now = std::move(*work);
    *work = nullptr;
    now();
}

} // namespace quillane
