#include "device_info.h"

#include <arpa/inet.h>

#include <mutex>
#include <sstream>

#include "atomic_file.h"

namespace platform {

namespace {

struct Facts {
    std::mutex lock;
    std::string systemVersion = "9.3";
    std::string platformName = "iphone";
};

Facts& State() {
    static Facts* s_pFacts = new Facts();
    return *s_pFacts;
}

bool IsAddress(const std::string& text) {
    unsigned char buffer[sizeof(struct in6_addr)];
    if (inet_pton(AF_INET, text.c_str(), buffer) == 1) return true;
    const std::string bare = text.substr(0, text.find('%'));
    return inet_pton(AF_INET6, bare.c_str(), buffer) == 1;
}

}  // namespace

std::string SystemVersion() {
    std::lock_guard<std::mutex> guard(State().lock);
    return State().systemVersion;
}

void SetSystemVersion(const std::string& version) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().systemVersion = version;
}

std::string PlatformName() {
    std::lock_guard<std::mutex> guard(State().lock);
    return State().platformName;
}

void SetPlatformName(const std::string& name) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().platformName = name;
}

std::vector<std::string> NameServers(const std::string& resolvConf) {
    std::vector<std::string> servers;
    const std::optional<std::string> content = ReadWholeFile(resolvConf);
    if (!content) return servers;
    std::istringstream lines(*content);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword, address;
        if (!(words >> keyword) || keyword != "nameserver" || !(words >> address)) continue;
        if (IsAddress(address)) servers.push_back(address);
    }
    return servers;
}

}  // namespace platform
