// The broker list home/jycfg/eTrade.xml (under the caches folder) as the
// classic trade layer reads it: one JyConfig per broker ("ITEM" under any
// "Classification"), in document order, with its sites per host type, login
// modes, branches, security modes, login-form options, branch map and login
// settings. Host types here are the classic layer's own: 0 normal trading,
// 1 credit, 2 Hong Kong, 3 futures, 4 OTC.
//
// Members that the file may leave out are optional; absent attributes read
// as the empty text, 0 or false.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trade {

struct LoginMode {
    int32_t zhlx = 8;      // account type
    int32_t hosttype = 0;  // first host type of the list
    std::string zhdesc;    // text shown for the mode
};

// A branch, or a trade site of the site list.
struct Yybs {
    int32_t autofill = 0;
    int32_t noprefix = 0;
    int32_t hosttype = 0;
    std::string yybid;
    std::string yybname;
    std::string yybprefix;
};

struct SecureMode {
    int32_t ntype = 0;
    std::string sname;
};

struct Misc {
    int32_t swapcombo = 0;
    int32_t coloryzm = 0;
    int32_t zjzhmaxlen = 0;
    int32_t mustdigitpwd = 0;
    int32_t mustaccountlen = 0;
    int32_t maxaccountlen = 0;
    int32_t aqfscombo = 0;
    int32_t hascxmode = 0;
    int32_t nyybweight = 0;
    int32_t vipxmb = 0;
    bool bsupportlimitmode = false;
    std::string urlapplyAuthpass;
    std::string urlmodifyAuthpass;
};

// One branch of the branch map: up to ten account-head ranges, both ends
// included.
class YybRange {
public:
    static constexpr int kMaxRanges = 10;

    int32_t id = 0;
    int32_t nRealNum = 0;  // ranges held, 0 to 10

    // Indexes outside 0 to 9 are ignored (set) or read as 0 (get).
    void SetStartRange(int index, int32_t value);
    void SetEndRange(int index, int32_t value);
    int32_t GetStartRange(int index) const;
    int32_t GetEndRange(int index) const;

private:
    std::array<int32_t, kMaxRanges> nstart{};
    std::array<int32_t, kMaxRanges> nend{};
};

struct Vyyb {
    int32_t maxaccountlen = 0;
    int32_t mustaccountlen = 0;
    int32_t headlen = 0;
    std::optional<std::vector<YybRange>> yybrange;
};

struct LoginSet {
    int32_t buse = 0;
    int32_t pwdmaxlength = 0;
    int32_t pwdtype = 0;
    int32_t authmaxlength = 0;
    int32_t authtype = 0;
    int32_t maxzhlen = 0;
};

// Trade parameters kept in the per-account archive under one key.
struct JyParamInfo {
    static constexpr const char* kArchiveKey = "JyParamInfonhqrefreshspan";
    int32_t nlockscreenspan = 30;

    // Keyed archiving: the one value as an integer under kArchiveKey.
    void encodeWithCoder(std::map<std::string, int64_t>& archive) const;
    static JyParamInfo initWithCoder(const std::map<std::string, int64_t>& archive);
    JyParamInfo deepcopy() const { return *this; }
};

struct JyConfig {
    int32_t qsid = 0;
    std::string qsmc;           // QsTag
    std::string classfication;  // ClassificationName
    std::string qsjc;           // short name: names the broker's cache folder
    std::optional<std::vector<LoginMode>> loginmode;
    std::optional<std::vector<Yybs>> yybs;
    std::vector<Yybs> yybs1;  // the site list, always present
    std::vector<SecureMode> secure;
    std::optional<Misc> pmisc;
    std::optional<Vyyb> vyybs;
    std::optional<LoginSet> loginsets;
    int32_t nmusttxmm = 0;
    int32_t nmustdtkl = 0;
    int32_t nmaxzjzhlen = 11;
    std::optional<JyParamInfo> jyParams;  // not filled by the loader
};

class QsConfig {
public:
    // Loads home/jycfg/eTrade.xml from the caches folder.
    QsConfig();
    // Loads the given file instead (tests, tools).
    explicit QsConfig(const std::string& path);

    // Reads the file into jyconfigs; a missing or malformed file leaves it
    // as it was.
    void loadjyconfig();
    void loadjyconfig(const std::string& path);
    // Parses a document's text (UTF-8) the same way.
    void loadjyconfigText(std::string_view utf8);
    void Releaseconfig();

    std::optional<std::vector<JyConfig>> jyconfigs;  // brokers in document order
    std::optional<std::vector<std::string>> qstags;  // never filled
    bool bswitchqsflag = false;
};

// The ranges of a branch map "Prefix" value ("100-199;200-299;").
YybRange ParseBranchRanges(int32_t id, std::string_view prefix);

}  // namespace trade
