#include "network_presence.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace quillane {

// The system's own list rather than Qt's network module, which the program would load at every
// start for this one question.
bool QtNetworkPresence::IsNetworkAlive() const
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool alive = false;
    for (const ifaddrs* entry = list; entry != nullptr && !alive; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        const bool hasAddress = entry->ifa_addr != nullptr
                             && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
        alive = hasAddress && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return alive;
}

} // namespace quillane
