#include "kw_group_info.h"

namespace chat {

bool KwGroupManage::isGroupOpen(uint64_t index, const KwGroupList& groups) {
    return index < groups.size() && groups[index] && groups[index]->isOpen;
}

void KwGroupManage::setGroupOpenFlag(bool flag, uint64_t index, KwGroupList& groups) {
    if (index < groups.size() && groups[index]) groups[index]->isOpen = flag;
}

std::shared_ptr<KwGroupInfo> KwGroupManage::GetGroupinfo(uint64_t index,
                                                         const KwGroupList& groups) {
    return index < groups.size() ? groups[index] : nullptr;
}

const KwChatGroupInfo* KwGroupManage::GetChatGroupinfo(uint64_t index,
                                                       const std::vector<KwChatGroupInfo>& groups) {
    return index < groups.size() ? &groups[index] : nullptr;
}

}  // namespace chat
