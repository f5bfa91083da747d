// The trade core's files: the trade settings, the market class table, the
// broker catalogue and the login history.
#include <fstream>
#include <sstream>

#include "config_xml.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "plist/property_list.h"
#include "trade_account_registry.h"

namespace trade {
namespace {

constexpr char kCoreSettingsFile[] = "home/jycfg/ZavJyCoreV2.plist";
constexpr char kCoreMarketFile[] = "home/jycfg/scinfo2.ini";
constexpr char kCoreBrokerFile[] = "home/jycfg/eTrade.xml";
constexpr char kCoreHistoryFile[] = "home/user/tradehisacc.plist";

std::optional<std::string> ReadCoreFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string CoreAttr(const core::XmlElement& e, const char* name) {
    return e.GetAttributeStringValueExact(name);
}

std::vector<std::string> SplitHostTypes(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(',', start);
        out.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

void TradeAccountRegistry::LoadSettings() { LoadSettingsFile(core::CachesPath(kCoreSettingsFile)); }

void TradeAccountRegistry::LoadSettingsFile(const std::string& path) {
    std::optional<platform::Value> list = platform::ReadPropertyListFile(path);
    if (!list || list->GetType() != platform::Value::Type::kDictionary) return;
    const platform::Dictionary& d = list->Dict();
    if (const auto* v = d.Find("jyFxcpFlag")) jyFxcpFlag = uint64_t(v->IntegerValue());
    if (const auto* v = d.Find("jyHostType")) jyHostType = uint64_t(v->IntegerValue());
    if (const auto* v = d.Find("isHideLoginZHLB")) isHideLoginZHLB = v->BoolValue();
    if (const auto* v = d.Find("isDBPSearchShowALL")) isDBPSearchShowALL = v->BoolValue();
    if (const auto* v = d.Find("isDYHzzcx")) isDYHzzcx = v->BoolValue();
}

bool TradeAccountRegistry::LoadSCinfo() {
    const std::string path = core::CachesPath(kCoreMarketFile);
    std::optional<std::string> text = ReadCoreFile(path);
    if (text && LoadSCinfoText(*text)) return true;
    platform::SystemLogf("trade: %s is %s; no market class table", path.c_str(),
                         text ? "not a market class table" : "missing");
    return false;
}

bool TradeAccountRegistry::LoadSCinfoText(std::string_view gb18030) {
    std::optional<std::vector<ScStrucInfo>> rows = ParseMarketClassText(gb18030);
    if (!rows) return false;
    m_scinfos = std::move(*rows);
    return true;
}

int32_t TradeAccountRegistry::GetNowSC(std::string_view code, int32_t setcode) const {
    return FindMarketClass(m_scinfos, code, setcode);
}

const ScStrucInfo* TradeAccountRegistry::GetScStructInfo(std::string_view code,
                                                         int32_t setcode) const {
    int32_t index = GetNowSC(code, setcode);
    return index < 0 ? nullptr : &m_scinfos[size_t(index)];
}

bool TradeAccountRegistry::LoadTradeXML() {
    const std::string path = core::CachesPath(kCoreBrokerFile);
    std::optional<std::string> text = ReadCoreFile(path);
    if (text && LoadTradeXMLText(*text)) return true;
    platform::SystemLogf("trade: %s is %s; no broker catalogue", path.c_str(),
                         text ? "not XML or lists no broker" : "missing");
    return false;
}

bool TradeAccountRegistry::LoadTradeXMLText(std::string_view utf8) {
    core::ConfigXmlDocument doc;
    if (!doc.Parse(utf8)) return false;
    std::vector<core::XmlElement> items = doc.Select("//Classification/ITEM");
    if (items.empty()) return false;
    std::vector<JYQSInfo> brokers;
    for (const core::XmlElement& item : items) {
        JYQSInfo b;
        b.qstag = CoreAttr(item, "QsTag");
        b.classificationname = CoreAttr(item, "ClassificationName");
        b.qsid = uint64_t(core::LeadingInt32(CoreAttr(item, "QsId")));
        b.qsjc = CoreAttr(item, "QsJc");
        b.qsbs = CoreAttr(item, "QsBs");
        b.ptjysite = CoreAttr(item, "PtjySite");
        b.xyjysite = CoreAttr(item, "XyjySite");
        b.ggjysite = CoreAttr(item, "GgjySite");
        b.qhjysite = CoreAttr(item, "QhjySite");
        b.qqjysite = CoreAttr(item, "QqjySite");
        for (const core::XmlElement& m : item.Select("./LoginMode/ITEM")) {
            auto mode = std::make_shared<JYQSLoginMode>();
            mode->accounttype = uint64_t(core::LeadingInt32(CoreAttr(m, "AccountType")));
            mode->prompt = CoreAttr(m, "Prompt");
            mode->hosttypes = SplitHostTypes(CoreAttr(m, "HostType"));
            b.jsqsloginmodes.push_back(std::move(mode));
        }
        for (const core::XmlElement& br : item.Select("./Branch/ITEM")) {
            auto branch = std::make_shared<JYQSBranch>();
            branch->hosttype = uint64_t(core::LeadingInt32(CoreAttr(br, "HostType")));
            branch->branchid = CoreAttr(br, "ID");
            branch->name = CoreAttr(br, "Name");
            b.jsqsbranchs.push_back(std::move(branch));
        }
        brokers.push_back(std::move(b));
    }
    m_brokers = std::move(brokers);
    return true;
}

const JYQSInfo* TradeAccountRegistry::GetCurrentQSInfo() const {
    return m_brokers.empty() ? nullptr : &m_brokers.front();
}

const JYQSInfo* TradeAccountRegistry::GetQSInfo(uint64_t qsid) const {
    for (const JYQSInfo& b : m_brokers)
        if (b.qsid == qsid) return &b;
    return nullptr;
}

// ---- Login history ----------------------------------------------------------
// Entries hold who logged in and where, never a password.

void TradeAccountRegistry::LoadHistAccountInfo() {
    LoadHistAccountInfoFile(core::CachesPath(kCoreHistoryFile));
}

void TradeAccountRegistry::LoadHistAccountInfoFile(const std::string& path) {
    m_historyPath = path;
    std::optional<platform::Value> list = platform::ReadPropertyListFile(path);
    if (list && list->GetType() == platform::Value::Type::kDictionary)
        m_history = list->Dict();
    else
        m_history.reset();
}

bool TradeAccountRegistry::WriteHistory() {
    if (m_historyPath.empty()) m_historyPath = core::CachesPath(kCoreHistoryFile);
    // Trade accounts and branches: the owner's alone.
    return platform::WritePrivatePropertyListFile(
        m_historyPath, platform::Value(m_history.value_or(platform::Dictionary())));
}

void TradeAccountRegistry::AddHistAccountInfo(const ZavDI50ClientInfo& info) {
    if (info.inputsave.account.empty() || info.khh.branchId.empty()) return;
    const std::string qsid = std::to_string(info.qsid);
    const std::string type = std::to_string(info.inputsave.accoutType);
    const std::string host = std::to_string(info.inputsave.hostType);
    platform::Dictionary entry{{"qsid", qsid},
                               {"account", info.inputsave.account},
                               {"accouttype", type},
                               {"hosttype", host},
                               {"virtualbranchid", info.inputsave.virtualbranchId},
                               {"khh", info.khh.account}};
    if (!m_history) m_history = platform::Dictionary();
    platform::Array list;
    if (const platform::Value* old = m_history->Find(host)) list = old->Elements();
    for (size_t i = 0; i < list.size(); ++i) {
        const platform::Value& e = list[i];
        if (e["qsid"].IntegerValue() == int64_t(info.qsid) &&
            e["account"].StringValue() == info.inputsave.account &&
            e["accouttype"].IntegerValue() == info.inputsave.accoutType &&
            e["hosttype"].IntegerValue() == info.inputsave.hostType) {
            list.erase(list.begin() + long(i));
            break;
        }
    }
    list.insert(list.begin(), platform::Value(std::move(entry)));
    m_history->Set(host, platform::Value(std::move(list)));
    WriteHistory();
}

bool TradeAccountRegistry::DelHistAccountInfo(uint64_t qsid, const std::string& account,
                                              int32_t hostType, int32_t accountType,
                                              const std::string& branchId) {
    if (!m_history) return false;
    const std::string host = std::to_string(hostType);
    const platform::Value* old = m_history->Find(host);
    if (old == nullptr || old->Count() == 0) return false;
    platform::Array list = old->Elements();
    for (size_t i = 0; i < list.size(); ++i) {
        const platform::Value& e = list[i];
        if (e["qsid"].IntegerValue() == int64_t(qsid) && e["account"].StringValue() == account &&
            e["accouttype"].IntegerValue() == accountType &&
            e["virtualbranchid"].StringValue() == branchId) {
            // The entry leaves memory only when the file no longer holds it either:
            // otherwise the list would show it gone until the next start brought it back.
            platform::Value kept = *old;
            list.erase(list.begin() + long(i));
            m_history->Set(host, platform::Value(std::move(list)));
            if (WriteHistory()) return true;
            m_history->Set(host, std::move(kept));
            return false;
        }
    }
    return false;
}

void TradeAccountRegistry::DelAllHistAccountInfo() {
    m_history = platform::Dictionary();
    WriteHistory();
}

}  // namespace trade
