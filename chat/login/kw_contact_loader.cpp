// The contact chain of the chat login: one named-service request at a
// time, each answer read by the number of the request in flight.
#include <algorithm>

#include "chat_dataset.h"
#include "db_manager_client_info.h"
#include "ix_common.h"
#include "kw_config.h"
#include "kw_login_server_zs.h"
#include "log/system_log.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"

namespace chat {
namespace {

constexpr int32_t kDepartmentList = 5718;
constexpr int32_t kDepartmentMembers = 5830;
constexpr int32_t kClientTeam = 5828;
constexpr int32_t kTeamMembers = 5720;

// An online flag is online unless it reads exactly "0".
bool Online(IXCommon& ix, uint64_t field) {
    std::optional<std::string> flag =
        ix.GetItemValue2(field, false, IXTextEncoding::kUtf8, kFieldLimit);
    return !flag || *flag != "0";
}

// Calls read for every row of the dataset, as many as its summary counts
// (the cursor also steps onto the end of the text, which is no row); a
// list without rows gives none.
template <class ReadRow>
void EachRow(IXCommon& ix, ReadRow read) {
    const int64_t total = ix.GetTotalReturn();
    for (int64_t row = 1; row <= total; ++row) {
        if (!ix.MoveToLine(uint64_t(row))) return;
        read();
    }
}

}  // namespace

void KwLoginServerZS::SendContactRequest(const char* service, int32_t function,
                                         const std::vector<Field>& fields) {
    if (m_bridge == nullptr) return;
    auto cb = std::make_shared<SessionCallParam>(
        shared_from_this(),
        platform::Operation2(&KwLoginServerZS::OnReceiveData, "OnReceiveData:"));
    std::unique_ptr<IXCommon> ix = Dataset();
    if (!ix->WriteInit(std::to_string(function), kBodyCapacity)) return;
    for (const Field& f : fields) ix->SetItemValue2(f.id, f.value, false);
    if (!ix->AddEOL() || !ix->SetEOR()) return;
    std::optional<std::string> body = ix->GetIXStr(IXTextEncoding::kUtf8);
    if (!body) {
        platform::SystemLogf("chat contacts: %s did not write", service);
        return;
    }
    body->resize(std::min(body->size(), body->find('\0')));
    m_beFuncionCalledOrder = function;
    if (m_bridge->CallKwLGBK(service, *body, KwConfig::getSharedInstance().connectType, cb) == 0)
        platform::SystemLogf("chat contacts: the session refused %s", service);
}

void KwLoginServerZS::getDepartmendList() {
    const KwSharePublicData& user = KwSharePublicData::shareDataModle();
    SendContactRequest(
        "IMS.5718", kDepartmentList,
        {{5114, "1"}, {5136, user.departmentID}, {220, "0"}, {5147, "0"}, {120, user.kwid}});
}

void KwLoginServerZS::getTeamMemberList(const KwGroupInfo& group) {
    const KwSharePublicData& user = KwSharePublicData::shareDataModle();
    SendContactRequest("IMS.5830", kDepartmentMembers,
                       {{5124, "4"},
                        {5103, group.groupid},
                        {1207, "0"},
                        {120, user.kwid},
                        {5114, "1"},
                        {5147, "0"},
                        {5136, user.departmentID}});
}

void KwLoginServerZS::loginClientTeamList(const std::string& teamType) {
    m_teamType = teamType;
    const KwSharePublicData& user = KwSharePublicData::shareDataModle();
    SendContactRequest("IMS.5728", kClientTeam,
                       {{120, user.kwid}, {5114, "1"}, {5124, teamType}, {1207, "0"}});
}

void KwLoginServerZS::loginClientMembers(const std::string& teamType) {
    const KwSharePublicData& user = KwSharePublicData::shareDataModle();
    SendContactRequest("IMS.5720", kTeamMembers, {{120, user.kwid}, {5124, teamType}, {1207, "0"}});
}

void KwLoginServerZS::OnReceiveData(const platform::Value& answer, const platform::Value&) {
    if (TransportFailed(answer)) {
        platform::SystemLogf("chat contacts: request %d failed: %s", int(m_beFuncionCalledOrder),
                             answer["ERR_INFO"].StringValue().c_str());
        return;
    }
    const int32_t request = m_beFuncionCalledOrder;
    if (request != kDepartmentList && request != kDepartmentMembers && request != kClientTeam &&
        request != kTeamMembers)
        return;
    std::unique_ptr<IXCommon> ix = Dataset();
    if (!ix->ReadInitIXStr(std::to_string(request + 1), answer["KEY_DATA"].StringValue()) ||
        ix->GetReturnNo() != 0) {
        platform::SystemLogf("chat contacts: answer to %d refused: %s", int(request),
                             ix->GetErrInfo(IXTextEncoding::kUtf8).value_or("").c_str());
        return;
    }
    switch (request) {
        case kDepartmentList:
            ReadDepartments(*ix);
            break;
        case kDepartmentMembers:
            ReadDepartmentMembers(*ix);
            break;
        case kClientTeam:
            ReadTeam(*ix);
            break;
        case kTeamMembers:
            ReadTeamMembers(*ix);
            break;
    }
}

void KwLoginServerZS::ReadDepartments(IXCommon& ix) {
    EachRow(ix, [&] {
        auto group = std::make_shared<KwGroupInfo>();
        group->groupid = ReadField(ix, 5136);
        group->groupName = ReadField(ix, 5137);
        group->superiorDptID = ReadField(ix, 5138);
        m_GroupsInfo.push_back(std::move(group));
    });
    if (m_GroupsInfo.empty()) {
        Finish();
        return;
    }
    m_sendDataOrder = 0;
    getTeamMemberList(*m_GroupsInfo[0]);
}

void KwLoginServerZS::ReadDepartmentMembers(IXCommon& ix) {
    std::shared_ptr<KwGroupInfo> group = KwGroupManage::GetGroupinfo(m_sendDataOrder, m_GroupsInfo);
    if (!group) return;
    EachRow(ix, [&] {
        KwClientInfo member;
        member.name = ReadField(ix, 5087);
        member.kwid = ReadField(ix, 5080);
        member.isOnline = Online(ix, 5084);
        member.sGender = ReadField(ix, 5088);
        group->clients.push_back(std::move(member));
    });
    if (m_sendDataOrder + 1 < int32_t(m_GroupsInfo.size())) {
        ++m_sendDataOrder;
        getTeamMemberList(*m_GroupsInfo[m_sendDataOrder]);
        return;
    }
    Finish();
}

void KwLoginServerZS::ReadTeam(IXCommon& ix) {
    // The team of the type asked for; an answer without a row still stands
    // for it (empty), so that its members' answer finds its place.
    auto group = std::make_shared<KwGroupInfo>();
    if (ix.GetTotalReturn() > 0 && ix.MoveToFirst()) {
        group->groupid = ReadField(ix, 5103);
        group->groupName = ReadField(ix, 5102);
        group->superiorDptID = ReadField(ix, 5107);
    }
    group->groupType = m_teamType;
    m_GroupsInfo.push_back(std::move(group));
    if (m_sendDataOrder == 0)
        loginClientMembers("3");
    else if (m_sendDataOrder == 1)
        loginClientMembers("1");
}

void KwLoginServerZS::ReadTeamMembers(IXCommon& ix) {
    std::shared_ptr<KwGroupInfo> group = KwGroupManage::GetGroupinfo(m_sendDataOrder, m_GroupsInfo);
    if (!group) return;
    EachRow(ix, [&] {
        KwClientInfo member;
        member.name = ReadField(ix, 5146);
        member.kwid = ReadField(ix, 5080);
        member.isOnline = Online(ix, 5084);
        member.sGender = ReadField(ix, 5083);
        group->clients.push_back(std::move(member));
    });
    ++m_sendDataOrder;
    if (m_sendDataOrder >= 2) {
        Finish();
        return;
    }
    loginClientTeamList("1");
}

void KwLoginServerZS::Finish() {
    m_beFuncionCalledOrder = 0;
    DBManagerClientInfo& store = DBManagerClientInfo::getSharedInstance();
    store.saveData(m_GroupsInfo);
    if (auto d = delegate.lock()) d->passContactData(&m_GroupsInfo);
}

}  // namespace chat
