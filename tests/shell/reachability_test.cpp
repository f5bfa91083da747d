// Network reachability: statuses from flags, flags from link states, the
// change notification and what reaches the session bridge, and the real
// rtnetlink source's view of the loopback interface.
#include "reachability.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <map>

#include "fake_session_mgr.h"
#include "log/system_log.h"
#include "notify/notification_center.h"
#include "runloop/run_loop.h"

namespace {

using shell::LinkInterface;
using shell::LinkState;
using shell::ZavReachability;

// Interfaces that the test changes; changes reach the subscribers on the
// main run loop, as the real source's do.
class FakeLinkSource : public shell::LinkStateSource {
public:
    std::optional<LinkState> Current() override { return m_state; }
    Subscription Subscribe(std::function<void()> changed) override {
        if (!m_watchable) return 0;
        m_subscribers[++m_next] = std::move(changed);
        return m_next;
    }
    void Unsubscribe(Subscription s) override { m_subscribers.erase(s); }

    void Change(std::optional<LinkState> state) {
        m_state = std::move(state);
        for (auto& [id, call] : m_subscribers) platform::RunLoop::Main().Post(call);
    }
    size_t Subscribers() const { return m_subscribers.size(); }
    bool m_watchable = true;

private:
    std::optional<LinkState> m_state = LinkState{};
    std::map<Subscription, std::function<void()>> m_subscribers;
    Subscription m_next = 0;
};

uint32_t Ip(const char* text) {
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return ntohl(a.s_addr);
}

LinkInterface Loopback() { return {"lo", 1, true, true, true, false, {{Ip("127.0.0.1"), 8}}}; }
LinkInterface Wired(bool running = true) {
    return {"eth0", 2, true, running, false, false, {{Ip("192.168.1.20"), 24}}};
}
LinkInterface Modem() { return {"wwan0", 3, true, true, false, true, {{Ip("10.64.1.2"), 30}}}; }

TEST(Reachability, StatusOfFlags) {
    platform::LogCapture log;
    struct Case {
        uint32_t flags;
        int64_t network;
        int64_t localWiFi;
    };
    const Case cases[] = {
        {0x0, 0, 0},     {0x2, 1, 0},     {0x6, 0, 0},     {0x26, 1, 0},
        {0x36, 0, 0},    {0xE, 1, 0},     {0x40002, 2, 0}, {0x40000, 0, 0},
        {0x20002, 1, 1}, {0x20000, 0, 0}, {0x30002, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(ZavReachability::networkStatusForFlags(c.flags), c.network);
        EXPECT_EQ(ZavReachability::localWiFiStatusForFlags(c.flags), c.localWiFi);
    }
    EXPECT_EQ(ZavReachability::FlagStatusLine(0x40002, "networkStatusForFlags"),
              "Reachability Flag Status: WR ------- networkStatusForFlags");
    EXPECT_EQ(ZavReachability::FlagStatusLine(0x3003D, "localWiFiStatusForFlags"),
              "Reachability Flag Status: -- tcCiDld localWiFiStatusForFlags");
    EXPECT_TRUE(log.Contains("Reachability Flag Status: WR ------- networkStatusForFlags"));
}

TEST(Reachability, FlagsOfLinkStates) {
    const uint32_t direct = shell::kReachabilityFlagsReachable | shell::kReachabilityFlagsIsDirect;
    const uint32_t local = direct | shell::kReachabilityFlagsIsLocalAddress;
    const uint32_t wwan = shell::kReachabilityFlagsReachable | shell::kReachabilityFlagsIsWWAN;
    struct Case {
        const char* what;
        LinkState state;
        const char* host;  // "" for the address
        const char* address;
        uint32_t flags;
    };
    const Case cases[] = {
        {"loopback only, a host", {Loopback()}, "example.com", "0.0.0.0", 0},
        {"wired, a host", {Loopback(), Wired()}, "example.com", "0.0.0.0", 0x2},
        {"wired without carrier", {Loopback(), Wired(false)}, "", "0.0.0.0", 0},
        {"modem only", {Loopback(), Modem()}, "", "0.0.0.0", wwan},
        {"wired and modem", {Loopback(), Modem(), Wired()}, "", "0.0.0.0", 0x2},
        {"loopback address", {Loopback()}, "", "127.0.0.1", local},
        {"own address", {Loopback(), Wired()}, "", "192.168.1.20", local},
        {"same network", {Loopback(), Wired()}, "", "192.168.1.7", direct},
        {"link-local on wired", {Loopback(), Wired()}, "", "169.254.0.0", direct},
        {"link-local on modem", {Loopback(), Modem()}, "", "169.254.0.0", wwan},
        {"nothing up", {}, "", "127.0.0.1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZavReachability::FlagsFor(c.state, c.host, Ip(c.address)), c.flags);
    }
}

TEST(Reachability, FactoriesAndStatusesOverASource) {
    auto source = std::make_shared<FakeLinkSource>();
    EXPECT_EQ(ZavReachability::reachabilityWithHostName("", source), nullptr);
    sockaddr_in v6{};
    v6.sin_family = AF_INET6;
    EXPECT_EQ(ZavReachability::reachabilityWithAddress(v6, source), nullptr);

    auto host = ZavReachability::reachabilityWithHostName("www.example.com", source);
    auto internet = ZavReachability::reachabilityForInternetConnection(source);
    auto wifi = ZavReachability::reachabilityForLocalWiFi(source);
    ASSERT_TRUE(host && internet && wifi);
    EXPECT_TRUE(wifi->alwaysReturnLocalWiFiStatus());
    EXPECT_FALSE(internet->alwaysReturnLocalWiFiStatus());

    platform::LogCapture log;
    source->Change(LinkState{Loopback(), Modem()});
    EXPECT_EQ(host->currentReachabilityStatus(), shell::ReachableViaWWAN);
    EXPECT_EQ(wifi->currentReachabilityStatus(), shell::NotReachable);
    source->Change(LinkState{Loopback(), Wired()});
    EXPECT_EQ(internet->currentReachabilityStatus(), shell::ReachableViaWiFi);
    EXPECT_EQ(wifi->currentReachabilityStatus(), shell::ReachableViaWiFi);
    EXPECT_FALSE(host->connectionRequired());
    // Interfaces that cannot be read: not reachable, no connection required.
    source->Change(std::nullopt);
    EXPECT_EQ(host->currentReachabilityStatus(), shell::NotReachable);
    EXPECT_FALSE(host->Flags().has_value());
    EXPECT_FALSE(host->connectionRequired());
    platform::RunLoop::Main().RunDue();
}

TEST(Reachability, ChangesAreAnnouncedAndReachableOnesReachTheBridge) {
    auto source = std::make_shared<FakeLinkSource>();
    source->Change(LinkState{Loopback()});
    platform::RunLoop::Main().RunDue();
    FakeSessionMgr bridge;
    auto watcher = ZavReachability::reachabilityWithHostName("www.example.com", source);
    std::vector<std::shared_ptr<platform::Object>> announced;
    platform::Observation observation = platform::NotificationCenter::Default().AddObserver(
        this, shell::kNetworkReachabilityChangedNotification,
        [&](const platform::Notification& n) { announced.push_back(n.object.ObjectRef()); });

    platform::LogCapture log;
    auto statusCalls = [&] {
        std::vector<std::string> statuses;
        for (const auto& call : bridge.Calls()) {
            if (call.op == "ZAVSetNetworkStatus") statuses.push_back(call.name);
        }
        return statuses;
    };
    {
        shell::ReachabilityBridgeLink link(watcher, &bridge);
        // Evaluated at once: not reachable is kept but not passed on.
        EXPECT_EQ(link.m_netStatus(), shell::NotReachable);
        EXPECT_EQ(*link.ReachabilityStatus(), "未知");
        EXPECT_TRUE(statusCalls().empty());
        EXPECT_EQ(source->Subscribers(), 1u);

        source->Change(LinkState{Loopback(), Wired()});
        platform::RunLoop::Main().RunDue();
        ASSERT_EQ(announced.size(), 1u);
        EXPECT_EQ(announced[0], watcher);
        EXPECT_EQ(*link.ReachabilityStatus(), "WIFI");
        source->Change(LinkState{Loopback(), Modem()});
        platform::RunLoop::Main().RunDue();
        EXPECT_EQ(*link.ReachabilityStatus(), "4G/3G/2G");
        source->Change(LinkState{Loopback()});
        platform::RunLoop::Main().RunDue();
        EXPECT_EQ(link.m_netStatus(), shell::NotReachable);
        EXPECT_EQ(statusCalls(), (std::vector<std::string>{"1", "2"}));

        // Another watcher's notice is ignored.
        auto other = ZavReachability::reachabilityForInternetConnection(source);
        source->Change(LinkState{Loopback(), Wired()});
        link.updateInterfaceWithReachability(other);
        EXPECT_EQ(link.m_netStatus(), shell::NotReachable);
        platform::RunLoop::Main().RunDue();
        EXPECT_EQ(link.m_netStatus(), shell::ReachableViaWiFi);
    }
    // Gone with its link: the watcher no longer listens.
    EXPECT_EQ(source->Subscribers(), 0u);
    size_t before = announced.size();
    source->Change(LinkState{Loopback(), Modem()});
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(announced.size(), before);
    EXPECT_EQ(statusCalls(), (std::vector<std::string>{"1", "2", "1"}));

    // A source that cannot watch: the notifier does not start.
    source->m_watchable = false;
    EXPECT_FALSE(watcher->startNotifier());
}

TEST(Reachability, RoutingSocketsReportTheLoopbackInterface) {
    auto source = shell::MakeNetlinkLinkStateSource();
    std::optional<LinkState> state = source->Current();
    ASSERT_TRUE(state.has_value());
    const LinkInterface* lo = nullptr;
    for (const LinkInterface& i : *state) {
        if (i.loopback) lo = &i;
    }
    ASSERT_NE(lo, nullptr);
    EXPECT_EQ(lo->name, "lo");
    EXPECT_TRUE(lo->up);
    EXPECT_FALSE(lo->cellular);
    bool has127 = false;
    for (const auto& a : lo->addresses)
        has127 |= a.address == Ip("127.0.0.1") && a.prefixLength == 8;
    EXPECT_TRUE(has127);

    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(Ip("127.0.0.1"));
    auto watcher = ZavReachability::reachabilityWithAddress(loopback, source);
    EXPECT_EQ(watcher->currentReachabilityStatus(), shell::ReachableViaWiFi);
    EXPECT_TRUE(*watcher->Flags() & shell::kReachabilityFlagsIsLocalAddress);
}

}  // namespace
