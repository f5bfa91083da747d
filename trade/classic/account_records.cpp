#include "account_records.h"

namespace trade {

namespace {

// The eleven markets with main and credit main accounts, in the order the
// main-account calculation and the main-account check walk them.
constexpr std::array<int32_t, 11> kMarkets = {kWtSZA, kWtSZB,  kWtSHA,  kWtSHB,  kWtSBA, kWtSBB,
                                              kWtSBG, kWtSHQH, kWtDLQH, kWtZZQH, kWtGZQH};

bool IsFutures(int32_t wttype) {
    return wttype == kWtZZQH || wttype == kWtSHQH || wttype == kWtDLQH || wttype == kWtGZQH;
}

}  // namespace

std::string GdmxInfo::GetWtTypeStr(int32_t wttype) {
    switch (wttype) {
        case kWtSZA:
            return "深A";
        case kWtSHA:
            return "沪A";
        case kWtSZB:
            return "深B";
        case kWtSHB:
            return "沪B";
        case kWtSBA:
            return "三板A";
        case kWtSBB:
            return "三板B";
        case kWtSBG:
            return "三板港";
        case kWtHGT:
            return "香港";
        default:
            return "";
    }
}

std::string GdmxInfo::GetWtTypeStr2(int32_t wttype) {
    switch (wttype) {
        case kWtSZA:
            return "深A股东";
        case kWtSHA:
            return "沪A股东";
        case kWtSZB:
            return "深B股东";
        case kWtSHB:
            return "沪B股东";
        case kWtSBA:
            return "三板人民币";
        case kWtSBB:
            return "三板港币";
        case kWtSBG:
            return "三板美元";
        case kWtHGT:
            return "香港股东";
        default:
            return "";
    }
}

std::string GdmxInfo::GetGdDescribe() const {
    return GetWtTypeStr() + " " + gddm + (bxyjygd != 0 ? "(信用)" : "");
}

std::string GdmxInfo::GetGdDescribe2() const {
    return GetWtTypeStr() + " " + gddm + "(席位:" + xwdm + ")";
}

void GdmxInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt32(wttype, "GdmxInfowttype");
    coder.encodeInt32(specTrade, "GdmxInfospecTrade");
    coder.encodeBool(bxyjygd != 0, "GdmxInfobxyjygd");
    coder.encodeBool(bhgtgd, "GdmxInfobhgtgd");
    coder.encodeObject(gdmc, "GdmxInfogdmc");
    coder.encodeObject(gddm, "GdmxInfogddm");
    coder.encodeObject(zjzh, "GdmxInfozjzh");
    coder.encodeObject(xwdm, "GdmxInfoxwdm");
    coder.encodeObject(memo, "GdmxInfomemo");
}

GdmxInfo GdmxInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    GdmxInfo account;
    account.wttype = coder.decodeInt32ForKey("GdmxInfowttype");
    account.specTrade = coder.decodeInt32ForKey("GdmxInfospecTrade");
    account.bxyjygd = coder.decodeBoolForKey("GdmxInfobxyjygd") ? 1 : 0;
    account.bhgtgd = coder.decodeBoolForKey("GdmxInfobhgtgd");
    account.gdmc = coder.decodeObjectForKey("GdmxInfogdmc").String();
    account.gddm = coder.decodeObjectForKey("GdmxInfogddm").String();
    account.zjzh = coder.decodeObjectForKey("GdmxInfozjzh").String();
    account.xwdm = coder.decodeObjectForKey("GdmxInfoxwdm").String();
    account.memo = coder.decodeObjectForKey("GdmxInfomemo").String();
    return account;
}

bool GdBelongsToSide(const GdmxInfo& account, int32_t side) {
    if (IsFutures(account.wttype)) return true;
    const int32_t own = (account.wttype == kWtSHA || account.wttype == kWtSHB) ? 1 : 0;
    return own == side;
}

const MainGd* GdInfo::MainSlot(int32_t wttype, bool credit) const {
    switch (wttype) {
        case kWtSZA:
            return credit ? &m_SZA_Mainxy : &m_SZA_Main;
        case kWtSHA:
            return credit ? &m_SHA_Mainxy : &m_SHA_Main;
        case kWtSZB:
            return credit ? &m_SZB_Mainxy : &m_SZB_Main;
        case kWtSHB:
            return credit ? &m_SHB_Mainxy : &m_SHB_Main;
        case kWtSBA:
            return credit ? &m_SBA_Mainxy : &m_SBA_Main;
        case kWtSBB:
            return credit ? &m_SBB_Mainxy : &m_SBB_Main;
        case kWtSBG:
            return credit ? &m_SBG_Mainxy : &m_SBG_Main;
        case kWtSHQH:
            return credit ? &m_SHQH_Mainxy : &m_SHQH_Main;
        case kWtDLQH:
            return credit ? &m_DLQH_Mainxy : &m_DLQH_Main;
        case kWtZZQH:
            return credit ? &m_ZZQH_Mainxy : &m_ZZQH_Main;
        case kWtGZQH:
            return credit ? &m_GZQH_Mainxy : &m_GZQH_Main;
        case kWtHGT:
            return credit ? nullptr : &m_HGT_Main;
        default:
            return nullptr;
    }
}

MainGd* GdInfo::MainSlot(int32_t wttype, bool credit) {
    return const_cast<MainGd*>(static_cast<const GdInfo*>(this)->MainSlot(wttype, credit));
}

int16_t* GdInfo::CountSlot(int32_t wttype) {
    switch (wttype) {
        case kWtSZA:
            return &m_SZAGDNUM;
        case kWtSHA:
            return &m_SHAGDNUM;
        case kWtSZB:
            return &m_SZBGDNUM;
        case kWtSHB:
            return &m_SHBGDNUM;
        case kWtSBA:
            return &m_SBAGDNUM;
        case kWtSBB:
            return &m_SBBGDNUM;
        case kWtSBG:
            return &m_SBGGDNUM;
        case kWtSHQH:
            return &m_SHQHGDNUM;
        case kWtDLQH:
            return &m_DLQHGDNUM;
        case kWtZZQH:
            return &m_ZZQHGDNUM;
        case kWtGZQH:
            return &m_GZQHGDNUM;
        case kWtHGT:
            return &m_hgtgdcount;
        default:
            return nullptr;
    }
}

void GdInfo::resetflag() { *this = GdInfo(); }

void GdInfo::CalcGdInfo(int32_t loginWtType, std::string_view loginAccount) {
    m_xygdcount = 0;
    m_hgtgdcount = 0;
    for (int32_t market : kMarkets) *CountSlot(market) = 0;
    // Counts are 16-bit: a list longer than that is cut for the readers that
    // walk it up to m_gdcount.
    m_gdcount = int16_t(std::min<size_t>(gddms.size(), INT16_MAX));
    if (m_gdcount == 0) {
        resetflag();
        return;
    }
    bool bOnly = true;
    std::array<const GdmxInfo*, 41> first{};  // first account per market code
    for (size_t i = 0; i < size_t(m_gdcount); ++i) {
        const GdmxInfo& account = gddms[i];
        if (account.bxyjygd != 0) ++m_xygdcount;
        if (account.wttype != kWtSZB && account.wttype != kWtSHB) bOnly = false;
        MainGd* main = MainSlot(account.wttype, false);
        if (main == nullptr) continue;
        if (first[size_t(account.wttype)] == nullptr) first[size_t(account.wttype)] = &account;
        if (account.bxyjygd != 0) {
            MainGd* credit = MainSlot(account.wttype, true);
            if (credit != nullptr && credit->flag != 1) *credit = {account, 1};
        }
        if (main->flag != 1) {
            // An empty login text is contained in no shareholder code.
            const bool chosen =
                account.wttype != loginWtType ||
                (!loginAccount.empty() && account.gddm.find(loginAccount) != std::string::npos);
            if (chosen) *main = {account, 1};
        }
        int16_t* count = CountSlot(account.wttype);
        if (*count < INT16_MAX) ++*count;
    }
    m_bsfcguser = bOnly;
    for (int32_t market : kMarkets) {
        MainGd* main = MainSlot(market, false);
        if (main->flag != 1 && first[size_t(market)] != nullptr)
            *main = {*first[size_t(market)], 1};
    }
    if (m_HGT_Main.flag != 1 && first[kWtHGT] != nullptr) m_HGT_Main = {*first[kWtHGT], 1};
}

int32_t GdInfo::GetZhlbFromGddm(std::string_view gddm) const {
    const GdmxInfo* account = GetGddm(gddm);
    return account != nullptr ? account->wttype : 0;
}

int32_t GdInfo::GetZhlbFromSetcode(std::string_view setcode) {
    const platform::Value text{setcode};
    return text.IntValue() == 27 ? 2 : 0;
}

bool GdInfo::IsMainGd(std::string_view gddm) const {
    // The SBA main account and the credit main accounts are not consulted.
    static constexpr std::array<int32_t, 11> kOrder = {
        kWtHGT, kWtSZA, kWtSZB, kWtSHA, kWtSHB, kWtSBB, kWtSBG, kWtSHQH, kWtDLQH, kWtZZQH, kWtGZQH};
    for (int32_t market : kOrder) {
        const MainGd* main = MainSlot(market, false);
        if (main->flag == 1 && main->account.gddm == gddm) return true;
    }
    return false;
}

int32_t GdInfo::GetGdCountBySc(int32_t side) const {
    int32_t count = 0;
    for (const GdmxInfo& account : gddms)
        if (GdBelongsToSide(account, side)) ++count;
    return count;
}

int32_t GdInfo::GetGdCountByScType(int32_t wttype) const {
    int32_t count = 0;
    for (const GdmxInfo& account : gddms)
        if (account.wttype == wttype) ++count;
    return count;
}

const GdmxInfo* GdInfo::GetGdMxByScIndexType(int32_t wttype, int32_t index) const {
    if (index < 0) return nullptr;
    for (const GdmxInfo& account : gddms)
        if (account.wttype == wttype && index-- == 0) return &account;
    return nullptr;
}

const GdmxInfo* GdInfo::GetGdMxByScIndex(int32_t side, int32_t index) const {
    if (index < 0) return nullptr;
    for (const GdmxInfo& account : gddms)
        if (GdBelongsToSide(account, side) && index-- == 0) return &account;
    return nullptr;
}

const GdmxInfo* GdInfo::GetGdMxByScIndexAndName(int32_t wttype, std::string_view gddm) const {
    for (const GdmxInfo& account : gddms)
        if (account.wttype == wttype && account.gddm == gddm) return &account;
    return nullptr;
}

int32_t GdInfo::GetGdIndexBySc(int32_t side, const GdmxInfo* wanted) const {
    if (wanted == nullptr) return -1;
    int32_t index = 0;
    for (const GdmxInfo& account : gddms) {
        if (!GdBelongsToSide(account, side)) continue;
        if (&account == wanted) return index;
        ++index;
    }
    return -1;
}

int32_t GdInfo::GetGdIndex(int32_t index, bool xyflag) const {
    const int32_t count = int32_t(std::min<size_t>(size_t(m_gdcount), gddms.size()));
    if (count == 0) return 0;
    if (index < 0 || index >= count) index = 0;
    const int32_t wanted = xyflag ? 1 : 0;
    if ((gddms[size_t(index)].bxyjygd != 0 ? 1 : 0) == wanted) return index;
    for (int32_t i = 0; i < count; ++i)
        if ((gddms[size_t(i)].bxyjygd != 0 ? 1 : 0) == wanted) return i;
    return 0;
}

const GdmxInfo* GdInfo::GetGdmx(int32_t index, bool xyflag, bool hgtflag) const {
    if (index < 0) return nullptr;
    for (const GdmxInfo& account : gddms)
        if ((account.bxyjygd != 0) == xyflag && account.bhgtgd == hgtflag && index-- == 0)
            return &account;
    return nullptr;
}

std::string GdInfo::GetFxyZjzh() const {
    for (const GdmxInfo& account : gddms)
        if (account.bxyjygd == 0 && !account.zjzh.empty()) return account.zjzh;
    return "";
}

const GdmxInfo* GdInfo::GetGddm(std::string_view gddm) const {
    for (const GdmxInfo& account : gddms)
        if (account.gddm == gddm) return &account;
    return nullptr;
}

void GdInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(EncodeRecordList(gddms), "GdInfogddms");
    EncodeDate(coder, savedate, "GdInfosavedate");
}

GdInfo GdInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    GdInfo info;
    info.gddms = DecodeRecordList<GdmxInfo>(coder.decodeObjectForKey("GdInfogddms"));
    info.savedate = DecodeDate(coder, "GdInfosavedate");
    return info;
}

const GdmxInfo* xyglkhmx::GetXyPtGdmx(int32_t wttype) const {
    for (const GdmxInfo& account : gddms)
        if (account.wttype == wttype) return &account;
    return nullptr;
}

int32_t xyglkhmx::GetXyPtGdmxNum(int32_t wttype) const {
    int32_t count = 0;
    for (const GdmxInfo& account : gddms)
        if (account.wttype == wttype) ++count;
    return count;
}

const GdmxInfo* xyglkhmx::GetXyPtGdmx1(std::string_view gddm) const {
    for (const GdmxInfo& account : gddms)
        if (account.gddm == gddm) return &account;
    return nullptr;
}

void xyglkhmx::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(EncodeRecordList(gddms), "xyglkhmxgddms");
    coder.encodeObject(strxykhh, "xyglkhmxstrkhh");
}

xyglkhmx xyglkhmx::initWithCoder(const platform::KeyedUnarchiver& coder) {
    xyglkhmx entry;
    entry.gddms = DecodeRecordList<GdmxInfo>(coder.decodeObjectForKey("xyglkhmxgddms"));
    entry.strxykhh = coder.decodeObjectForKey("xyglkhmxstrkhh").String();
    return entry;
}

bool xyglkhInfo::IsExistGlzh(std::string_view khh) const {
    if (khh.empty() || khh == "(null)") return true;
    for (const xyglkhmx& entry : xykhs)
        if (entry.strxykhh == khh) return true;
    return false;
}

void xyglkhInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    EncodeDate(coder, savedate, "xyglkhInfosavedate");
    coder.encodeObject(EncodeRecordList(xykhs), "xyglkhInfoxykhs");
}

xyglkhInfo xyglkhInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    xyglkhInfo info;
    info.savedate = DecodeDate(coder, "xyglkhInfosavedate");
    info.xykhs = DecodeRecordList<xyglkhmx>(coder.decodeObjectForKey("xyglkhInfoxykhs"));
    return info;
}

}  // namespace trade
