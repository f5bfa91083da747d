// The trade core: the broker catalogue, the market class table, the trade
// display flags, the login history, the registry of logged-in trade
// accounts with their main and active accounts, the idle trade lock with
// its one-second tick, and the common fields of every 5X trade request.
//
// The registry keeps copies: index 0 is the main account, and the active
// account of a host type is the first entry of that host type. Everything
// runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logged_in_account.h"
#include "market_class_table.h"
#include "notify/notification_center.h"
#include "value/value.h"

class IXCommon;
class SessionMgrProtocol;

namespace platform {
class Timer;
}

namespace trade {

// What the machine-information field 1292 is made of, besides the broker.
struct MachineSource {
    std::string bindPhone;
    std::string vendorId;
    std::string token;
    std::string appVersion;
};

// How an unlock attempt ended.
enum class UnlockResult {
    kUnlocked,
    kWrongPassword,
    // The wrong-password limit was reached: every account was logged out.
    kLoggedOut,
};

class TradeAccountRegistry {
public:
    TradeAccountRegistry();
    ~TradeAccountRegistry();
    TradeAccountRegistry(const TradeAccountRegistry&) = delete;
    TradeAccountRegistry& operator=(const TradeAccountRegistry&) = delete;

    // The process's one trade core.
    static TradeAccountRegistry& Shared();

    // ---- Services ----
    void SetSessionMgr(SessionMgrProtocol* pSessionMgr) { m_pSessionMgr = pSessionMgr; }
    SessionMgrProtocol* SessionMgr() const { return m_pSessionMgr; }
    // The idle lock in minutes (the custom setting nJYLockTime).
    void SetLockMinutesSource(std::function<uint64_t()> source) {
        m_lockMinutes = std::move(source);
    }
    // Wrong unlock passwords allowed before every account is logged out.
    void SetUnlockAttemptLimit(uint32_t limit) { m_unlockLimit = limit == 0 ? 1 : limit; }
    // What the machine information is made of, read at each trade request
    // (the bound phone and the token change while the client runs).
    void SetMachineSource(std::function<MachineSource()> source) { m_machine = std::move(source); }
    // The trade frame's return to its root screen; it answers whether it
    // closed any screen.
    void SetTradeFrameDelegate(std::function<bool()> popToRoot) {
        m_popToRoot = std::move(popToRoot);
    }
    // Told when the idle lock has closed trade screens the user had open,
    // so that the user learns why they went.
    void SetIdleLockNotice(std::function<void()> notice) { m_idleLockNotice = std::move(notice); }
    // Told whenever the registry or the lock changes (screens refresh).
    void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }
    // Another listener told of the same changes, after the one above.
    void AddChangeListener(std::function<void()> listener) {
        m_moreListeners.push_back(std::move(listener));
    }

    // ---- Files of the configuration pack ----
    // home/jycfg/ZavJyCoreV2.plist of the caches folder (or a given file).
    void LoadSettings();
    void LoadSettingsFile(const std::string& path);
    bool LoadSCinfo();
    bool LoadSCinfoText(std::string_view gb18030);
    bool LoadTradeXML();
    bool LoadTradeXMLText(std::string_view utf8);
    // Reads the login history; its path is kept for the writes.
    void LoadHistAccountInfo();
    void LoadHistAccountInfoFile(const std::string& path);

    // ---- Lookups ----
    int32_t GetNowSC(std::string_view code, int32_t setcode) const;
    const ScStrucInfo* GetScStructInfo(std::string_view code, int32_t setcode) const;
    const std::vector<JYQSInfo>& jyqsinfos() const { return m_brokers; }
    const std::vector<ScStrucInfo>& scinfos() const { return m_scinfos; }
    const JYQSInfo* GetCurrentQSInfo() const;
    const JYQSInfo* GetQSInfo(uint64_t qsid) const;

    // ---- Login history ----
    const std::optional<platform::Dictionary>& histAccountInfo() const { return m_history; }
    void AddHistAccountInfo(const ZavDI50ClientInfo& info);
    bool DelHistAccountInfo(uint64_t qsid, const std::string& account, int32_t hostType,
                            int32_t accountType, const std::string& branchId);
    void DelAllHistAccountInfo();

    // ---- Registry ----
    bool AddClient(const ZavDI50ClientInfo& info);
    bool HaveThisClient(int32_t sessionId) const;
    ClientInfoRef GetClientInfo(int32_t sessionId) const;
    ClientInfoRef GetMainClientInfo() const;
    const std::vector<ClientInfoRef>& GetAllClientInfo() const { return m_clients; }
    ClientInfoRef GetActiveClientInfo(int32_t hostType) const;
    bool IsClientLogined(const ZavDI50ClientInfo& info) const;
    bool SetActiveClientInfo(uint64_t qsid, const std::string& account, int32_t hostType,
                             int32_t accountType, const std::string& branchId);
    bool IsAccountLogined(uint64_t qsid, const std::string& account, int32_t hostType,
                          int32_t accountType, const std::string& branchId) const;
    bool IsAccountActive(uint64_t qsid, const std::string& account, int32_t hostType,
                         int32_t accountType, const std::string& branchId) const;
    bool QuitClient(const ZavDI50ClientInfo& info);
    bool QuitClient(uint64_t qsid, const std::string& account, int32_t hostType,
                    int32_t accountType, const std::string& branchId);
    bool QuitAllClient();

    // ---- Idle lock ----
    // The idle time runs from the user's last own input in any screen
    // (touch, key, wheel, typed text), never from requests going out.
    // Ticks once a second on the main run loop from now on.
    void StartTicking();
    void StopTicking();
    void OnTime();
    bool IsTradeLocked() const { return m_bLocked; }
    void LockTrade();
    // Compares with the main account's password in constant time; a wrong
    // password counts towards the limit, whose end logs every account out.
    UnlockResult UnLock(std::string_view password);
    uint32_t UnlockFailures() const { return m_unlockFailures; }
    void FlushTradeLockTime();

    // ---- Requests ----
    std::shared_ptr<IXCommon> Create5XCommon(int32_t sessionId);
    // Starts the request (WriteInit) with the common fields of the account
    // logged in on the session; false when there is none.
    bool Write5XCommon(int32_t sessionId, IXCommon& request);
    std::shared_ptr<IXCommon> CreateQQIXCommon(int32_t sessionId);
    std::string GetJY1292(uint64_t qsid);

    // ---- Settings of the trade settings file ----
    uint64_t jyFxcpFlag = 0;
    uint64_t jyHostType = 0;
    bool isHideLoginZHLB = false;
    bool isDBPSearchShowALL = false;
    bool isDYHzzcx = false;
    // Host-type segments of the login screen, parallel lists.
    std::vector<std::string> segTitleArr;
    std::vector<int32_t> segHosTypeArr;

    // A compiler build-date text ("Dec 15 2026") as "2026-12-15".
    static std::string GetCompileDate2(std::string_view buildDate = __DATE__);

private:
    void EndSession(const ZavDI50ClientInfo& info);
    // Whether it closed any screen.
    bool ReturnToRoot();
    // Locks and returns to the root; whether that closed any screen.
    bool Lock();
    void ResetLock();
    void Changed();
    bool WriteHistory();
    int64_t NowMillis() const;
    ClientInfoRef FindByKeys(uint64_t qsid, const std::string& account, int32_t hostType,
                             int32_t accountType, const std::string& branchId,
                             size_t* pIndex) const;

    SessionMgrProtocol* m_pSessionMgr = nullptr;
    std::function<uint64_t()> m_lockMinutes;
    std::function<bool()> m_popToRoot;
    std::function<void()> m_idleLockNotice;
    std::function<void()> m_changed;
    std::vector<std::function<void()>> m_moreListeners;
    std::function<MachineSource()> m_machine;
    uint32_t m_unlockLimit = 5;
    uint32_t m_unlockFailures = 0;

    std::vector<ClientInfoRef> m_clients;
    int64_t m_lastTradeOperationTime = 0;  // wall milliseconds of the clock seam
    bool m_bLocked = false;
    std::vector<ScStrucInfo> m_scinfos;
    std::vector<JYQSInfo> m_brokers;
    std::optional<platform::Dictionary> m_history;
    std::string m_historyPath;
    std::shared_ptr<platform::Timer> m_timer;
    platform::Observation m_userInput;
};

}  // namespace trade
