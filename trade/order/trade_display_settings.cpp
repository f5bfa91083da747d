#include "trade_display_settings.h"

#include <mutex>
#include <variant>

#include "files/folders.h"
#include "plist/property_list.h"
#include "trade_account_registry.h"

namespace trade {

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

using Config = VovUruroConfig_V2;
using Member = std::variant<int64_t Config::*, bool Config::*, Value Config::*>;

struct Key {
    const char* name;
    Member member;
};

// The file's keys in the order they are read.
const Key kKeys[] = {
    {"TSTSXXFS", &Config::nTSTSXXFS},
    {"IsNeedRiskAlert", &Config::nIsNeedRiskAlert},
    {"nJYXGMM_NumMin", &Config::nJYXGMM_NumMin},
    {"nJYXGMM_NumMax", &Config::nJYXGMM_NumMax},
    {"nJYXGMM_KeyboardType", &Config::nJYXGMM_KeyboardType},
    {"isDisplayYGHK", &Config::isDisplayYGHK},
    {"isDisplayZS", &Config::isDisplayZS},
    {"sendAgreementMQHQ", &Config::sendAgreementMQHQ},
    {"sendAgreementXQHQ", &Config::sendAgreementXQHQ},
    {"isHiddenZJGJ_MM", &Config::isHiddenZJGJ_MM},
    {"isHiddenZJYE", &Config::isHiddenZJYE},
    {"nJZYECX_Num", &Config::nJZYECX_Num},
    {"isQueryCXKQZJ", &Config::isQueryCXKQZJ},
    {"isDisplayDYHYZZZKQZJ", &Config::isDisplayDYHYZZZKQZJ},
    {"arrStockDisplayListView_MQHK", &Config::arrStockDisplayListView_MQHK},
    {"arrStockDisplayListView_MQHQ", &Config::arrStockDisplayListView_MQHQ},
    {"arrStockDisplayListView_XJHK", &Config::arrStockDisplayListView_XJHK},
    {"arrStockDisplayListView_XQHQ", &Config::arrStockDisplayListView_XQHQ},
    {"arrStockDisplayListView_RZMR", &Config::arrStockDisplayListView_RZMR},
    {"arrStockDisplayListView_RZMC", &Config::arrStockDisplayListView_RZMC},
    {"arrStockDisplayListView_DBPMC", &Config::arrStockDisplayListView_DBPMC},
    {"arrStockDisplayListView_DBPMR", &Config::arrStockDisplayListView_DBPMR},
    {"arrStockDisplayListView_GGTCC", &Config::arrStockDisplayListView_GGTCC},
    {"XYJYCCShowData", &Config::XYJYCCShowData},
    {"isHiddenDBPtoRZ", &Config::isHiddenDBPtoRZ},
    {"isNotEnableClickedZDHY_MQHK", &Config::isNotEnableClickedZDHY_MQHK},
    {"dictXTZDSXHKAndZDHY", &Config::dictXTZDSXHKAndZDHY},
    {"isNeedWipeData", &Config::isNeedWipeData},
    {"isSDJYSupportRZ", &Config::isSDJYSupportRZ},
    {"arrDisplayDataXJHK_YH", &Config::arrDisplayDataXJHK_YH},
    {"isShowRZKY", &Config::isShowRZKY},
    {"isHiddenZDHYFZ_MQHK", &Config::isHiddenZDHYFZ_MQHK},
    {"getStrZJDB_KYZJ", &Config::getStrZJDB_KYZJ},
    {"isHiddenKYZJ_ZJGJ", &Config::isHiddenKYZJ_ZJGJ},
    {"getStrXQHQ_YHSLAndKHSL", &Config::getStrXQHQ_YHSLAndKHSL},
    {"strJYXGMM_HintInfo", &Config::strJYXGMM_HintInfo},
    {"isHiddenSDHQ_XQHQ", &Config::isHiddenSDHQ_XQHQ},
    {"isMMDisplay_YZZZ", &Config::isMMDisplay_YZZZ},
    {"isFilterZCZHInfo_DYZYW", &Config::isFilterZCZHInfo_DYZYW},
    {"isDisplayFYH_ZJDB", &Config::isDisplayFYH_ZJDB},
    {"isChangeHintInfo_ZJDB", &Config::isChangeHintInfo_ZJDB},
    {"isGetYHSL_XQHQ", &Config::isGetYHSL_XQHQ},
    {"TRADEBASE_JYWTSLCVTSH", &Config::TRADEBASE_JYWTSLCVTSH},
    {"TRADEBASE_JYWTSLCVTSZ", &Config::TRADEBASE_JYWTSLCVTSZ},
    {"nTSFXXYQS", &Config::nTSFXXYQS},
    {"nCCStockDisplayList", &Config::nCCStockDisplayList},
    {"XYJYCCSwitchNameData", &Config::XYJYCCSwitchNameData},
};

// One column of a position list: its field list and its title.
Value Column(const char* field, const char* title) {
    Dictionary column;
    column.Set(field, Value(title));
    return Value(std::move(column));
}

Value Page(std::initializer_list<Value> columns) { return Value(Array(columns)); }

Value Pages(std::initializer_list<Value> pages) { return Value(Array(pages)); }

Value Texts(std::initializer_list<const char*> texts) {
    Array out;
    for (const char* t : texts) out.emplace_back(t);
    return Value(std::move(out));
}

Value NameCode() { return Column("141/140", "名称/代码"); }

std::mutex g_sharedLock;
std::shared_ptr<const VovUruroConfig_V2> g_shared;

}  // namespace

VovUruroConfig_V2::VovUruroConfig_V2(std::string path) : filePath(std::move(path)) {
    SetDefaults();
    ReadFile();
}

std::shared_ptr<const VovUruroConfig_V2> VovUruroConfig_V2::sharedInstance(uint64_t) {
    std::lock_guard<std::mutex> hold(g_sharedLock);
    if (!g_shared) {
        // An empty broker catalogue reads as broker 0.
        const JYQSInfo* broker = TradeAccountRegistry::Shared().GetCurrentQSInfo();
        const int64_t qsid = broker != nullptr ? int64_t(broker->qsid) : 0;
        g_shared = std::make_shared<const VovUruroConfig_V2>(PathForBroker(qsid));
    }
    return g_shared;
}

std::string VovUruroConfig_V2::PathForBroker(int64_t qsid) {
    // The broker id is written as a signed 32-bit decimal, as the folders of
    // the configuration pack are named.
    return platform::Folders::Caches() + "/home/jycfg/jycfg" + std::to_string(int32_t(qsid)) +
           "/VovUruroConfig_V2.plist";
}

void VovUruroConfig_V2::ResetSharedForTesting() {
    std::lock_guard<std::mutex> hold(g_sharedLock);
    g_shared.reset();
}

void VovUruroConfig_V2::SetDefaults() {
    arrStockDisplayListView_MQHK = Pages({
        Page({NameCode(), Column("204/230", "盈亏/比例"), Column("200/201", "持仓/可卖"),
              Column("205", "市值")}),
        Page({NameCode(), Column("5539", "未还金额"), Column("5555", "未还利息"),
              Column("5554", "未还费用")}),
    });
    arrStockDisplayListView_MQHQ = Pages({
        Page({NameCode(), Column("5551", "合约开仓数量"), Column("5538", "未还数量"),
              Column("5541", "合约状态")}),
    });
    arrStockDisplayListView_XJHK = Pages({
        Page({NameCode(), Column("5539", "未还金额"), Column("5556", "未还利息"),
              Column("5554", "未还费用")}),
    });
    arrStockDisplayListView_XQHQ = Pages({
        Page({NameCode(), Column("204/230", "盈亏/比例"), Column("200/201", "持仓/可卖"),
              Column("949/202", "现价/成本")}),
        Page({NameCode(), Column("5551", "合约开仓数量"), Column("5538", "未还数量"),
              Column("5541", "合约状态")}),
    });
    arrStockDisplayListView_RZMR = Pages({
        Page({NameCode(), Column("546", "保证金比例"), Column("5550", "融券状态")}),
    });
    arrStockDisplayListView_RZMC = Pages({
        Page({NameCode(), Column("201", "可融券数量"), Column("546", "保证金比例"),
              Column("10045", "融券状态")}),
    });
    arrStockDisplayListView_DBPMC = Pages({
        Page({NameCode(), Column("200/201", "持仓/可卖"), Column("204/230", "盈亏/比例"),
              Column("205/949", "市值/当前价")}),
    });
    arrStockDisplayListView_DBPMR = Pages({
        Page({NameCode(), Column("101", "交易所"), Column("1187", "股票折算率")}),
    });
    arrStockDisplayListView_GGTCC = Pages({
        Page({NameCode(), Column("204", "盈亏(人民币)"), Column("521/201", "持仓/可卖"),
              Column("5764/5895", "最新价/成本价")}),
    });

    Dictionary functions;
    functions.Set("MQHK", Texts({"1114", "3246"}));
    functions.Set("XQHQ", Texts({"1114", "3238"}));
    functions.Set("MQHQ", Texts({"3234"}));
    functions.Set("XJHK", Texts({"3246"}));
    functions.Set("RZMC", Texts({"3232", ""}));
    functions.Set("RZMR", Texts({"1000"}));
    functions.Set("DBPMC", Texts({"1114"}));
    functions.Set("DBPMR", Texts({"1001"}));
    XYJYCCShowData = Value(std::move(functions));

    Dictionary names;
    names.Set("MQHK", Texts({"持仓", "融资负债"}));
    names.Set("XQHQ", Texts({"持仓", "融券负债"}));
    names.Set("MQHQ", Texts({"融券负债"}));
    names.Set("XJHK", Texts({"融资负债"}));
    names.Set("RZMC", Texts({"负债"}));
    names.Set("RZMR", Texts({"融资标的"}));
    names.Set("DBPMC", Texts({"持仓"}));
    names.Set("DBPMR", Texts({"担保品查询"}));
    XYJYCCSwitchNameData = Value(std::move(names));

    Dictionary repay;
    for (const char* key : {"MQHK", "XQHQ", "MQHQ", "XJHK"}) repay.Set(key, Value(true));
    dictXTZDSXHKAndZDHY = Value(std::move(repay));

    arrDisplayDataXJHK_YH = Texts({"5539", "5554", "5555"});
}

void VovUruroConfig_V2::ReadFile() {
    const std::optional<Value> file = platform::ReadPropertyListFile(filePath);
    if (!file || !file->IsDictionary()) return;
    const Dictionary& dict = file->Dict();
    for (const Key& key : kKeys) {
        const Value* stored = dict.Find(key.name);
        if (stored == nullptr) continue;
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, int64_t>)
                    this->*member = int64_t(stored->IntValue());
                else if constexpr (std::is_same_v<T, bool>)
                    this->*member = stored->BoolValue();
                else
                    this->*member = *stored;
            },
            key.member);
    }
}

}  // namespace trade
