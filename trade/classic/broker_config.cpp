#include "broker_config.h"

#include "config_xml.h"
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

Yybs ReadBranch(const core::XmlElement& item) {
    Yybs branch;
    branch.autofill = item.GetAttrbuteIntValue("AutoFill");
    branch.noprefix = item.GetAttrbuteIntValue("NoPrefix");
    branch.hosttype = item.GetAttrbuteIntValue("HostType");
    branch.yybid = item.GetAttributeStringValue("ID");
    branch.yybname = item.GetAttributeStringValue("Name");
    branch.yybprefix = item.GetAttributeStringValue("Prefix");
    return branch;
}

Misc ReadMisc(const core::XmlElement& option) {
    Misc misc;
    misc.swapcombo = option.GetAttrbuteIntValue("SwapCombo");
    misc.coloryzm = option.GetAttrbuteIntValue("ColorYzm");
    misc.zjzhmaxlen = option.GetAttrbuteIntValue("ZJZHMaxLen");
    misc.mustdigitpwd = option.GetAttrbuteIntValue("MustDigitPwd");
    misc.mustaccountlen = option.GetAttrbuteIntValue("MustAccountLen");
    misc.maxaccountlen = option.GetAttrbuteIntValue("MaxAccountLen");
    misc.aqfscombo = option.GetAttrbuteIntValue("AqfsCombo");
    misc.hascxmode = option.GetAttrbuteIntValue("HasCxMode");
    misc.nyybweight = option.GetAttrbuteIntValue("YybWeight");
    misc.vipxmb = option.GetAttrbuteIntValue("VipXMB");
    misc.bsupportlimitmode = option.GetAttrbuteBoolValue("SUPPORTLIMITMOD");
    misc.urlapplyAuthpass = option.GetAttributeStringValue("UrlApplyAuthPass");
    misc.urlmodifyAuthpass = option.GetAttributeStringValue("UrlModifyAuthPass");
    return misc;
}

Vyyb ReadBranchMap(const core::XmlElement& map) {
    Vyyb vyyb;
    vyyb.maxaccountlen = map.GetAttrbuteIntValue("MAXACCOUNTLEN");
    vyyb.mustaccountlen = map.GetAttrbuteIntValue("MUSTACCOUNTLEN");
    vyyb.headlen = map.GetAttrbuteIntValue("HEADLEN");
    std::vector<core::XmlElement> items = map.Select("./yybs/ITEM");
    if (!items.empty()) {
        vyyb.yybrange.emplace();
        for (const core::XmlElement& item : items)
            vyyb.yybrange->push_back(ParseBranchRanges(item.GetAttrbuteIntValue("ID"),
                                                       item.GetAttributeStringValue("Prefix")));
    }
    return vyyb;
}

LoginSet ReadLoginSet(const core::XmlElement& set) {
    LoginSet login;
    login.buse = set.GetAttrbuteIntValue("buse");
    login.pwdmaxlength = set.GetAttrbuteIntValue("PwdMaxLength");
    login.pwdtype = set.GetAttrbuteIntValue("pwdType");
    login.authmaxlength = set.GetAttrbuteIntValue("AuthMaxLength");
    login.authtype = set.GetAttrbuteIntValue("AuthType");
    login.maxzhlen = set.GetAttrbuteIntValue("MAXZHLEN");
    return login;
}

JyConfig ReadBroker(const core::XmlElement& item) {
    JyConfig config;
    config.qsmc = item.GetAttributeStringValue("QsTag");
    config.classfication = item.GetAttributeStringValue("ClassificationName");
    config.qsid = item.GetAttrbuteIntValue("QsId");
    config.nmusttxmm = item.GetAttrbuteIntValue("MustTXMM");
    config.nmustdtkl = item.GetAttrbuteIntValue("MustDTKL");
    config.nmaxzjzhlen = item.GetAttrbuteIntValue("ZJZHMaxLen");
    config.qsjc = item.GetAttributeStringValue("QsJc");

    for (const SiteAttribute& site : kSites) {
        std::string id = item.GetAttributeStringValue(site.attribute);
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
            login.zhlx = mode.GetAttrbuteIntValue("AccountType");
            // A list of host types ("0,1"): the classic layer keeps the first.
            login.hosttype = mode.GetAttrbuteIntValue("HostType");
            login.zhdesc = mode.GetAttributeStringValue("Prompt");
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
        config.secure.push_back(
            {mode.GetAttrbuteIntValue("SecurityType"), mode.GetAttributeStringValue("Prompt")});
    if (config.secure.empty()) config.secure.push_back({0, "Zav加密"});

    std::vector<core::XmlElement> options = item.Select("./Misc/Option");
    if (!options.empty()) config.pmisc = ReadMisc(options.front());
    std::vector<core::XmlElement> maps = item.Select("./BranchMap");
    if (!maps.empty()) config.vyybs = ReadBranchMap(maps.front());
    std::vector<core::XmlElement> sets = item.Select("./LOGINSET");
    if (!sets.empty()) config.loginsets = ReadLoginSet(sets.front());
    return config;
}

void LoadDocument(const core::ConfigXmlDocument& doc, QsConfig& model) {
    if (!doc.IsLoaded()) return;
    std::vector<core::XmlElement> items = doc.Select("//Classification/ITEM");
    if (items.empty()) return;
    model.jyconfigs.emplace();
    for (const core::XmlElement& item : items) model.jyconfigs->push_back(ReadBroker(item));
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
    if (!doc.LoadFile(path)) return;
    LoadDocument(doc, *this);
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
