// The link-state source over Linux rtnetlink.
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "log/system_log.h"
#include "reachability_source.h"
#include "runloop/run_loop.h"

namespace shell {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void Reset(int fd = -1) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

int OpenRouteSocket(uint32_t groups) {
    int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return -1;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = groups;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends one dump request and hands every answer message to handle; false
// when the socket fails or the kernel reports an error.
template <class Handler>
bool Dump(int fd, uint16_t type, uint8_t family, uint32_t sequence, Handler handle) {
    struct {
        nlmsghdr header;
        rtgenmsg body;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtgenmsg));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = sequence;
    request.body.rtgen_family = family;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof(kernel)) < 0) {
        return false;
    }
    alignas(nlmsghdr) char buffer[32768];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        size_t length = size_t(n);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, length);
             h = NLMSG_NEXT(h, length)) {
            if (h->nlmsg_seq != sequence) continue;
            if (h->nlmsg_type == NLMSG_DONE) return true;
            if (h->nlmsg_type == NLMSG_ERROR) return false;
            handle(h);
        }
    }
}

class NetlinkSource final : public LinkStateSource,
                            public std::enable_shared_from_this<NetlinkSource> {
public:
    ~NetlinkSource() override { StopWatching(); }

    std::optional<LinkState> Current() override {
        Fd fd(OpenRouteSocket(0));
        if (fd.get() < 0) return std::nullopt;
        std::map<uint32_t, LinkInterface> byIndex;
        bool links = Dump(fd.get(), RTM_GETLINK, AF_UNSPEC, 1, [&](nlmsghdr* h) {
            if (h->nlmsg_type != RTM_NEWLINK) return;
            auto* info = static_cast<ifinfomsg*>(NLMSG_DATA(h));
            LinkInterface& i = byIndex[uint32_t(info->ifi_index)];
            i.index = uint32_t(info->ifi_index);
            i.up = (info->ifi_flags & IFF_UP) != 0;
            i.running = (info->ifi_flags & IFF_RUNNING) != 0;
            i.loopback = (info->ifi_flags & IFF_LOOPBACK) != 0;
            int length = int(IFLA_PAYLOAD(h));
            for (auto* a = IFLA_RTA(info); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
                if (a->rta_type == IFLA_IFNAME) {
                    i.name.assign(static_cast<const char*>(RTA_DATA(a)),
                                  ::strnlen(static_cast<const char*>(RTA_DATA(a)), RTA_PAYLOAD(a)));
                }
            }
            i.cellular = IsCellularInterfaceName(i.name);
        });
        bool addresses = Dump(fd.get(), RTM_GETADDR, AF_INET, 2, [&](nlmsghdr* h) {
            if (h->nlmsg_type != RTM_NEWADDR) return;
            auto* info = static_cast<ifaddrmsg*>(NLMSG_DATA(h));
            auto it = byIndex.find(info->ifa_index);
            if (info->ifa_family != AF_INET || it == byIndex.end()) return;
            // IFA_LOCAL is the interface's own address; IFA_ADDRESS is the
            // same except on point-to-point links, where it is the peer's.
            std::optional<uint32_t> local, other;
            int length = int(IFA_PAYLOAD(h));
            for (auto* a = IFA_RTA(info); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
                if (RTA_PAYLOAD(a) < sizeof(in_addr)) continue;
                in_addr address;
                std::memcpy(&address, RTA_DATA(a), sizeof(address));
                if (a->rta_type == IFA_LOCAL) local = ntohl(address.s_addr);
                if (a->rta_type == IFA_ADDRESS) other = ntohl(address.s_addr);
            }
            if (local || other) {
                it->second.addresses.push_back({local ? *local : *other, info->ifa_prefixlen});
            }
        });
        if (!links || !addresses) return std::nullopt;
        LinkState state;
        for (auto& [index, i] : byIndex) state.push_back(std::move(i));
        return state;
    }

    Subscription Subscribe(std::function<void()> changed) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_thread.joinable() && !StartWatching()) return 0;
        Subscription id = ++m_nextId;
        m_subscribers.emplace(id, std::move(changed));
        return id;
    }

    void Unsubscribe(Subscription subscription) override {
        bool stop = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_subscribers.erase(subscription);
            stop = m_subscribers.empty();
        }
        if (stop) StopWatching();
    }

private:
    // Called with m_lock held.
    bool StartWatching() {
        m_socket.Reset(OpenRouteSocket(RTMGRP_LINK | RTMGRP_IPV4_IFADDR));
        m_wake.Reset(::eventfd(0, EFD_CLOEXEC));
        if (m_socket.get() < 0 || m_wake.get() < 0) {
            platform::SystemLogf("reachability: link changes cannot be watched (%s)",
                                 std::strerror(errno));
            m_socket.Reset();
            m_wake.Reset();
            return false;
        }
        m_thread = std::thread(
            [this, socket = m_socket.get(), wake = m_wake.get()] { Watch(socket, wake); });
        return true;
    }

    void StopWatching() {
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_thread.joinable()) return;
            uint64_t one = 1;
            (void)!::write(m_wake.get(), &one, sizeof(one));
            thread = std::move(m_thread);
        }
        thread.join();
        std::lock_guard<std::mutex> lock(m_lock);
        m_socket.Reset();
        m_wake.Reset();
    }

    // The watching thread: each batch of change messages becomes one call of
    // every subscriber, on the main run loop, of those still subscribed then.
    void Watch(int socket, int wake) {
        std::weak_ptr<NetlinkSource> weak = weak_from_this();
        alignas(nlmsghdr) char buffer[16384];
        for (;;) {
            pollfd fds[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents != 0) return;
            ssize_t n = ::recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // ENOBUFS: the kernel dropped change messages; announce a change
            // anyway. Any other failure ends the watching.
            if (n == 0 || (n < 0 && errno != ENOBUFS)) {
                platform::SystemLogf("reachability: link changes no longer watched (errno %d)",
                                     n == 0 ? 0 : errno);
                return;
            }
            platform::RunLoop::Main().Post([weak] {
                std::shared_ptr<NetlinkSource> self = weak.lock();
                if (!self) return;
                std::vector<std::function<void()>> calls;
                {
                    std::lock_guard<std::mutex> lock(self->m_lock);
                    for (auto& [id, call] : self->m_subscribers) calls.push_back(call);
                }
                for (auto& call : calls) call();
            });
        }
    }

    std::mutex m_lock;
    std::map<Subscription, std::function<void()>> m_subscribers;
    Subscription m_nextId = 0;
    Fd m_socket;
    Fd m_wake;
    std::thread m_thread;
};

std::mutex g_defaultLock;
std::shared_ptr<LinkStateSource> g_default;

}  // namespace

bool IsCellularInterfaceName(const std::string& name) {
    for (const char* prefix : {"wwan", "rmnet", "ccmni", "ppp"}) {
        if (name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

std::shared_ptr<LinkStateSource> MakeNetlinkLinkStateSource() {
    return std::make_shared<NetlinkSource>();
}

std::shared_ptr<LinkStateSource> DefaultLinkStateSource() {
    std::lock_guard<std::mutex> lock(g_defaultLock);
    if (!g_default) g_default = MakeNetlinkLinkStateSource();
    return g_default;
}

void SetDefaultLinkStateSource(std::shared_ptr<LinkStateSource> source) {
    std::lock_guard<std::mutex> lock(g_defaultLock);
    g_default = std::move(source);
}

}  // namespace shell
