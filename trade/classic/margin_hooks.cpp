#include "margin_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace trade {

namespace {

bool OneOf(int32_t value, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

struct MenuEntry {
    int32_t id;
    const char* title;
    int32_t function;
};

// The credit menu: title and function number of each id.
constexpr MenuEntry kMenu[] = {
    {8120, "股份查询", 502},       {8121, "资金查询", 504},      {8122, "标的证券查询", 624},
    {8124, "利息费用查询", 628},   {8128, "融资合约查询", 636},  {8129, "融券合约查询", 638},
    {8144, "融资买入", 0},         {8145, "融券卖出", 0},        {8146, "买券还券", 0},
    {8147, "现券还券", 0},         {8148, "现金还款", 0},        {8149, "卖券还款", 0},
    {8151, "当日委托", 508},       {8152, "当日成交", 510},      {8153, "历史委托", 522},
    {8154, "资金流水", 514},       {8155, "股份汇总", 570},      {8156, "成交汇总", 574},
    {8158, "非交易划转查询", 626}, {8159, "融资余额查询", 3258}, {8160, "融券余额查询", 3256},
    {8161, "综合信息查询", 3218},  {8164, "股东列表", 0},        {8180, "历史成交", 524},
};

const MenuEntry* FindMenu(int32_t id) {
    for (const MenuEntry& entry : kMenu)
        if (entry.id == id) return &entry;
    return nullptr;
}

template <size_t N, typename T>
T AtOr(const T (&table)[N], int32_t i, T fallback) {
    return i >= 0 && size_t(i) < N ? table[i] : fallback;
}

}  // namespace

int32_t zsrzrq::ZSRZRQ_0026(int32_t b) const {
    return b == 32 || m_tradeccf.m_brzmrptcx ? 600 : 624;
}

int32_t zsrzrq::ZSRZRQ_0027(int32_t b) const {
    if (b == 32 || m_tradeccf.m_brqmcptcx) return 602;
    return OneOf(b, {1, 4, 18, 27}) ? 624 : 622;
}

int32_t zsrzrq::ZSRZRQ_0028(int32_t b) const {
    return b == 32 || m_tradeccf.m_bmqhkptcx ? 604 : 502;
}

int32_t zsrzrq::ZSRZRQ_0029(int32_t b) const {
    if (b == 32 || m_tradeccf.m_bmqhqptcx) return 606;
    return b == 28 ? 622 : 630;
}

int32_t zsrzrq::ZSRZRQ_0030(int32_t b) const {
    if (b == 32 || m_tradeccf.m_bxqhqptcx) return 610;
    if (OneOf(b, {4, 18, 20, 27, 45})) return 630;
    if (b == 16) return 502;
    if (b == 28) return 622;
    return -1;
}

int32_t zsrzrq::ZSRZRQ_0031(int32_t b) const {
    if (b == 1 || b == 49) return -1;
    if (b == 51 || m_tradeccf.m_bhsmode) return -1;
    if (b == 32 || m_tradeccf.m_bdbphzptcx) return 614;
    if (OneOf(b, {7, 21, 24, 45})) return 502;
    return 622;
}

int32_t zsrzrq::ZSRZRQ_0032(int32_t b) const { return b == 20 ? 630 : 622; }

int32_t zsrzrq::ZSRZRQ_0035(int32_t b) const {
    if (m_tradeccf.m_bxjhkptcx) return 608;
    return b == 18 || b == 27 ? 630 : -1;
}

int32_t zsrzrq::ZSRZRQ_0019(int32_t a, int32_t b) const {
    if (a == 2) return b == 16 ? 74 : 0;
    return a == 1 ? 70 : 69;
}

std::string zsrzrq::ZSRZRQ_0041(std::string_view rate, int32_t b) const {
    if (b != 32) return "";
    const std::string text(rate);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f%%  /年",
                  double(std::strtof(text.c_str(), nullptr)) * 100);
    return buffer;
}

int32_t zsrzrq::ZSRZRQ_0042(int32_t b) const {
    return (m_tradeccf.m_brqmcnosjwt ? 5 : 6) + (b == 32 ? 1 : 0);
}

bool zsrzrq::ZSRZRQ_0048(int32_t b) const { return OneOf(b, {15, 26, 27, 32, 49}); }

bool zsrzrq::ZSRZRQ_0073(int32_t b) const {
    return m_tradeccf.m_bhsmode || OneOf(b, {1, 16, 49, 50, 114});
}

std::string zsrzrq::ZSRZRQ_0080(int32_t b) const {
    const std::string tail = "(如果股东代码错误,请选择正确的股东.)\r\r";
    if (b != 16) return tail;
    return "    "
           "温馨提示：如果您输入的普通账号、普通股东和普通席位错误，将会造成您划转的证券不能及时到"
           "账，因此在使用该功能时请您务必和您账户所在的营业部服务人员确认划转的普通账号、普通股东"
           "和普通席位是否正确。\r\r" +
           tail;
}

std::string zsrzrq::ZSRZRQ_0012(int32_t m) const {
    const MenuEntry* entry = FindMenu(m);
    return entry != nullptr ? entry->title : "查询";
}

bool zsrzrq::ZSRZRQ_0013(int32_t m) const { return OneOf(m, {8128, 8129, 8153, 8154, 8158, 8180}); }

bool zsrzrq::ZSRZRQ_0017(int32_t m) const {
    if (!m_bxyjyflag) return false;
    return OneOf(m, {8120, 8121, 8122, 8124, 8128, 8129, 8158, 8180}) || (m >= 8151 && m <= 8156) ||
           (m >= 8158 && m <= 8161);
}

int32_t zsrzrq::ZSRZRQ_0018(int32_t m) const {
    const MenuEntry* entry = FindMenu(m);
    return entry != nullptr ? entry->function : 0;
}

int32_t zsrzrq::ZSRZRQ_0036(int32_t m) const {
    switch (m) {
        case 8144:
            return 69;
        case 8145:
            return 70;
        case 8146:
            return 71;
        case 8147:
            return 73;
        case 8148:
            return 75;
        case 8149:
            return 76;
        case 8150:
            return 74;
        case 8165:
            return 72;
        case 8166:
            return 22;
        case 8167:
            return 15;
        case 8168:
            return 16;
        default:
            return 69;
    }
}

bool zsrzrq::ZSRZRQ_0056(int32_t m) const { return OneOf(m, {8144, 8145, 8146, 8147, 8149}); }

int32_t zsrzrq::ZSRZRQ_0025(int32_t i) const {
    static constexpr int32_t kIds[] = {8144, 8145, 8146, 8147, 8148, 8149, 8150, 8143};
    return AtOr(kIds, i, int32_t(-1));
}

int32_t zsrzrq::ZSRZRQ_0008(int32_t i) const {
    static constexpr int32_t kIds[] = {8158, 8159, 8160, 8122, 8161, 8124, 8128, 8129};
    return AtOr(kIds, i, int32_t(-1));
}

std::string zsrzrq::ZSRZRQ_0021(int32_t i) const {
    static constexpr const char* kTitles[] = {"融资标的", "融券标的", "担保品标的"};
    return AtOr(kTitles, i, "");
}

std::string zsrzrq::ZSRZRQ_0034(int32_t i) const {
    static constexpr const char* kTitles[] = {"  划入信用账户", "  划出信用账户"};
    return AtOr(kTitles, i, "");
}

std::vector<std::string> zsrzrq::ZSRZRQ_0002() const {
    return {"非交易划转", "融资余额", "融券余额", "标的证券",
            "综合信息",   "利息费用", "融资合约", "融券合约"};
}

std::vector<std::string> zsrzrq::ZSRZRQ_0003() const {
    return {"融资买入", "融券卖出",     "买券还券", "现券还券", "卖券还款",
            "直接还款", "担保证券提交", "撤单",     "查询"};
}

std::vector<std::vector<std::string>> zsrzrq::ZSRZRQ_0024() const {
    std::vector<std::vector<std::string>> lists(8);
    lists.push_back(ZSRZRQ_0002());
    return lists;
}

std::string zsrzrq::ZSRZRQ_0081() const {
    return "操作类别: %@信用账户\r股票代码: %@\r股票名称: %@\r划转数量: %@%@\r信用股东代码: "
           "%@\r普通股东代码: %@\r普通账号: %@\r\r\r%@%@\r\r\r\r";
}

bool zsrzrq::ZSRZRQ_0067(std::string_view seat) const {
    const std::string needle = "," + std::string(seat) + ",";
    return m_tradeccf.m_alldfxw.find(needle) != std::string::npos;
}

std::string FillRequestTemplate(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char kind = pattern[i + 1];
            if (kind == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (kind == 'i' || kind == '@') {
                if (next < values.size()) out += values[next];
                ++next;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace trade
