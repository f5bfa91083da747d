#include "level2_connect_mgr.h"

#include <sys/stat.h>

#include <filesystem>

#include "files/atomic_file.h"
#include "frame_theme.h"
#include "ix_common.h"
#include "level2_account_file.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "plist/property_list.h"
#include "runloop/run_loop.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "user_info.h"
#include "zav_core_sdk_delegate.h"

namespace account {
namespace {

constexpr char kAddressPlaceholder[] = "***wwipreplaceflag****";

std::shared_ptr<Level2ConnectMgr>& Shared() {
    static std::shared_ptr<Level2ConnectMgr> shared;
    return shared;
}

}  // namespace

std::optional<std::string> HKLoginRequest(const HKLoginFields& f, SessionMgrProtocol& bridge) {
    IXCommon ix;
    if (!ix.WriteInit("ACL.checkuser", 2048)) return std::nullopt;
    bool ok = ix.SetItemValue("InputZH", f.account, false);
    if (f.token) ok = ok && ix.SetItemValue("Token", *f.token, false);
    if (f.password) ok = ok && ix.SetItemValue("PWD", *f.password, true);
    ok = ok && ix.SetItemValue("InputZHLB", std::string("290"), false) &&
         ix.SetItemValue("YWLX", std::string("0"), false) &&
         ix.SetItemValue("MachineInfo", f.machineInfo, false) &&
         ix.SetItemValue("SSOMode", std::string("2"), false) && ix.AddEOL() && ix.SetEOR();
    if (!ok) return std::nullopt;
    std::optional<std::string> text = ix.GetIXStr(IXTextEncoding::kUtf8);
    if (!text) return std::nullopt;
    const std::string address = bridge.GetInternetIP(Level2ConnectMgr::kSessionType);
    for (size_t at = text->find(kAddressPlaceholder); at != std::string::npos;
         at = text->find(kAddressPlaceholder, at + address.size()))
        text->replace(at, sizeof(kAddressPlaceholder) - 1, address);
    return text;
}

Level2ConnectMgr::Level2ConnectMgr(Options options) : m_options(std::move(options)) {}

Level2ConnectMgr::~Level2ConnectMgr() { platform::RunLoop::Main().CancelDelayed(this); }

std::shared_ptr<Level2ConnectMgr> Level2ConnectMgr::sharedInstance(const Options& options) {
    std::shared_ptr<Level2ConnectMgr>& shared = Shared();
    if (!shared) {
        shared = std::make_shared<Level2ConnectMgr>(options);
        shared->initialize();
    }
    return shared;
}

std::shared_ptr<Level2ConnectMgr> Level2ConnectMgr::existing() { return Shared(); }

void Level2ConnectMgr::ResetForTesting() { Shared().reset(); }

void Level2ConnectMgr::initialize() {
    m_nConnectTimes = 0;
    m_isConnected = m_isConnecting = m_isTokenLogined = m_isTokenLogining = false;
    LoadAccount();
    if (!m_token.empty()) ConnectLevel2Host();
}

SessionMgrProtocol* Level2ConnectMgr::bridge() const {
    return m_options.locator ? m_options.locator->GetSessionMgr() : nullptr;
}

std::string Level2ConnectMgr::AccountPath() const {
    return m_options.accountPath.empty() ? core::CachesPath(kAccountFile) : m_options.accountPath;
}

void Level2ConnectMgr::Notice(const std::string& text) const {
    if (m_options.locator) m_options.locator->ShowStatusBarNotification(shell::DisplayText(text));
}

void Level2ConnectMgr::SetRealTime(bool on) const {
    if (m_options.locator) m_options.locator->SetGgL2Hqflag(on);
}

void Level2ConnectMgr::SetLoginSuccess(const std::string& account, const std::string& token) {
    m_inputZH = account;
    m_token = token;
    m_isTokenLogined = true;
    FlushAccount();
}

void Level2ConnectMgr::ConnectLevel2Host() {
    ++m_nConnectTimes;
    m_isConnected = false;
    m_isConnecting = true;
    m_isTokenLogined = false;
    m_isTokenLogining = false;
    SessionMgrProtocol* pBridge = bridge();
    if (pBridge == nullptr) return;
    pBridge->ConnectSession(
        kSessionType,
        std::make_shared<SessionCallParam>(
            shared_from_this(),
            platform::Operation1(&Level2ConnectMgr::OnLevel2Connected, "OnLevel2Connected:")),
        kClusterID);
}

void Level2ConnectMgr::OnLevel2Connected(const platform::Value& error) {
    SetRealTime(false);
    m_isTokenLogined = false;
    m_isTokenLogining = false;
    if (!error.IsNull() && !error.StringValue().empty()) {
        m_isConnected = false;
        Notice("实时港股连接已断开");
        std::weak_ptr<platform::Object> weak = weak_from_this();
        platform::RunLoop::Main().CancelDelayed(this);
        platform::RunLoop::Main().PostDelayed(
            kReconnectMillis,
            [weak] {
                if (auto self = std::dynamic_pointer_cast<Level2ConnectMgr>(weak.lock()))
                    self->ConnectLevel2Host();
            },
            this);
        return;
    }
    m_isConnected = true;
    m_isConnecting = false;
    if (!m_token.empty()) TokenLogin();
}

std::string Level2ConnectMgr::MachineInfo(const std::string& account) const {
    SessionMgrProtocol* pBridge = bridge();
    if (pBridge == nullptr) return std::string();
    std::string userToken;
    if (m_options.locator)
        if (auto user = m_options.locator->GetZavUserInfo()) userToken = user->m_token;
    return pBridge->GetMachineInfo(
        account, m_options.vendorId ? m_options.vendorId() : std::string(), userToken, "ZAV_IPHONE",
        m_options.versionText ? m_options.versionText() : std::string("1.00"),
        m_options.buildDate ? m_options.buildDate() : std::string());
}

void Level2ConnectMgr::TokenLogin() {
    SessionMgrProtocol* pBridge = bridge();
    if (pBridge == nullptr) return;
    m_isTokenLogining = true;
    std::optional<std::string> text =
        HKLoginRequest({m_inputZH, m_token, std::nullopt, MachineInfo(m_inputZH)}, *pBridge);
    const int64_t sent =
        text ? pBridge->CallKwL(
                   "ACL.checkuser", *text, kSessionType,
                   std::make_shared<SessionCallParam>(
                       shared_from_this(), platform::Operation2(&Level2ConnectMgr::OnTokenLogin,
                                                                "OnTokenLogin:Option:")))
             : 0;
    if (sent == 0) m_isTokenLogining = false;
}

void Level2ConnectMgr::OnTokenLogin(const platform::Value& answer, const platform::Value&) {
    const HKLoginAnswer a = ReadHKLoginAnswer(answer);
    if (a.delivered && a.returnNo != 0) {
        m_token.clear();
        m_inputZH.clear();
        if (m_options.alert) m_options.alert(shell::DisplayText("实时港股登陆失败:") + a.errInfo);
    } else if (a.delivered && a.realTime()) {
        SetRealTime(true);
        if (a.token) m_token = *a.token;
        Notice("实时港股登陆成功");
        m_isTokenLogined = true;
    } else if (a.delivered) {
        m_token.clear();
        m_inputZH.clear();
        if (m_options.alert) m_options.alert(shell::DisplayText("此账号没有实时港股权限"));
    }
    FlushAccount();
    m_isTokenLogining = false;
}

void Level2ConnectMgr::LoadAccount() {
    const Level2StoredAccount stored = ReadLevel2Account(AccountPath());
    if (stored.token) m_token = *stored.token;
    if (m_token.empty()) return;
    if (stored.inputZH) m_inputZH = *stored.inputZH;
}

bool Level2ConnectMgr::FlushAccount() const {
    // The token logs the account in: owner-only, and never half written.
    const platform::Value stored(platform::Dictionary{{"token", m_token}, {"inputzh", m_inputZH}});
    std::optional<std::string> text =
        platform::WritePropertyList(stored, platform::PlistFormat::kXml);
    const std::string path = AccountPath();
    platform::MakeFolders(std::filesystem::path(path).parent_path().string());
    bool ok = text && platform::WriteFileAtomically(path, *text, 0600);
    // A file left by an older client keeps its bits in the write: narrowed.
    ok = ok && ::chmod(path.c_str(), 0600) == 0;
    if (!ok) platform::SystemLog("hk quotes: the stored account could not be written");
    return ok;
}

}  // namespace account
