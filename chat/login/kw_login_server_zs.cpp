#include "kw_login_server_zs.h"

#include <filesystem>

#include "chat_dataset.h"
#include "db_manager_client_info.h"
#include "ix_common.h"
#include "files/atomic_file.h"
#include "kw_config.h"
#include "log/system_log.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "user_info.h"
#include "zav_core_sdk_delegate.h"

namespace chat {
namespace {

constexpr const char kAlertTitle[] = "错误";

// The dataset text up to its first NUL; nothing when it did not write.
std::optional<std::string> Written(IXCommon& ix) {
    if (!ix.AddEOL() || !ix.SetEOR()) return std::nullopt;
    std::optional<std::string> text = ix.GetIXStr(IXTextEncoding::kUtf8);
    if (!text) return std::nullopt;
    text->resize(std::min(text->size(), text->find('\0')));
    if (text->empty()) return std::nullopt;
    return text;
}

}  // namespace

void KwLoginServerZS::setZAVCoreSDKDelegate(core::ZAVCoreSDKDelegate& locator) {
    // The account ID is the one-account user's, kept in the user record,
    // unless the opener gave one.
    if (zavid.empty())
        if (std::shared_ptr<core::ZavUserInfo> user = locator.GetZavUserInfo())
            zavid = user->m_zavid;
    setSessionMgr(locator.GetSessionMgr());
}

void KwLoginServerZS::setSessionMgr(SessionMgrProtocol* bridge) {
    m_bridge = bridge;
    m_beFuncionCalledOrder = 0;
    m_sendDataOrder = 0;
    m_GroupsInfo.clear();
    m_loginType = b_isLogin ? kClientTeams : kNoContacts;
    kwLogin();
}

std::unique_ptr<IXCommon> KwLoginServerZS::Dataset() const {
    const int32_t session = KwConfig::getSharedInstance().connectType;
    if (auto* provider = dynamic_cast<IXCacheProvider*>(m_bridge))
        return std::make_unique<IXCommon>(*provider, session);
    return std::make_unique<IXCommon>();
}

void KwLoginServerZS::kwLogin() {
    if (m_bridge == nullptr) return;
    auto cb = std::make_shared<SessionCallParam>(
        shared_from_this(), platform::Operation2(&KwLoginServerZS::OnUserLogin, "OnUserLogin:"));
    std::unique_ptr<IXCommon> ix = Dataset();
    if (!ix->WriteInit("100", kBodyCapacity)) return;
    ix->SetItemValue2(120, zavid, false);
    ix->SetItemValue2(134, std::string(), true);
    ix->SetItemValue2(125, std::to_string(m_loginType), false);
    ix->SetItemValue2(1214, std::string("0"), false);
    std::optional<std::string> body = Written(*ix);
    if (!body) {
        platform::SystemLog("chat login: the request did not write");
        return;
    }
    if (m_bridge->CallKwL("IMS.100", *body, KwConfig::getSharedInstance().connectType, cb) == 0)
        platform::SystemLog("chat login: the session refused the request");
}

void KwLoginServerZS::OnUserLogin(const platform::Value& answer, const platform::Value&) {
    if (TransportFailed(answer)) {
        ShowChatAlert(kAlertTitle, answer["ERR_INFO"].StringValue());
        return;
    }
    std::unique_ptr<IXCommon> ix = Dataset();
    if (!ix->ReadInitIXStr("101", answer["KEY_DATA"].StringValue()) || ix->GetReturnNo() != 0) {
        ShowChatAlert(kAlertTitle, ix->GetErrInfo(IXTextEncoding::kUtf8).value_or(std::string()));
        return;
    }
    ix->MoveToFirst();
    const std::string kwid = ReadField(*ix, 120);
    // The chat ID names the user's folder: one that cannot is refused.
    if (!IsChatFolderId(kwid)) {
        platform::SystemLogf("chat login: refused the chat ID \"%s\"", kwid.c_str());
        ShowChatAlert(kAlertTitle, "聊天账号无效");
        return;
    }
    KwSharePublicData& user = KwSharePublicData::shareDataModle();
    user.kwid = kwid;
    user.departmentID = ReadField(*ix, 5136);
    user.name = ReadField(*ix, 122);
    if (user.name.empty()) user.name = "客户";
    user.gender = ReadField(*ix, 5088);
    const int32_t session = KwConfig::getSharedInstance().connectType;
    m_bridge->KwLoginSuccess(user.kwid, user.kwid, "", uint64_t(session));
    creaveUserDir();
    switch (m_loginType) {
        case kDepartmentTree:
            getDepartmendList();
            break;
        case kClientTeams:
            loginClientTeamList("3");
            break;
        default:
            if (auto d = delegate.lock()) d->passContactData(nullptr);
            break;
    }
}

void KwLoginServerZS::loginKwServer() {
    if (m_bridge == nullptr) return;
    auto cb = std::make_shared<SessionCallParam>(
        shared_from_this(), platform::Operation1(&KwLoginServerZS::OnConnected, "OnConnected:"));
    if (!m_bridge->ConnectSession(KwConfig::getSharedInstance().connectType, cb))
        ShowChatAlert(kAlertTitle, "连接服务器失败，请重新连接!");
}

void KwLoginServerZS::OnConnected(const platform::Value& error) {
    if (error.IsNull() || error.StringValue().empty()) {
        kwLogin();
        return;
    }
    platform::SystemLogf("chat connection failed: %s", error.StringValue().c_str());
}

void KwLoginServerZS::creaveUserDir() {
    KwSharePublicData& user = KwSharePublicData::shareDataModle();
    std::optional<std::string> folder = ChatUserFolder(user.kwid);
    if (!folder) return;
    docPath = *folder;
    user.dirPath = *folder;
    // The user's chat history and contacts: a folder only the owner enters.
    platform::MakePrivateFolder(docPath);
}

void KwLoginServerZS::removeGroupAndClientData() {
    std::error_code ec;
    if (!docPath.empty() && std::filesystem::exists(docPath + "/clientStructInfo.sqlite", ec))
        DBManagerClientInfo::getSharedInstance().clearAllData();
}

}  // namespace chat
