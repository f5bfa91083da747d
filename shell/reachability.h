// Network reachability: whether a host or an address can be reached and
// over which kind of route, announced on every change with the notification
// "kNetworkReachabilityChangedNotification" (its object the watcher).
//
// Flags follow the platform's reachability flags; they are computed from
// the interfaces of a link-state source: a route exists when an interface
// that is up and running carries an IPv4 address (the loopback interface
// for loopback addresses), over the cellular network when only modems do.
// Host names are not resolved: a host counts as reachable when the device
// has a route off the machine.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "object/object.h"
#include "reachability_source.h"

class SessionMgrProtocol;

namespace shell {

inline constexpr const char kNetworkReachabilityChangedNotification[] =
    "kNetworkReachabilityChangedNotification";

enum : int64_t { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

enum : uint32_t {
    kReachabilityFlagsTransientConnection = 0x1,
    kReachabilityFlagsReachable = 0x2,
    kReachabilityFlagsConnectionRequired = 0x4,
    kReachabilityFlagsConnectionOnTraffic = 0x8,
    kReachabilityFlagsInterventionRequired = 0x10,
    kReachabilityFlagsConnectionOnDemand = 0x20,
    kReachabilityFlagsIsLocalAddress = 0x10000,
    kReachabilityFlagsIsDirect = 0x20000,
    kReachabilityFlagsIsWWAN = 0x40000,
};

class ZavReachability : public platform::Object {
public:
    // Null for an empty host name or an address that is not IPv4.
    static std::shared_ptr<ZavReachability> reachabilityWithHostName(
        std::string_view hostName, std::shared_ptr<LinkStateSource> source = nullptr);
    static std::shared_ptr<ZavReachability> reachabilityWithAddress(
        const sockaddr_in& address, std::shared_ptr<LinkStateSource> source = nullptr);
    // The zero address: any route off the machine.
    static std::shared_ptr<ZavReachability> reachabilityForInternetConnection(
        std::shared_ptr<LinkStateSource> source = nullptr);
    // The link-local network 169.254.0.0, judged by the local rule.
    static std::shared_ptr<ZavReachability> reachabilityForLocalWiFi(
        std::shared_ptr<LinkStateSource> source = nullptr);

    ~ZavReachability() override;

    // Watches changes, posting the notification on the main run loop; false
    // when the source cannot watch.
    bool startNotifier();
    void stopNotifier();

    // The flags now; nothing when the interfaces cannot be read.
    std::optional<uint32_t> Flags() const;
    int64_t currentReachabilityStatus() const;
    bool connectionRequired() const;

    static int64_t networkStatusForFlags(uint32_t flags);
    static int64_t localWiFiStatusForFlags(uint32_t flags);
    // "Reachability Flag Status: WR tcCiDld operation": a letter for each
    // set flag, "-" for each clear one.
    static std::string FlagStatusLine(uint32_t flags, std::string_view operation);
    // The flags of a target in a link state (hostName empty for an address).
    static uint32_t FlagsFor(const LinkState& state, std::string_view hostName, uint32_t address);

    bool alwaysReturnLocalWiFiStatus() const { return m_alwaysReturnLocalWiFiStatus; }

private:
    ZavReachability(std::shared_ptr<LinkStateSource> source, std::string hostName,
                    uint32_t address);

    std::shared_ptr<LinkStateSource> m_source;
    std::string m_hostName;  // empty for an address
    uint32_t m_address = 0;  // host byte order
    bool m_alwaysReturnLocalWiFiStatus = false;
    LinkStateSource::Subscription m_subscription = 0;
};

// What the application does with its watcher's changes: keeps the last
// status and hands a reachable one (Wi-Fi or cellular) to the session
// bridge, whose session layer then reconnects; a not-reachable status is
// kept but not passed on. Notifications of other watchers are ignored.
class ReachabilityBridgeLink {
public:
    ReachabilityBridgeLink(std::shared_ptr<ZavReachability> watcher, SessionMgrProtocol* pBridge);
    ~ReachabilityBridgeLink();
    ReachabilityBridgeLink(const ReachabilityBridgeLink&) = delete;
    ReachabilityBridgeLink& operator=(const ReachabilityBridgeLink&) = delete;

    void updateInterfaceWithReachability(const std::shared_ptr<ZavReachability>& watcher);
    int64_t m_netStatus() const { return m_status; }
    // "4G/3G/2G", "WIFI", "未知"; nothing for another value.
    std::optional<std::string> ReachabilityStatus() const;

private:
    std::shared_ptr<ZavReachability> m_watcher;
    SessionMgrProtocol* m_pBridge;
    int64_t m_status = NotReachable;
};

}  // namespace shell
