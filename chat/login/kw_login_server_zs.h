// The chat login and the contact tree load.
//
// The login sends "IMS.100" on the chat's session (the bridge connects it on
// demand), fills the chat user's record from the answer, reports the user
// to the bridge's "KwSession", makes the user's folder and then loads the
// contacts by a chain of named-service requests, one at a time, each sent
// on the answer to the one before: the department list and each
// department's members (login type 0), or the client's team of type "3"
// and its members, then the team of type "1" and its members (type 1).
// The finished tree goes to the delegate, and the adviser team's members to
// the contact store. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kw_group_info.h"
#include "object/object.h"
#include "value.h"

class SessionMgrProtocol;
class IXCommon;

namespace core {
class ZAVCoreSDKDelegate;
}

namespace chat {

class PassContactDataToChatViewDelegate {
public:
    virtual ~PassContactDataToChatViewDelegate() = default;
    // The contact tree, or null when none was loaded (login type 11).
    virtual void passContactData(const KwGroupList* groups) = 0;
};

class KwLoginServerZS : public platform::Object {
public:
    static constexpr int32_t kDepartmentTree = 0;
    static constexpr int32_t kClientTeams = 1;
    static constexpr int32_t kNoContacts = 11;

    std::weak_ptr<PassContactDataToChatViewDelegate> delegate;
    std::string zavid;
    std::string strLoginType;
    bool b_isLogin = false;
    std::string docPath;

    // Takes the bridge from the locator and logs in at once; without a zavid
    // the one-account user's (the locator's user record) is taken.
    void setZAVCoreSDKDelegate(core::ZAVCoreSDKDelegate& locator);
    // The same with the bridge itself.
    void setSessionMgr(SessionMgrProtocol* bridge);

    void kwLogin();
    void OnUserLogin(const platform::Value& answer, const platform::Value& param);
    // Connects the chat's session and logs in once it stands (no caller in
    // the chat: the requests connect on demand).
    void loginKwServer();
    void OnConnected(const platform::Value& error);
    void creaveUserDir();
    void removeGroupAndClientData();

    // The contact chain.
    void getDepartmendList();
    void getTeamMemberList(const KwGroupInfo& group);
    void loginClientTeamList(const std::string& teamType);
    void loginClientMembers(const std::string& teamType);
    void OnReceiveData(const platform::Value& answer, const platform::Value& param);

    int32_t loginType() const { return m_loginType; }
    int32_t beFuncionCalledOrder() const { return m_beFuncionCalledOrder; }
    const KwGroupList& groups() const { return m_GroupsInfo; }

private:
    struct Field {
        uint64_t id;
        std::string value;
    };
    std::unique_ptr<IXCommon> Dataset() const;
    // Writes and sends one contact request (converted to GBK).
    void SendContactRequest(const char* service, int32_t function,
                            const std::vector<Field>& fields);
    void ReadDepartments(IXCommon& ix);
    void ReadDepartmentMembers(IXCommon& ix);
    void ReadTeam(IXCommon& ix);
    void ReadTeamMembers(IXCommon& ix);
    void Finish();

    SessionMgrProtocol* m_bridge = nullptr;
    int32_t m_beFuncionCalledOrder = 0;
    int32_t m_sendDataOrder = 0;
    KwGroupList m_GroupsInfo;
    int32_t m_loginType = kNoContacts;
    std::string m_teamType;
};

}  // namespace chat
