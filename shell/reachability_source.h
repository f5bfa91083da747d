// Where the reachability watchers learn the state of the network: the
// device's interfaces (up, running, loopback, cellular) with their IPv4
// addresses, and a call on the main run loop whenever links or addresses
// change. The real source reads Linux's routing sockets; tests use a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct LinkInterface {
    struct Address {
        uint32_t address = 0;  // IPv4, host byte order
        uint8_t prefixLength = 0;
    };
    std::string name;
    uint32_t index = 0;
    bool up = false;       // administratively up
    bool running = false;  // has a carrier
    bool loopback = false;
    bool cellular = false;  // a mobile-network modem
    std::vector<Address> addresses;
};

using LinkState = std::vector<LinkInterface>;

class LinkStateSource {
public:
    using Subscription = uint64_t;
    virtual ~LinkStateSource() = default;
    // The interfaces as they are now; nothing when they cannot be read.
    virtual std::optional<LinkState> Current() = 0;
    // Calls changed on the main run loop after every change of a link or an
    // address until Unsubscribe; 0 when changes cannot be watched.
    virtual Subscription Subscribe(std::function<void()> changed) = 0;
    virtual void Unsubscribe(Subscription subscription) = 0;
};

// The source over Linux rtnetlink (NETLINK_ROUTE): a dump of links and IPv4
// addresses answers Current; a socket bound to the link and IPv4 address
// groups is read on a thread of its own while anyone subscribes, which
// posts each change to the main run loop.
std::shared_ptr<LinkStateSource> MakeNetlinkLinkStateSource();

// The source the watchers use unless given one: the rtnetlink source made
// on first use, or what SetDefaultLinkStateSource set (nullptr goes back).
std::shared_ptr<LinkStateSource> DefaultLinkStateSource();
void SetDefaultLinkStateSource(std::shared_ptr<LinkStateSource> source);

// Whether an interface name is that of a mobile-network modem (wwan*,
// rmnet*, ccmni*, ppp*).
bool IsCellularInterfaceName(const std::string& name);

}  // namespace shell
