#pragma once

namespace quillane {

// Whether the machine has a network connection; asked before a web address is opened.
class NetworkPresence {
public:
    virtual ~NetworkPresence() = default;
    virtual bool IsNetworkAlive() const = 0;
};

// Alive when some interface is up, running, not the loopback and holds an address.
class QtNetworkPresence final : public NetworkPresence {
public:
    bool IsNetworkAlive() const override;
};

} // namespace quillane
