// Reference tables about the logged-in client next to its shareholder
// accounts: the code-to-name table, the futures contracts, the bank accounts
// linked to the fund account, the Hong Kong customer record, and the fund
// (or wealth-management) companies, accounts and products. Each container
// holds its list, the day it was archived and a queried flag; the archive
// cache keeps the lists for the day.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record_coding.h"

namespace trade {

// One entry of the code-to-name table.
struct Scxxmx {
    int16_t nflag = 0;
    int16_t hyDate = 0;
    uint32_t jgDate = 0;
    std::string hyjc;    // short code: the key of the lookups
    std::string hyname;  // name shown for the code
    std::string scjc;    // market short name: the grouping key
    Scxxmx deepcopy() const { return *this; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static Scxxmx initWithCoder(const platform::KeyedUnarchiver& coder);
};

struct ScxxInfo {
    std::vector<Scxxmx> scmxs;
    std::optional<double> saveDate;
    bool bqueryscflag = false;

    void releasescmxs() { scmxs.clear(); }
    const Scxxmx* getScmxfromhyjc(std::string_view hyjc) const;
    // The same ignoring the letter case of ASCII letters.
    const Scxxmx* getScmxfromShortString(std::string_view hyjc) const;
    // Appends the entries of the market short name; false when the list is
    // empty (never filled).
    bool getScmxfromscjc(std::string_view scjc, std::vector<Scxxmx>& out) const;
    // Appends each market short name that out does not hold yet.
    void getAllScjc(std::vector<std::string>& out) const;
    // The code-to-name entries come only from the archive: this empties the
    // list and answers true.
    bool loadScxxInfo() {
        scmxs.clear();
        return true;
    }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static ScxxInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

// One futures contract.
struct Qhxxmx {
    int16_t njysdm = 0;       // exchange code
    int16_t nMultiplier = 0;  // contract multiplier
    uint32_t lDeliveryDate = 0;
    float fminChangeUnit = 0;
    int16_t nAccountType = 0;
    std::string jysName;
    std::string hycode;  // the key of the lookup
    std::string hyname;
    Qhxxmx deepcopy() const { return *this; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static Qhxxmx initWithCoder(const platform::KeyedUnarchiver& coder);
};

struct QhxxInfo {
    std::vector<Qhxxmx> qhmxs;
    std::optional<double> saveDate;
    bool bqueryqhflag = false;

    void releaseqhmxs() { qhmxs.clear(); }
    const Qhxxmx* getQhmxfromhydm(std::string_view hycode) const;
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static QhxxInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

// One bank account linked to the fund account.
struct Yhxxmx {
    int32_t nbz = 0;        // currency: 0 renminbi, 1 US dollar, 2 HK dollar
    int32_t nzcmmflag = 0;  // password codes: securities to bank,
    int32_t nzrmmflag = 0;  // bank to securities,
    int32_t nyemmflag = 0;  // bank balance query
    int32_t nzzhbz = 0;     // 1 main, 0 auxiliary, 2 other
    std::string yhdm, yhmc, yhzh, yh_zjzh;

    std::string GetBzStr() const;   // "人民币", "美元", "港币"
    std::string GetBzStr2() const;  // "元", "美元", "港元"
    std::string GetBzStr3() const { return "  " + GetBzStr(); }
    std::string GetZzhStr() const;  // "(主)", "(辅)", "(其他)" or ""
    // Mark, bank name and currency in parentheses; noCurrency and noMark
    // leave those out, and a name that already carries the currency does
    // not repeat it.
    std::string GetYhDesc(bool noCurrency, bool noMark) const;
    Yhxxmx deepcopy() const { return *this; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static Yhxxmx initWithCoder(const platform::KeyedUnarchiver& coder);
};

const Yhxxmx* FindYhmxByName(const std::vector<Yhxxmx>& list, std::string_view yhmc);
const Yhxxmx* FindYhmxByDesc(const std::vector<Yhxxmx>& list, std::string_view desc,
                             bool noCurrency, bool noMark);

struct YhxxInfo {
    std::vector<Yhxxmx> yhmxs;
    std::optional<double> savedate;
    bool bqueryyhflag = false;

    void releaseyhmxs() {
        yhmxs.clear();
        bqueryyhflag = false;
    }
    const Yhxxmx* GetYhmxFromYhmc(std::string_view yhmc) const {
        return FindYhmxByName(yhmxs, yhmc);
    }
    const Yhxxmx* GetYhmxFromYhDesc(std::string_view desc, bool flag, bool xyflag) const {
        return FindYhmxByDesc(yhmxs, desc, flag, xyflag);
    }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static YhxxInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

struct MultiYhxxInfo {
    std::vector<Yhxxmx> multiyhmxs;
    // Positions in multiyhmxs, rebuilt by getMainAccountNum and
    // getRMBAccountNum.
    std::vector<size_t> multiMainyhmxs;
    std::vector<size_t> multiRMByhmxs;
    std::optional<double> savedate;
    bool bquerymultiyhflag = false;

    void releaseyhmxs() {
        multiyhmxs.clear();
        multiMainyhmxs.clear();
        multiRMByhmxs.clear();
        bquerymultiyhflag = false;
    }
    const Yhxxmx* GetYhmxFromYhmc(std::string_view yhmc) const {
        return FindYhmxByName(multiyhmxs, yhmc);
    }
    const Yhxxmx* GetYhmxFromYhDesc(std::string_view desc, bool flag, bool xyflag) const {
        return FindYhmxByDesc(multiyhmxs, desc, flag, xyflag);
    }
    // Main renminbi accounts; renminbi accounts.
    int32_t getMainAccountNum();
    int32_t getRMBAccountNum();
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static MultiYhxxInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

// The Hong Kong stock customer record (never archived).
struct GGKHxxmx {
    std::string yhzt, khmc, khzh, zjlb, zjhm, bankyyb, khzjzh;
    // Bank-link status text; nullopt for an unknown status.
    std::optional<std::string> GetBzStr() const;
    // Identity document type name; nullopt for an unknown type.
    std::optional<std::string> GetZJLBStr() const;
};

struct JjZhInfo {
    std::string jjgsdm, jjgsmc, jjzh, khmc, zjhm;
    JjZhInfo deepcopy() const { return *this; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static JjZhInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

struct JjgsInfo {
    int32_t njjbs = 0;  // marker value: picks the row colour
    std::string jjgsdm, jjgsmc, jjgsdesc;
    JjgsInfo deepcopy() const { return *this; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static JjgsInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

struct JjdmInfo {
    int32_t njjbs = 0;
    float zdcyfe = 0;     // minimum holding in shares
    double zgshfe = 0;    // maximum redemption in shares
    float jjjz = 0;       // net asset value
    float grzdsgje = 0;   // minimum purchase, persons
    float frzdsgje = 0;   // minimum purchase, institutions
    int32_t njjjyzt = 0;  // 0 open for purchase, 1 in initial subscription
    std::string jjgsdm, jjdm, jjmc, jjjyzt;

    std::string GetJjDescribe() const { return jjdm + " " + jjmc + "(" + jjjyzt + ")"; }
    std::string GetJjDescribe2() const { return jjdm + " " + jjmc; }
    JjdmInfo deepcopy() const { return *this; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static JjdmInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

// Fund (or wealth-management product) tables. The dictionaries and
// sub-lists index the lists by position; BuildIndexes makes them.
struct JjInfo {
    bool bqueryjjzhflag = false;
    int16_t njjzhztbz = 0;
    int16_t njjnum = 0;
    int16_t nkrgjjnum = 0;
    int16_t nksgjjnum = 0;
    std::map<std::string, size_t> jjzhdict;  // fund company code to jjzhinfo
    std::map<std::string, size_t> jjdmdict;  // fund code to jjdminfo
    std::vector<size_t> jjsgdminfo;          // open for purchase
    std::vector<size_t> jjrgdminfo;          // in initial subscription
    std::optional<double> savedate;
    std::vector<JjgsInfo> jjgsinfo;
    std::vector<JjZhInfo> jjzhinfo;
    std::vector<JjdmInfo> jjdminfo;
    std::string strjjzhztbz;

    // Empties lists and indexes; the queried flag and status fields stay.
    void releasejjinfos();
    // Rebuilds the indexes over the lists (a later entry with the same key
    // replaces an earlier one).
    void BuildIndexes();
    std::string GetJJDescribe(std::string_view jjdm) const;
    const JjdmInfo* GetJjdmInfo(std::string_view jjdm) const;
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static JjInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

}  // namespace trade
