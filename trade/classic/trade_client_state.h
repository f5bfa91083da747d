// The state of the trade client logged in through the classic trade layer:
// what the login reply said about the customer, the broker number, the record
// sets of the trade queries, the fund summaries, the request counters of the
// trade web pages, the idle clock of the trade lock and the colour set of
// the trade screens. One per process, made by the trade data object.
//
// It answers which market code and account category a security code belongs
// to, which market-class record describes it and which shareholder account an
// order for it must use.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account_records.h"
#include "archive_cache.h"
#include "broker_config.h"
#include "secret_buffer.h"
#include "trade_colours.h"

namespace trade {

class ClientInfo {
public:
    // The values of a new state (see the members), the idle clock started
    // now and the colour set of the current skin.
    ClientInfo();

    int32_t nyybhosttype = -1;
    bool m_blocking = false;
    int16_t m_nQsbs = 0;
    int16_t m_ZavRealBranchID = 0;
    int16_t m_nKhqx = 0;
    bool m_bKfsjjflag = true;
    bool m_bggflag = true;
    bool m_bmzflag = false;
    bool m_bqhflag = true;
    bool m_bgpflag = true;
    bool m_bGetMaxBuy = false;
    bool m_bxyjyflag = true;
    bool m_byzgnflag = true;
    bool m_bgtbs = false;
    bool m_bonlyinithqinfo = false;
    bool m_blcflag = true;
    int16_t m_nZhlb = 0;
    int16_t m_nRealZjzhNum = 0;
    int16_t m_nrealIndex = 0;
    bool m_bhkjymmzt = false;
    bool m_bhsmodeinitflag = false;
    int32_t m_nriskflag = 0;
    int32_t m_nlockscreenspan = 5;
    int64_t m_nlastjyopertime = 0;
    std::optional<std::vector<std::string>> m_realzjzh;
    std::optional<std::vector<std::string>> m_realzjzhType;
    Tradeccf tradeccf;
    st_zjgfinfo stzjgf, stzjgfjj, stzjgflc;
    st_zjgfinfo strawzjgf, strawzjgfjj, strawzjgflc;
    GdInfo gdinfos;
    xyglkhInfo xykhhInfos;
    ScInfo scinfos;
    JjInfo jjinfos;
    JjInfo lcinfos;
    localCache caches;
    YhxxInfo yhxxs;
    MultiYhxxInfo multiyhxxs;
    std::optional<std::vector<std::vector<std::string>>> khxxs;
    QhxxInfo qhxxs;
    ScxxInfo scxxs;
    std::optional<LoginInfo> logininfos;
    Md5Info md5infos;
    std::shared_ptr<QsConfig> qsconfigs;
    MultizhLogininfo multilogininfos;
    std::optional<JyParamInfo> jyParams;
    MainInfo mainInfos;
    int16_t nwebindex = 2000;
    int16_t nwebindex2 = 4000;
    int16_t nstartwebindex = 2000;
    int16_t nstartwebindex2 = 4000;
    int32_t nsafariwindindex = 0;
    int32_t nsafariwindindex2 = 0;
    std::map<std::string, std::string> webdict;
    bool m_brealggflag = false;
    bool bfirstloginflag = false;
    bool baastockloginflag = false;
    int32_t m_nTtlQyztflag = -1;
    tagEMBCLRCFG colorcfg;
    int32_t nzxgpage1 = 0;
    int32_t nzxgpage = 0;
    std::string m_zjzh;
    std::string m_strKhqxmc;
    std::string m_strZavWtfs;
    std::string m_username;
    std::string m_jjzjzh;
    std::string strlogintsxx1;
    std::string m_strdfkhdm;
    std::string m_strdffzdm;
    std::string gg_aaid;
    SecretBuffer gg_aapass;  // the Hong Kong trade identity's pass, kept as a secret
    std::string gg_aatype;
    std::string gg_wtfs;
    std::string strttltsxx;

    // Points the archive cache at the logged-in account: broker number then
    // account ("%i%@").
    void initcache();

    std::string GetZjzh() const;
    int32_t GetZjzhType() const;
    std::string GetRealZjzh() const;
    std::string GetRealZjzh(bool /*unused*/) const { return GetRealZjzh(); }

    // code: usually six digits; setcode: a market code or -1 for any.
    int32_t GetNowSC(std::string_view code, int32_t setcode) const;
    const ScStrucInfo* GetScStructInfo(std::string_view code, int32_t setcode) const;
    int32_t GetDomainFromCode(std::string_view code, int32_t setcode) const;
    int16_t GetScNoZS_FromCode(std::string_view code, int32_t setcode) const;
    // The shareholder account an order for the code uses; nullopt for none.
    std::optional<GdmxInfo> AutoChangeGddm(const GdmxInfo* current, std::string_view code,
                                           bool xyflag, int32_t setcode) const;

    static int32_t GetBzFromZhlb(int32_t zhlb);
    static std::string GetBzStr(int32_t bz);

    // Records a trade operation (unless locked).
    void jyhasoper();
    // Whether the trade screens are locked or the idle time has run out.
    bool IsJyAutoLock() const;

    // The colour set (see trade_colours.h).
    void InitDynaCfg() { trade::InitDynaCfg(colorcfg); }
    void InitColorCfg2(std::string_view scheme) { trade::InitColorCfg2(colorcfg, scheme); }
    core::Colour GetUIColorFromJjbs(int32_t flag) const { return trade::GetUIColorFromJjbs(flag); }
    core::Colour GetUIColorFromfdyk(float amount) const {
        return trade::GetUIColorFromfdyk(amount);
    }
};

}  // namespace trade
