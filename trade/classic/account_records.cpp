#include "account_records.h"

namespace trade {

std::string GdmxInfo::GetWtTypeStr(int32_t wttype) {
    switch (wttype) {
        case 0:
            return "深A";
        case 1:
            return "沪A";
        case 2:
            return "深B";
        case 3:
            return "沪B";
        case 12:
            return "三板A";
        case 13:
            return "三板B";
        case 14:
            return "三板港";
        default:
            return "";
    }
}

const MainGd* GdInfo::MainSlot(int32_t category, bool credit) const {
    switch (category) {
        case 0:
            return credit ? &m_SZA_Mainxy : &m_SZA_Main;
        case 1:
            return credit ? &m_SHA_Mainxy : &m_SHA_Main;
        case 2:
            return credit ? &m_SZB_Mainxy : &m_SZB_Main;
        case 3:
            return credit ? &m_SHB_Mainxy : &m_SHB_Main;
        case 12:
            return credit ? &m_SBA_Mainxy : &m_SBA_Main;
        case 13:
            return credit ? &m_SBB_Mainxy : &m_SBB_Main;
        case 14:
            return credit ? &m_SBG_Mainxy : &m_SBG_Main;
        default:
            return nullptr;
    }
}

MainGd* GdInfo::MainSlot(int32_t category, bool credit) {
    return const_cast<MainGd*>(static_cast<const GdInfo*>(this)->MainSlot(category, credit));
}

}  // namespace trade
