#include "network_presence.h"

#include <QNetworkInterface>

namespace quillane {

bool QtNetworkPresence::IsNetworkAlive() const
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& candidate : interfaces) {
        const auto flags = candidate.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !candidate.addressEntries().isEmpty())
            return true;
    }
    return false;
}

} // namespace quillane
