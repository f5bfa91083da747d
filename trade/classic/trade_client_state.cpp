#include "trade_client_state.h"

#include <algorithm>
#include <array>

#include "clock/clock.h"
#include "config_xml.h"

namespace trade {
namespace {

// Codes that the prefix rules would place in the wrong market.
constexpr std::array<std::string_view, 11> kShanghaiCodes = {"000696", "000896", "009704", "009905",
                                                             "009908", "100009", "100087", "100220",
                                                             "100016", "100177", "100716"};
constexpr std::array<std::string_view, 14> kShenzhenCodes = {
    "100115", "126301", "100203", "100210", "100213", "100214", "100215",
    "100301", "100303", "111016", "111015", "111017", "111018", "111019"};
constexpr std::array<std::string_view, 21> kShanghaiPrefixes = {
    "100", "009", "010", "120", "01",  "02",  "500", "600", "900", "201", "129",
    "181", "737", "747", "799", "704", "733", "816", "830", "11",  "19"};
constexpr std::array<std::string_view, 10> kShenzhenPrefixes = {"184", "188", "200", "00",  "101",
                                                                "125", "080", "131", "160", "161"};

template <size_t N>
bool IsOneOf(std::string_view code, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

template <size_t N>
bool StartsWithOneOf(std::string_view code, const std::array<std::string_view, N>& list) {
    return std::any_of(list.begin(), list.end(),
                       [&](std::string_view prefix) { return code.starts_with(prefix); });
}

int64_t NowSeconds() { return int64_t(clib::ClockWallSeconds()); }

}  // namespace

ClientInfo::ClientInfo() {
    m_nlastjyopertime = NowSeconds();
    InitDynaCfg();
}

void ClientInfo::initcache() { caches.initWithtoken(std::to_string(m_nQsbs) + m_zjzh); }

std::string ClientInfo::GetZjzh() const {
    if (m_nRealZjzhNum < 1) return m_zjzh;
    // The index may point past a list rebuilt by a later login: the login
    // account is the answer then.
    if (!m_realzjzh || m_nrealIndex < 0 || size_t(m_nrealIndex) >= m_realzjzh->size())
        return m_zjzh;
    return (*m_realzjzh)[size_t(m_nrealIndex)];
}

int32_t ClientInfo::GetZjzhType() const {
    if (m_nRealZjzhNum < 1) return 0;
    if (!m_realzjzhType || m_nrealIndex < 0 || size_t(m_nrealIndex) >= m_realzjzhType->size())
        return 0;
    return core::LeadingInt32((*m_realzjzhType)[size_t(m_nrealIndex)]);
}

std::string ClientInfo::GetRealZjzh() const {
    if (m_nRealZjzhNum < 1 || !m_realzjzh || !m_realzjzhType) return m_zjzh;
    const size_t count =
        std::min({size_t(m_nRealZjzhNum), m_realzjzh->size(), m_realzjzhType->size()});
    for (size_t i = 0; i < count; ++i)
        if (core::LeadingInt32((*m_realzjzhType)[i]) == 0) return (*m_realzjzh)[i];
    return m_zjzh;
}

int32_t ClientInfo::GetNowSC(std::string_view code, int32_t setcode) const {
    if (!scinfos.m_bHasSCStruc) return -1;
    return FindMarketClass(scinfos.m_scinfos, code, setcode);
}

const ScStrucInfo* ClientInfo::GetScStructInfo(std::string_view code, int32_t setcode) const {
    const int32_t index = GetNowSC(code, setcode);
    if (index < 0 || !scinfos.m_bHasSCStruc || size_t(index) >= scinfos.m_scinfos.size())
        return nullptr;
    return &scinfos.m_scinfos[size_t(index)];
}

int32_t ClientInfo::GetDomainFromCode(std::string_view code, int32_t setcode) const {
    if (const ScStrucInfo* record = GetScStructInfo(code, setcode)) return record->setcode;
    if (IsOneOf(code, kShanghaiCodes)) return 1;
    if (IsOneOf(code, kShenzhenCodes)) return 0;
    if (StartsWithOneOf(code, kShanghaiPrefixes)) return 1;
    if (StartsWithOneOf(code, kShenzhenPrefixes)) return 0;
    if (code.starts_with("42")) return 0;
    if (code.empty()) return 1;
    switch (code[0]) {
        case '0':
        case '1':
            return 2;
        case '2':
            return 1;
        case '3':
        case '4':
            return 0;
        default:
            return 1;
    }
}

int16_t ClientInfo::GetScNoZS_FromCode(std::string_view code, int32_t setcode) const {
    if (const ScStrucInfo* record = GetScStructInfo(code, setcode)) return int16_t(record->nzhlb);
    const char first = code.empty() ? '\0' : code[0];
    switch (GetDomainFromCode(code, setcode)) {
        case 1:
            return first == '9' ? 3 : 1;
        case 0:
            if (first == '2') return 2;
            if (first == '4') {
                const char second = code.size() > 1 ? code[1] : '\0';
                return second == '2' ? 13 : second == '1' ? 14 : 12;
            }
            return 0;
        default:
            return -1;
    }
}

std::optional<GdmxInfo> ClientInfo::AutoChangeGddm(const GdmxInfo* current, std::string_view code,
                                                   bool xyflag, int32_t setcode) const {
    const int16_t category = GetScNoZS_FromCode(code, setcode);
    if (category == -1)
        return current != nullptr ? std::optional<GdmxInfo>(*current) : std::nullopt;
    if (current != nullptr && current->wttype == category && current->bxyjygd == (xyflag ? 1 : 0))
        return *current;
    // Broker 4 keeps its credit orders on the ordinary main accounts.
    const bool credit = xyflag && m_nQsbs != 4;
    int32_t slot = category;
    if (category == 4) slot = 0;
    if (category == 5) slot = 1;
    const MainGd* main = gdinfos.MainSlot(slot, credit);
    if (main == nullptr || main->flag != 1) return std::nullopt;
    return main->account;
}

int32_t ClientInfo::GetBzFromZhlb(int32_t zhlb) { return zhlb == 1 ? 1 : 2; }

std::string ClientInfo::GetBzStr(int32_t bz) {
    if (bz == 2) return "港币";
    if (bz == 1) return "美元";
    return "人民币";
}

void ClientInfo::jyhasoper() {
    if (!m_blocking) m_nlastjyopertime = NowSeconds();
}

bool ClientInfo::IsJyAutoLock() const {
    if (m_blocking) return true;
    return NowSeconds() - m_nlastjyopertime > int64_t(m_nlockscreenspan) * 60;
}

}  // namespace trade
