// The login to real-time Hong Kong quotes: one object for the process that
// opens the second quote session (type 1, cluster "200"), logs in there
// with the stored Hong Kong quote account and its token, keeps both in
// home/user/realGG.plist (owner-only, written atomically: the token is a
// credential) and sets the core's real-time flag while a login with the
// right "H" holds. A failed or dropped connection is retried after 5.0 s.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "level2_login_answer.h"
#include "object/object.h"
#include "value/value.h"

class SessionMgrProtocol;
namespace core {
class ZAVCoreSDKDelegate;
}

namespace account {

// The login dataset "ACL.checkuser" of the Hong Kong quote service: the
// account with the token or (protected) the password, and the machine
// information; the placeholder of the address replaced by the client's
// address on session 1. Nothing when it cannot be written.
struct HKLoginFields {
    std::string account;
    std::optional<std::string> token;
    std::optional<std::string> password;
    std::string machineInfo;
};
std::optional<std::string> HKLoginRequest(const HKLoginFields& fields, SessionMgrProtocol& bridge);

class Level2ConnectMgr : public platform::Object {
public:
    static constexpr int kSessionType = 1;
    static constexpr char kClusterID[] = "200";
    static constexpr int64_t kReconnectMillis = 5000;
    static constexpr char kAccountFile[] = "home/user/realGG.plist";

    struct Options {
        // The client's services (the session bridge, the user record, the
        // real-time flag and the status-bar notice).
        core::ZAVCoreSDKDelegate* locator = nullptr;
        // The stored account file (the caches folder's when empty).
        std::string accountPath;
        // The alert of a refusal ("错误", the message, "取消").
        std::function<void(const std::string& message)> alert;
        // The device's vendor identifier, the client version "%d.%02d" and
        // the build date of the machine information.
        std::function<std::string()> vendorId;
        std::function<std::string()> versionText;
        std::function<std::string()> buildDate;
    };

    explicit Level2ConnectMgr(Options options);
    ~Level2ConnectMgr() override;

    // The process's manager, made (and initialised) at the first call.
    static std::shared_ptr<Level2ConnectMgr> sharedInstance(const Options& options);
    // The process's manager when one was made.
    static std::shared_ptr<Level2ConnectMgr> existing();
    // Drops the process's manager (its services are gone).
    static void ResetForTesting();

    // Loads the stored account and connects when a token is stored.
    void initialize();

    bool NeedConnect() const { return m_nConnectTimes == 0 && m_token.empty(); }
    bool NeedManualLogin() const { return m_isConnected && m_token.empty(); }
    void SetLoginSuccess(const std::string& account, const std::string& token);

    void ConnectLevel2Host();
    void OnLevel2Connected(const platform::Value& error);
    void TokenLogin();
    void OnTokenLogin(const platform::Value& answer, const platform::Value& param);
    void LoadAccount();
    bool FlushAccount() const;

    bool isConnected() const { return m_isConnected; }
    bool isConnecting() const { return m_isConnecting; }
    bool isTokenLogined() const { return m_isTokenLogined; }
    bool isTokenLogining() const { return m_isTokenLogining; }
    uint64_t connectTimes() const { return m_nConnectTimes; }
    const std::string& token() const { return m_token; }
    void setToken(const std::string& token) { m_token = token; }
    const std::string& inputZH() const { return m_inputZH; }
    void setInputZH(const std::string& account) { m_inputZH = account; }

    // The machine information of a login with the account.
    std::string MachineInfo(const std::string& account) const;
    SessionMgrProtocol* bridge() const;
    const Options& options() const { return m_options; }
    std::string AccountPath() const;

private:
    void Notice(const std::string& text) const;
    void SetRealTime(bool on) const;

    Options m_options;
    uint64_t m_nConnectTimes = 0;
    bool m_isConnected = false;
    bool m_isConnecting = false;
    bool m_isTokenLogined = false;
    bool m_isTokenLogining = false;
    std::string m_token;
    std::string m_inputZH;
};

}  // namespace account
