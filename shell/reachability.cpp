#include "reachability.h"

#include "log/system_log.h"
#include "notify/notification_center.h"
#include "session_mgr_protocol.h"

namespace shell {

namespace {

constexpr uint32_t kLinkLocalNetwork = 0xA9FE0000;  // 169.254.0.0

bool IsLoopbackAddress(uint32_t address) { return (address >> 24) == 127; }

bool InSubnet(uint32_t address, const LinkInterface::Address& a) {
    if (a.prefixLength == 0) return false;
    uint32_t mask = a.prefixLength >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> a.prefixLength);
    return (address & mask) == (a.address & mask);
}

bool Carries(const LinkInterface& i) { return i.up && i.running && !i.addresses.empty(); }

}  // namespace

ZavReachability::ZavReachability(std::shared_ptr<LinkStateSource> source, std::string hostName,
                                 uint32_t address)
    : m_source(source ? std::move(source) : DefaultLinkStateSource()),
      m_hostName(std::move(hostName)),
      m_address(address) {}

ZavReachability::~ZavReachability() { stopNotifier(); }

std::shared_ptr<ZavReachability> ZavReachability::reachabilityWithHostName(
    std::string_view hostName, std::shared_ptr<LinkStateSource> source) {
    if (hostName.empty() || hostName.find('\0') != std::string_view::npos) return nullptr;
    return std::shared_ptr<ZavReachability>(
        new ZavReachability(std::move(source), std::string(hostName), 0));
}

std::shared_ptr<ZavReachability> ZavReachability::reachabilityWithAddress(
    const sockaddr_in& address, std::shared_ptr<LinkStateSource> source) {
    if (address.sin_family != AF_INET) return nullptr;
    return std::shared_ptr<ZavReachability>(
        new ZavReachability(std::move(source), std::string(), ntohl(address.sin_addr.s_addr)));
}

std::shared_ptr<ZavReachability> ZavReachability::reachabilityForInternetConnection(
    std::shared_ptr<LinkStateSource> source) {
    sockaddr_in zero{};
    zero.sin_family = AF_INET;
    return reachabilityWithAddress(zero, std::move(source));
}

std::shared_ptr<ZavReachability> ZavReachability::reachabilityForLocalWiFi(
    std::shared_ptr<LinkStateSource> source) {
    sockaddr_in linkLocal{};
    linkLocal.sin_family = AF_INET;
    linkLocal.sin_addr.s_addr = htonl(kLinkLocalNetwork);
    auto watcher = reachabilityWithAddress(linkLocal, std::move(source));
    if (watcher) watcher->m_alwaysReturnLocalWiFiStatus = true;
    return watcher;
}

bool ZavReachability::startNotifier() {
    if (m_subscription != 0) return true;
    // The change call carries only a weak reference: a watcher that is gone
    // announces nothing.
    std::weak_ptr<Object> weak = weak_from_this();
    m_subscription = m_source->Subscribe([weak] {
        if (std::shared_ptr<Object> self = weak.lock()) {
            platform::NotificationCenter::Default().Post(kNetworkReachabilityChangedNotification,
                                                         platform::Value(self));
        }
    });
    return m_subscription != 0;
}

void ZavReachability::stopNotifier() {
    if (m_subscription == 0) return;
    m_source->Unsubscribe(m_subscription);
    m_subscription = 0;
}

uint32_t ZavReachability::FlagsFor(const LinkState& state, std::string_view hostName,
                                   uint32_t address) {
    const bool byAddress = hostName.empty();
    if (byAddress && IsLoopbackAddress(address)) {
        for (const LinkInterface& i : state) {
            if (i.loopback && Carries(i)) {
                return kReachabilityFlagsReachable | kReachabilityFlagsIsLocalAddress |
                       kReachabilityFlagsIsDirect;
            }
        }
        return 0;
    }
    if (byAddress && address != 0) {
        for (const LinkInterface& i : state) {
            if (!Carries(i)) continue;
            for (const LinkInterface::Address& a : i.addresses) {
                if (a.address == address) {
                    return kReachabilityFlagsReachable | kReachabilityFlagsIsLocalAddress |
                           kReachabilityFlagsIsDirect;
                }
            }
        }
        // The link-local network, or an address on one of the device's own
        // networks, is reached directly over a local (non-modem) link.
        for (const LinkInterface& i : state) {
            if (!Carries(i) || i.loopback || i.cellular) continue;
            if (address == kLinkLocalNetwork) {
                return kReachabilityFlagsReachable | kReachabilityFlagsIsDirect;
            }
            for (const LinkInterface::Address& a : i.addresses) {
                if (InSubnet(address, a)) {
                    return kReachabilityFlagsReachable | kReachabilityFlagsIsDirect;
                }
            }
        }
    }
    // Anything else goes off the machine: over a local link when one carries
    // an address, else over the mobile network.
    bool viaModem = false;
    for (const LinkInterface& i : state) {
        if (!Carries(i) || i.loopback) continue;
        if (!i.cellular) return kReachabilityFlagsReachable;
        viaModem = true;
    }
    return viaModem ? kReachabilityFlagsReachable | kReachabilityFlagsIsWWAN : 0;
}

std::optional<uint32_t> ZavReachability::Flags() const {
    std::optional<LinkState> state = m_source->Current();
    if (!state) return std::nullopt;
    return FlagsFor(*state, m_hostName, m_address);
}

int64_t ZavReachability::currentReachabilityStatus() const {
    std::optional<uint32_t> flags = Flags();
    if (!flags) return NotReachable;
    return m_alwaysReturnLocalWiFiStatus ? localWiFiStatusForFlags(*flags)
                                         : networkStatusForFlags(*flags);
}

bool ZavReachability::connectionRequired() const {
    std::optional<uint32_t> flags = Flags();
    return flags && (*flags & kReachabilityFlagsConnectionRequired) != 0;
}

std::string ZavReachability::FlagStatusLine(uint32_t flags, std::string_view operation) {
    auto bit = [flags](uint32_t mask, char letter) { return (flags & mask) ? letter : '-'; };
    std::string line = "Reachability Flag Status: ";
    line += bit(kReachabilityFlagsIsWWAN, 'W');
    line += bit(kReachabilityFlagsReachable, 'R');
    line += ' ';
    line += bit(kReachabilityFlagsTransientConnection, 't');
    line += bit(kReachabilityFlagsConnectionRequired, 'c');
    line += bit(kReachabilityFlagsConnectionOnTraffic, 'C');
    line += bit(kReachabilityFlagsInterventionRequired, 'i');
    line += bit(kReachabilityFlagsConnectionOnDemand, 'D');
    line += bit(kReachabilityFlagsIsLocalAddress, 'l');
    line += bit(kReachabilityFlagsIsDirect, 'd');
    line += ' ';
    line += operation;
    return line;
}

int64_t ZavReachability::networkStatusForFlags(uint32_t flags) {
    platform::SystemLog(FlagStatusLine(flags, "networkStatusForFlags"));
    if ((flags & kReachabilityFlagsReachable) == 0) return NotReachable;
    if (flags & kReachabilityFlagsIsWWAN) return ReachableViaWWAN;
    if ((flags & kReachabilityFlagsConnectionRequired) == 0) return ReachableViaWiFi;
    bool onDemandOrTraffic =
        (flags & (kReachabilityFlagsConnectionOnDemand | kReachabilityFlagsConnectionOnTraffic)) !=
        0;
    if (onDemandOrTraffic && (flags & kReachabilityFlagsInterventionRequired) == 0) {
        return ReachableViaWiFi;
    }
    return NotReachable;
}

int64_t ZavReachability::localWiFiStatusForFlags(uint32_t flags) {
    platform::SystemLog(FlagStatusLine(flags, "localWiFiStatusForFlags"));
    const uint32_t both = kReachabilityFlagsReachable | kReachabilityFlagsIsDirect;
    return (flags & both) == both ? ReachableViaWiFi : NotReachable;
}

ReachabilityBridgeLink::ReachabilityBridgeLink(std::shared_ptr<ZavReachability> watcher,
                                               SessionMgrProtocol* pBridge)
    : m_watcher(std::move(watcher)), m_pBridge(pBridge) {
    platform::NotificationCenter::Default()
        .AddObserver(this, kNetworkReachabilityChangedNotification,
                     [this](const platform::Notification& n) {
                         auto watcher =
                             std::dynamic_pointer_cast<ZavReachability>(n.object.ObjectRef());
                         updateInterfaceWithReachability(watcher);
                     })
        .Detach();
    m_watcher->startNotifier();
    updateInterfaceWithReachability(m_watcher);
}

ReachabilityBridgeLink::~ReachabilityBridgeLink() {
    platform::NotificationCenter::Default().RemoveObserver(this);
    m_watcher->stopNotifier();
}

void ReachabilityBridgeLink::updateInterfaceWithReachability(
    const std::shared_ptr<ZavReachability>& watcher) {
    if (watcher != m_watcher) return;
    m_status = watcher->currentReachabilityStatus();
    if ((m_status == ReachableViaWiFi || m_status == ReachableViaWWAN) && m_pBridge != nullptr) {
        m_pBridge->ZAVSetNetworkStatus(int32_t(m_status));
    }
}

std::optional<std::string> ReachabilityBridgeLink::ReachabilityStatus() const {
    switch (m_status) {
        case ReachableViaWWAN:
            return "4G/3G/2G";
        case ReachableViaWiFi:
            return "WIFI";
        case NotReachable:
            return "未知";
        default:
            return std::nullopt;
    }
}

}  // namespace shell
