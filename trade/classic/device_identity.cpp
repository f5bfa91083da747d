#include "device_identity.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <net/if.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "config_xml.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "runloop/background_queue.h"
#include "runloop/run_loop.h"
#include "session_mgr_protocol.h"
#include "tcpublicaddr.h"
#include "text/text_encoding.h"

namespace trade {

std::string FormatMachineInfo(const MachineInfoItems& items) {
    char system[32];
    std::snprintf(system, sizeof(system), "IOS %.1f", items.systemVersion);
    std::string text = "2;;;;;";
    for (const std::string* pItem : {&items.phoneNumber, &items.vendorIdentifier}) {
        text += *pItem;
        text += ';';
    }
    text += system;
    text += ';';
    text += items.internetAddress;
    text += ";;;";
    for (const std::string* pItem :
         {&items.deviceToken, &items.brokerShortName, &items.version, &items.buildTime}) {
        text += *pItem;
        text += ';';
    }
    return text;
}

bool GetMacAddressBytes(uint8_t bytes[6]) {
    struct ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0) return false;
    // Ethernet-type link-level addresses by interface name.
    std::map<std::string, std::array<uint8_t, 6>> found;
    for (struct ifaddrs* p = pList; p != nullptr; p = p->ifa_next) {
        if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_PACKET) continue;
        if ((p->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const auto* pLink = reinterpret_cast<const struct sockaddr_ll*>(p->ifa_addr);
        if (pLink->sll_hatype != ARPHRD_ETHER || pLink->sll_halen != 6) continue;
        std::array<uint8_t, 6> address{};
        std::memcpy(address.data(), pLink->sll_addr, 6);
        found.emplace(p->ifa_name, address);
    }
    freeifaddrs(pList);
    if (found.empty()) return false;
    const auto it = found.count("en0") != 0 ? found.find("en0") : found.begin();
    std::memcpy(bytes, it->second.data(), 6);
    return true;
}

std::string GetMacAddress() {
    uint8_t bytes[6];
    if (!GetMacAddressBytes(bytes)) return std::string();
    char text[16];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5]);
    return text;
}

bool GetBindingMachineId(char* pBuffer, double systemVersion, std::string_view vendorIdentifier) {
    if (systemVersion >= 7.0) {
        const size_t n = std::min<size_t>(vendorIdentifier.size(), 128);
        std::memcpy(pBuffer, vendorIdentifier.data(), n);
        return true;
    }
    uint8_t bytes[6];
    if (!GetMacAddressBytes(bytes)) return false;
    std::snprintf(pBuffer, 129, "%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return true;
}

std::string GetCompileDate(std::string_view dateText) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string_view month = dateText.substr(0, std::min<size_t>(3, dateText.size()));
    int nMonth = 1;
    for (int i = 0; i < 12; ++i) {
        if (month == kMonths[i]) nMonth = i + 1;
    }
    const std::string_view day = dateText.size() > 4 ? dateText.substr(4, 2) : std::string_view();
    int nDay = 0;
    for (char c : day) {
        if (c >= '0' && c <= '9') nDay = nDay * 10 + (c - '0');
    }
    const std::string year(dateText.size() > 7 ? dateText.substr(7, 4) : std::string_view());
    char text[64];
    std::snprintf(text, sizeof(text), "%s%02i%02i", year.c_str(), nMonth, nDay);
    return text;
}

std::string BuildTimeText() { return std::string(__DATE__) + " " + __TIME__; }

std::string KeptVendorIdentifier() {
    const std::optional<std::string> kept =
        platform::ReadWholeFile(platform::Folders::Preferences() + "/vendor-identifier");
    return kept && kept->size() == 36 ? *kept : std::string();
}

std::optional<std::vector<std::string>> NetStateLines(std::string_view rovedXmlGb18030,
                                                      SessionMgrProtocol& bridge) {
    if (rovedXmlGb18030.empty()) return std::nullopt;
    std::string text = platform::Gb18030ToUtf8(rovedXmlGb18030).text;
    // The declared encoding must match the decoded text.
    for (const char* pDeclared : {"gb2312", "GB2312"}) {
        for (size_t at = text.find(pDeclared); at != std::string::npos;
             at = text.find(pDeclared, at + 5)) {
            text.replace(at, 6, "UTF-8");
        }
    }
    core::ConfigXmlDocument document;
    document.Parse(text);

    std::vector<std::string> lines{"当前网络类型 WIFI"};
    struct Session {
        int type;
        const char* nameLabel;
        const char* addressLabel;
    };
    static constexpr Session kSessions[] = {
        {0, "行情服务器名称   ", "行情服务器地址   "},
        {1, "L2行情服务器名称 ", "L2行情服务器地址 "},
        {3, "交易服务器名称   ", "交易服务器地址   "},
        {4, "交易服务器名称   ", "交易服务器地址   "},
    };
    int64_t hosts[4], groups[4];
    for (int i = 0; i < 4; ++i) {
        hosts[i] = bridge.GetCurentConnectID(kSessions[i].type);
        groups[i] = bridge.GetGroupID(kSessions[i].type);
    }
    for (const core::XmlElement& cluster : document.Select("//Cluster")) {
        const int64_t id = cluster.GetAttrbuteIntValue("ID");
        for (int i = 0; i < 4; ++i) {
            if (id != groups[i]) continue;
            for (const core::XmlElement& host : cluster.Select("./Host")) {
                if (host.GetAttrbuteIntValue("ID") != hosts[i]) continue;
                lines.push_back(kSessions[i].nameLabel + host.GetAttributeStringValue("Name"));
                lines.push_back(kSessions[i].addressLabel + host.GetAttributeStringValue("Addr"));
            }
            break;
        }
    }
    if (hosts[2] < 0) {
        lines.push_back(std::string(kSessions[2].nameLabel) + "未连接交易主站");
        lines.push_back(std::string(kSessions[2].addressLabel) + "未连接交易主站");
    }
    return lines;
}

namespace {

// The query runs once on the background queue; its result is read on the
// main thread once the main run loop has taken it.
class QuoteHostAddressSource : public PublicAddressSource,
                               public std::enable_shared_from_this<QuoteHostAddressSource> {
public:
    explicit QuoteHostAddressSource(SessionMgrProtocol* pBridge) : m_pBridge(pBridge) {}

    void Lookup() override {
        if (m_bStarted) return;
        m_bStarted = true;
        std::string host;
        uint16_t port = 0;
        if (m_pBridge != nullptr) {
            const platform::Value where = m_pBridge->GetCurentConnectAddr(0);
            host = where["ip"].StringValue();
            port = uint16_t(where["port"].IntegerValue());
        }
        if (host.empty() || port == 0) {
            m_bDone = true;  // no quote host to ask
            return;
        }
        std::weak_ptr<QuoteHostAddressSource> weak = weak_from_this();
        platform::RunLoop* pMain = &platform::RunLoop::Main();
        platform::BackgroundQueue::Shared().Post([weak, host, port, pMain] {
            std::error_code error;
            const std::string folder =
                std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string() + "/";
            IPV6ADDR address{};
            std::string text;
            if (TcQueryPublicAddress(host.c_str(), port, folder.c_str(), 2, &address)) {
                char buffer[64] = {};
                FormatIPAddress(address, buffer, sizeof(buffer));
                text = buffer;
            }
            pMain->Post([weak, text] {
                if (auto pSource = weak.lock()) {
                    pSource->m_address = text;
                    pSource->m_bDone = true;
                }
            });
        });
    }
    bool Done() const override { return m_bDone; }
    std::string Address() const override { return m_address; }

private:
    SessionMgrProtocol* m_pBridge;
    bool m_bStarted = false;
    bool m_bDone = false;
    std::string m_address;
};

}  // namespace

std::shared_ptr<PublicAddressSource> MakeQuoteHostAddressSource(SessionMgrProtocol* pBridge) {
    return std::make_shared<QuoteHostAddressSource>(pBridge);
}

}  // namespace trade
