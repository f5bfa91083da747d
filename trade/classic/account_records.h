// The record sets of the classic trade client state as far as the client
// state itself reads them: shareholder accounts with the main account of each
// account category, linked credit customer numbers, the market class table,
// and the fund, bank, futures and market-name lists and fund summaries that
// the trade queries fill.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trade {

// One shareholder account.
struct GdmxInfo {
    std::string gddm;    // shareholder code
    std::string gdmc;    // shareholder name
    int32_t wttype = 0;  // account category (0 深A, 1 沪A, 2 深B, 3 沪B, 12-14 三板)
    std::string zjzh;    // fund account
    std::string xwdm;    // seat code
    int32_t specTrade = 0;
    int32_t bxyjygd = 0;  // credit account when 1
    bool bhgtgd = false;
    std::string memo;

    // The market name of the category ("深A", "沪A", ...; empty for others).
    static std::string GetWtTypeStr(int32_t wttype);
};

// The main account (and main credit account) of one category, with the flag
// that is 1 when it is set.
struct MainGd {
    GdmxInfo account;
    int32_t flag = 0;
};

struct GdInfo {
    std::vector<GdmxInfo> gddms;
    int32_t m_gdcount = 0;
    // Main accounts by category: 0 SZA, 1 SHA, 2 SZB, 3 SHB, 12 SBA, 13 SBB,
    // 14 SBG. Other categories have none.
    MainGd m_SZA_Main, m_SHA_Main, m_SZB_Main, m_SHB_Main, m_SBA_Main, m_SBB_Main, m_SBG_Main;
    MainGd m_SZA_Mainxy, m_SHA_Mainxy, m_SZB_Mainxy, m_SHB_Mainxy, m_SBA_Mainxy, m_SBB_Mainxy,
        m_SBG_Mainxy;

    // The main (or main credit) slot of a category; null for a category
    // without one.
    MainGd* MainSlot(int32_t category, bool credit);
    const MainGd* MainSlot(int32_t category, bool credit) const;
    void releasegdmxs() {
        gddms.clear();
        m_gdcount = 0;
    }
};

struct xyglkhmx {
    std::string strxykhh;
    std::vector<GdmxInfo> gddms;
};

struct xyglkhInfo {
    std::vector<xyglkhmx> xykhs;
};

// One market class: the securities whose code begins with `zqdm`.
struct ScStrucInfo {
    std::string zqdm;     // code prefix
    int32_t setcode = 0;  // market code
    int32_t nzhlb = 0;    // account category
    int32_t nxsflag = 0;  // decimal-places flag
    std::string scmc;     // name of the class
};

struct ScInfo {
    bool m_bHasSCStruc = false;
    std::vector<ScStrucInfo> m_scinfos;
};

// Fund summary of a position query, by currency number (0 RMB, 1 USD, 2 HKD).
struct st_zjgfinfo {
    int32_t nflag = 0;
    std::array<double, 3> zzc{};   // total assets
    std::array<double, 3> zjye{};  // fund balance
    std::array<double, 3> kyzj{};  // available funds
    std::array<double, 3> kqzj{};  // withdrawable funds
    std::array<double, 3> zxsz{};  // market value
    std::array<double, 3> fdyk{};  // floating profit and loss
};

struct JjInfo {
    std::vector<std::vector<std::string>> jjgss;  // fund companies
    std::vector<std::vector<std::string>> jjzhs;  // fund accounts
    std::vector<std::vector<std::string>> jjdms;  // funds
};

struct Yhxxmx {
    std::string yh_zjzh, yhdm, yhmc, yhzh;
    int32_t nbz = 0;
    int32_t nzrmmflag = 0, nzcmmflag = 0, nyemmflag = 0, nzzhbz = 0;
};

struct YhxxInfo {
    std::vector<Yhxxmx> yhmxs;
    void releaseyhmxs() { yhmxs.clear(); }
};

struct MultiYhxxInfo {
    std::vector<Yhxxmx> yhmxs;
};

struct QhxxInfo {
    std::vector<std::vector<std::string>> qhzhs;
};

struct ScxxInfo {
    std::vector<std::vector<std::string>> scmcs;
};

// The broker's trade feature settings.
struct Tradeccf {
    std::vector<std::pair<std::string, std::string>> settings;
};

}  // namespace trade
