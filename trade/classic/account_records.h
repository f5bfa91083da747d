// The shareholder accounts of the logged-in client: each account, the whole
// list with the main account (and main credit account) of every market, and
// the customer numbers linked to a credit account with the accounts found
// under each. The shareholder query fills them, the archive cache keeps them
// for the day, and order entry reads the main accounts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market_class_table.h"
#include "record_coding.h"
#include "reference_records.h"
#include "trade_features.h"

namespace trade {

// Market codes of shareholder accounts (reply field 125).
enum WtType : int32_t {
    kWtSZA = 0,
    kWtSHA = 1,
    kWtSZB = 2,
    kWtSHB = 3,
    kWtFundAccount = 8,  // login by fund account: selects no market
    kWtCustomer = 9,     // login by customer number: selects no market
    kWtSBA = 12,
    kWtSBB = 13,
    kWtSBG = 14,
    kWtZZQH = 21,
    kWtSHQH = 22,
    kWtDLQH = 23,
    kWtGZQH = 26,
    kWtHGT = 40,
};

// One shareholder account.
struct GdmxInfo {
    std::string gddm;    // shareholder code (field 123)
    std::string gdmc;    // holder's name (field 124)
    int32_t wttype = 0;  // market code (field 125)
    std::string zjzh;    // fund account it belongs to (field 121)
    std::string xwdm;    // seat code (field 173)
    int32_t specTrade = 0;
    int32_t bxyjygd = 0;  // 1: credit (margin) account
    bool bhgtgd = false;  // Hong Kong account
    std::string memo;

    // Short market name of a code ("深A", "沪A", ...; "" for the others).
    static std::string GetWtTypeStr(int32_t wttype);
    std::string GetWtTypeStr() const { return GetWtTypeStr(wttype); }
    // Account-kind name of a code ("深A股东", ..., "三板人民币"; "" otherwise).
    static std::string GetWtTypeStr2(int32_t wttype);
    // "沪A A123456(信用)" / "沪A A123456"; GetGdDescribe3 with two leading
    // blanks.
    std::string GetGdDescribe() const;
    std::string GetGdDescribe3() const { return "  " + GetGdDescribe(); }
    // "沪A A123456(席位:12345)"; GetGdDescribe4 with two leading blanks.
    std::string GetGdDescribe2() const;
    std::string GetGdDescribe4() const { return "  " + GetGdDescribe2(); }
    std::string GetXwDescribe() const { return xwdm; }
    GdmxInfo deepcopy() const { return *this; }

    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static GdmxInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

// Market side of an account: 1 Shanghai (codes 1 and 3), futures belong to
// every side, everything else to side 0.
bool GdBelongsToSide(const GdmxInfo& account, int32_t side);

// The main account (or main credit account) of one market: a copy of the
// chosen account of the list, with the flag that is 1 when one is chosen.
struct MainGd {
    GdmxInfo account;
    int32_t flag = 0;
};

struct GdInfo {
    std::vector<GdmxInfo> gddms;
    std::optional<double> savedate;  // set only inside an archive
    MainGd m_SZA_Main, m_SZB_Main, m_SHA_Main, m_SHB_Main, m_SBA_Main, m_SBB_Main, m_SBG_Main,
        m_SHQH_Main, m_DLQH_Main, m_ZZQH_Main, m_GZQH_Main;
    MainGd m_SZA_Mainxy, m_SZB_Mainxy, m_SHA_Mainxy, m_SHB_Mainxy, m_SBA_Mainxy, m_SBB_Mainxy,
        m_SBG_Mainxy, m_SHQH_Mainxy, m_DLQH_Mainxy, m_ZZQH_Mainxy, m_GZQH_Mainxy;
    MainGd m_HGT_Main;
    int16_t m_SZAGDNUM = 0, m_SZBGDNUM = 0, m_SHAGDNUM = 0, m_SHBGDNUM = 0, m_SBAGDNUM = 0,
            m_SBBGDNUM = 0, m_SBGGDNUM = 0, m_SHQHGDNUM = 0, m_DLQHGDNUM = 0, m_ZZQHGDNUM = 0,
            m_GZQHGDNUM = 0;
    int16_t m_gdcount = 0;
    int16_t m_hgtgdcount = 0;
    int16_t m_xygdcount = 0;
    bool m_bsfcguser = false;

    // The main (or main credit) slot of a market code; null for a code
    // without one (Hong Kong has no credit slot).
    MainGd* MainSlot(int32_t wttype, bool credit);
    const MainGd* MainSlot(int32_t wttype, bool credit) const;
    // The account count of a market code; null for a code without one.
    int16_t* CountSlot(int32_t wttype);

    // Every count, flag and main account cleared; list and date dropped.
    void resetflag();
    void releasegdmxs() { resetflag(); }
    // Derives counts, flags and main accounts from the list. loginWtType and
    // loginAccount are the login record's account kind and typed account:
    // in the market of that kind the main account is the first whose code
    // contains the typed account. Markets that already have a main account
    // keep it (only resetflag clears them).
    void CalcGdInfo(int32_t loginWtType, std::string_view loginAccount);

    int32_t GetZhlbFromGddm(std::string_view gddm) const;
    static int32_t GetZhlbFromSetcode(std::string_view setcode);
    bool IsMainGd(std::string_view gddm) const;
    std::string GetMainGdStr(std::string_view gddm) const { return IsMainGd(gddm) ? "(主)" : ""; }
    int32_t GetGdCountBySc(int32_t side) const;
    int32_t GetGdCountByScType(int32_t wttype) const;
    int32_t GetGdMxNumByWttype(int32_t wttype) const { return GetGdCountByScType(wttype); }
    const GdmxInfo* GetGdMxByWttype(int32_t wttype) const {
        return GetGdMxByScIndexType(wttype, 0);
    }
    const GdmxInfo* GetGdMxByScIndex(int32_t wttype) const { return GetGdMxByWttype(wttype); }
    const GdmxInfo* GetGdMxByScIndexType(int32_t wttype, int32_t index) const;
    // The index-th account of a market side.
    const GdmxInfo* GetGdMxByScIndex(int32_t side, int32_t index) const;
    const GdmxInfo* GetGdMxByScIndexAndName(int32_t wttype, std::string_view gddm) const;
    // Position of that very account object among the side's accounts; -1
    // when it is not one of this list's elements of the side.
    int32_t GetGdIndexBySc(int32_t side, const GdmxInfo* account) const;
    int32_t GetGdIndex(int32_t index, bool xyflag) const;
    const GdmxInfo* GetGdmx(int32_t index, bool xyflag, bool hgtflag) const;
    std::string GetFxyZjzh() const;
    const GdmxInfo* GetGddm(std::string_view gddm) const;

    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    // Only the list and the date come back; derived values stay zero.
    static GdInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

// A customer number linked to a credit account, with the shareholder
// accounts found under it.
struct xyglkhmx {
    std::string strxykhh;
    std::vector<GdmxInfo> gddms;

    void releasexyglkhh() { gddms.clear(); }
    xyglkhmx deepcopy() const { return *this; }
    const GdmxInfo* GetXyPtGdmx(int32_t wttype) const;
    int32_t GetXyPtGdmxNum(int32_t wttype) const;
    const GdmxInfo* GetXyPtGdmx1(std::string_view gddm) const;

    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static xyglkhmx initWithCoder(const platform::KeyedUnarchiver& coder);
};

struct xyglkhInfo {
    std::optional<double> savedate;
    std::vector<xyglkhmx> xykhs;

    void releasexyglkhs() { xykhs.clear(); }
    // True for an empty number or "(null)" (nothing to add), otherwise
    // whether the number is already listed.
    bool IsExistGlzh(std::string_view khh) const;

    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static xyglkhInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

}  // namespace trade
