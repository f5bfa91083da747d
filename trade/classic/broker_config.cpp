#include "broker_config.h"

#include <cctype>

#include "config_xml.h"
#include "log/system_log.h"
#include "pack_paths.h"

namespace trade {
namespace {

constexpr char kBrokerFile[] = "home/jycfg/eTrade.xml";

// The site attributes of a broker with the classic host type and name of the
// site list entry each one makes.
struct SiteAttribute {
    const char* attribute;
    int32_t hosttype;
    const char* name;
};
constexpr SiteAttribute kSites[] = {
    {"PtjySite", 0, "普通交易"}, {"XyjySite", 1, "融资融券"}, {"GGjySite", 2, "港股交易"},
    {"QHjySite", 3, "期货交易"}, {"OTCjySite", 4, "OTC"},
};

// Attribute names of the broker list are matched case and all: the classic
// and the trade core's spellings of a site differ only in case.
std::string Text(const core::XmlElement& e, const char* name) {
    return e.GetAttributeStringValueExact(name);
}
int32_t Int(const core::XmlElement& e, const char* name) {
    return core::LeadingInt32(e.GetAttributeStringValueExact(name));
}
bool Flag(const core::XmlElement& e, const char* name) {
    std::string text = e.GetAttributeStringValueExact(name);
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text == "YES" || text == "1";
}

Yybs ReadBranch(const core::XmlElement& item) {
    Yybs branch;
    branch.autofill = Int(item, "AutoFill");
    branch.noprefix = Int(item, "NoPrefix");
    branch.hosttype = Int(item, "HostType");
    branch.yybid = Text(item, "ID");
    branch.yybname = Text(item, "Name");
    branch.yybprefix = Text(item, "Prefix");
    return branch;
}

Misc ReadMisc(const core::XmlElement& option) {
    Misc misc;
    misc.swapcombo = Int(option, "SwapCombo");
    misc.coloryzm = Int(option, "ColorYzm");
    misc.zjzhmaxlen = Int(option, "ZJZHMaxLen");
    misc.mustdigitpwd = Int(option, "MustDigitPwd");
    misc.mustaccountlen = Int(option, "MustAccountLen");
    misc.maxaccountlen = Int(option, "MaxAccountLen");
    misc.aqfscombo = Int(option, "AqfsCombo");
    misc.hascxmode = Int(option, "HasCxMode");
    misc.nyybweight = Int(option, "YybWeight");
    misc.vipxmb = Int(option, "VipXMB");
    misc.bsupportlimitmode = Flag(option, "SUPPORTLIMITMOD");
    misc.urlapplyAuthpass = Text(option, "UrlApplyAuthPass");
    misc.urlmodifyAuthpass = Text(option, "UrlModifyAuthPass");
    return misc;
}

Vyyb ReadBranchMap(const core::XmlElement& map) {
    Vyyb vyyb;
    vyyb.maxaccountlen = Int(map, "MAXACCOUNTLEN");
    vyyb.mustaccountlen = Int(map, "MUSTACCOUNTLEN");
    vyyb.headlen = Int(map, "HEADLEN");
    std::vector<core::XmlElement> items = map.Select("./yybs/ITEM");
    if (!items.empty()) {
        vyyb.yybrange.emplace();
        for (const core::XmlElement& item : items)
            vyyb.yybrange->push_back(ParseBranchRanges(Int(item, "ID"), Text(item, "Prefix")));
    }
    return vyyb;
}

LoginSet ReadLoginSet(const core::XmlElement& set) {
    LoginSet login;
    login.buse = Int(set, "buse");
    login.pwdmaxlength = Int(set, "PwdMaxLength");
    login.pwdtype = Int(set, "pwdType");
    login.authmaxlength = Int(set, "AuthMaxLength");
    login.authtype = Int(set, "AuthType");
    login.maxzhlen = Int(set, "MAXZHLEN");
    return login;
}

JyConfig ReadBroker(const core::XmlElement& item) {
    JyConfig config;
    config.qsmc = Text(item, "QsTag");
    config.classfication = Text(item, "ClassificationName");
    config.qsid = Int(item, "QsId");
    config.nmusttxmm = Int(item, "MustTXMM");
    config.nmustdtkl = Int(item, "MustDTKL");
    config.nmaxzjzhlen = Int(item, "ZJZHMaxLen");
    config.qsjc = Text(item, "QsJc");

    for (const SiteAttribute& site : kSites) {
        std::string id = Text(item, site.attribute);
        if (id.empty()) continue;
        Yybs entry;
        entry.hosttype = site.hosttype;
        entry.yybname = site.name;
        entry.yybid = std::move(id);
        config.yybs1.push_back(std::move(entry));
    }

    std::vector<core::XmlElement> modes = item.Select("./LoginMode/ITEM");
    if (!modes.empty()) {
        config.loginmode.emplace();
        for (const core::XmlElement& mode : modes) {
            LoginMode login;
            login.zhlx = Int(mode, "AccountType");
            // A list of host types ("0,1"): the classic layer keeps the first.
            login.hosttype = Int(mode, "HostType");
            login.zhdesc = Text(mode, "Prompt");
            config.loginmode->push_back(std::move(login));
        }
    }

    std::vector<core::XmlElement> branches = item.Select("./Branch/ITEM");
    if (!branches.empty()) {
        config.yybs.emplace();
        for (const core::XmlElement& branch : branches) config.yybs->push_back(ReadBranch(branch));
    }
    if (config.yybs1.empty())
        for (const core::XmlElement& branch : item.Select("./Branch1/ITEM"))
            config.yybs1.push_back(ReadBranch(branch));

    for (const core::XmlElement& mode : item.Select("./SecurityMode/ITEM"))
        config.secure.push_back({Int(mode, "SecurityType"), Text(mode, "Prompt")});
    if (config.secure.empty()) config.secure.push_back({0, "Zav加密"});

    std::vector<core::XmlElement> options = item.Select("./Misc/Option");
    if (!options.empty()) config.pmisc = ReadMisc(options.front());
    std::vector<core::XmlElement> maps = item.Select("./BranchMap");
    if (!maps.empty()) config.vyybs = ReadBranchMap(maps.front());
    std::vector<core::XmlElement> sets = item.Select("./LOGINSET");
    if (!sets.empty()) config.loginsets = ReadLoginSet(sets.front());
    return config;
}

// Whether the document lists a broker; false leaves the model as it was.
bool LoadDocument(const core::ConfigXmlDocument& doc, QsConfig& model) {
    if (!doc.IsLoaded()) return false;
    std::vector<core::XmlElement> items = doc.Select("//Classification/ITEM");
    if (items.empty()) return false;
    model.jyconfigs.emplace();
    for (const core::XmlElement& item : items) model.jyconfigs->push_back(ReadBroker(item));
    return true;
}

}  // namespace

void YybRange::SetStartRange(int index, int32_t value) {
    if (index >= 0 && index < kMaxRanges) nstart[size_t(index)] = value;
}

void YybRange::SetEndRange(int index, int32_t value) {
    if (index >= 0 && index < kMaxRanges) nend[size_t(index)] = value;
}

int32_t YybRange::GetStartRange(int index) const {
    return index >= 0 && index < kMaxRanges ? nstart[size_t(index)] : 0;
}

int32_t YybRange::GetEndRange(int index) const {
    return index >= 0 && index < kMaxRanges ? nend[size_t(index)] : 0;
}

YybRange ParseBranchRanges(int32_t id, std::string_view prefix) {
    YybRange range;
    range.id = id;
    size_t pos = 0;
    while (range.nRealNum < YybRange::kMaxRanges && pos < prefix.size()) {
        const size_t end = prefix.find(';', pos);
        std::string_view piece =
            prefix.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (piece.empty()) break;
        const size_t dash = piece.find('-');
        const int32_t start = core::LeadingInt32(piece.substr(0, dash));
        const int32_t last =
            dash == std::string_view::npos ? 0 : core::LeadingInt32(piece.substr(dash + 1));
        range.SetStartRange(range.nRealNum, start);
        range.SetEndRange(range.nRealNum, last);
        ++range.nRealNum;
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return range;
}

void JyParamInfo::encodeWithCoder(std::map<std::string, int64_t>& archive) const {
    archive[kArchiveKey] = nlockscreenspan;
}

JyParamInfo JyParamInfo::initWithCoder(const std::map<std::string, int64_t>& archive) {
    JyParamInfo info;
    auto it = archive.find(kArchiveKey);
    info.nlockscreenspan = it == archive.end() ? 0 : int32_t(it->second);
    return info;
}

QsConfig::QsConfig() { loadjyconfig(); }

QsConfig::QsConfig(const std::string& path) { loadjyconfig(path); }

void QsConfig::loadjyconfig() { loadjyconfig(core::CachesPath(kBrokerFile)); }

void QsConfig::loadjyconfig(const std::string& path) {
    core::ConfigXmlDocument doc;
    doc.LoadFile(path);
    if (!LoadDocument(doc, *this))
        platform::SystemLogf(
            "trade: %s is missing, not XML or lists no broker; no broker "
            "configuration from it",
            path.c_str());
}

void QsConfig::loadjyconfigText(std::string_view utf8) {
    core::ConfigXmlDocument doc;
    if (!doc.Parse(utf8)) return;
    LoadDocument(doc, *this);
}

void QsConfig::Releaseconfig() {
    if (jyconfigs) jyconfigs->clear();
    if (qstags) qstags->clear();
}

}  // namespace trade
