// The chat's contact chain on any answers: after a login that succeeds the
// first byte picks the chain (the department tree, or the client's two
// teams), and the rest, split at lines "@@", gives the datasets that answer
// its requests in turn. Whatever the answers, the chain sends at most one
// request at a time and keeps no empty group record.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chat_home.h"
#include "fake_session_mgr.h"
#include "kw_config.h"
#include "kw_login_server_zs.h"

namespace {

// A login answer (struct 101) for the chat ID "kw_1".
constexpr char kLoginAnswer[] =
    "IX,SPEC=1570,STRUCT=101\r\n0||1|||\r\n"
    "120,F120,F120,10,2,0,0,0|5136,F5136,F5136,10,2,0,0,0|\r\nkw_1|D7|\r\n";

platform::Dictionary Answer(std::string keyData) {
    return platform::Dictionary{{"ERR_CODE", platform::Value(0)},
                                {"ERR_INFO", platform::Value("")},
                                {"KEY_DATA", platform::Value(std::move(keyData))}};
}

std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    constexpr std::string_view kSeparator = "\n@@\n";
    for (size_t at = 0;;) {
        const size_t next = text.find(kSeparator, at);
        parts.emplace_back(text.substr(at, next == std::string_view::npos ? next : next - at));
        if (next == std::string_view::npos) break;
        at = next + kSeparator.size();
    }
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chatfuzz::Home();
    if (size < 1) return 0;
    chat::KwSharePublicData::shareDataModle() = chat::KwSharePublicData();
    const bool teams = (data[0] & 1) != 0;
    FakeSessionMgr bridge;
    auto login = std::make_shared<chat::KwLoginServerZS>();
    login->zavid = "zav-1";
    login->b_isLogin = teams;
    login->setSessionMgr(&bridge);
    if (bridge.Pending().size() != 1 || !bridge.Answer(bridge.Pending()[0], Answer(kLoginAnswer)))
        __builtin_trap();
    if (!teams) login->getDepartmendList();

    const std::vector<std::string> answers =
        Split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    for (const std::string& keyData : answers) {
        const std::vector<uint32_t> pending = bridge.Pending();
        if (pending.empty()) break;
        if (pending.size() != 1) __builtin_trap();
        bridge.Answer(pending[0], Answer(keyData));
    }
    for (const auto& group : login->groups())
        if (!group) __builtin_trap();
    return 0;
}
