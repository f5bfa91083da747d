#include "trade_account_registry.h"

#include <cstdio>
#include <cstdlib>

#include "clock/clock.h"
#include "ix_common.h"
#include "notify/user_input_notice.h"
#include "runloop/run_loop.h"
#include "session_mgr_protocol.h"

namespace trade {
namespace {

constexpr char kMachineIpPlaceholder[] = "***wwipreplaceflag****";

}  // namespace

TradeAccountRegistry::TradeAccountRegistry() : m_lastTradeOperationTime(NowMillis()) {
    // Only the user's own input keeps the trade area open: requests go out
    // on their own (the order screen's quote poll every few seconds) and
    // would keep an unattended screen unlocked for ever.
    m_userInput = platform::NotificationCenter::Default().AddObserver(
        this, platform::kUserInputNotice,
        [this](const platform::Notification&) { FlushTradeLockTime(); });
}

TradeAccountRegistry::~TradeAccountRegistry() { StopTicking(); }

TradeAccountRegistry& TradeAccountRegistry::Shared() {
    static TradeAccountRegistry registry;
    return registry;
}

int64_t TradeAccountRegistry::NowMillis() const { return clib::ClockWallMillis(); }

void TradeAccountRegistry::Changed() {
    if (m_changed) m_changed();
    // By index: a listener may add another.
    for (size_t i = 0; i < m_moreListeners.size(); ++i) {
        const std::function<void()> listener = m_moreListeners[i];
        if (listener) listener();
    }
}

bool TradeAccountRegistry::ReturnToRoot() { return m_popToRoot && m_popToRoot(); }

void TradeAccountRegistry::ResetLock() {
    m_bLocked = false;
    m_unlockFailures = 0;
    m_lastTradeOperationTime = NowMillis();
}

void TradeAccountRegistry::EndSession(const ZavDI50ClientInfo& info) {
    if (m_pSessionMgr == nullptr) return;
    if (info.inputsave.hostType == kHostOptions)
        m_pSessionMgr->TPJYQuit_M2(info.sessionid);
    else
        m_pSessionMgr->TCJYSessionQuit(info.sessionid);
}

// ---- Registry -------------------------------------------------------------

bool TradeAccountRegistry::AddClient(const ZavDI50ClientInfo& info) {
    if (HaveThisClient(info.sessionid)) return false;
    m_clients.push_back(info.copy());
    Changed();
    return true;
}

bool TradeAccountRegistry::HaveThisClient(int32_t sessionId) const {
    return GetClientInfo(sessionId) != nullptr;
}

ClientInfoRef TradeAccountRegistry::GetClientInfo(int32_t sessionId) const {
    for (const auto& c : m_clients)
        if (c->sessionid == sessionId) return c;
    return nullptr;
}

ClientInfoRef TradeAccountRegistry::GetMainClientInfo() const {
    return m_clients.empty() ? nullptr : m_clients.front();
}

ClientInfoRef TradeAccountRegistry::GetActiveClientInfo(int32_t hostType) const {
    for (const auto& c : m_clients)
        if (c->inputsave.hostType == hostType) return c;
    return nullptr;
}

bool TradeAccountRegistry::IsClientLogined(const ZavDI50ClientInfo& info) const {
    for (const auto& c : m_clients) {
        if (c->inputsave.account == info.inputsave.account &&
            c->inputsave.accoutType == info.inputsave.accoutType &&
            c->inputsave.hostType == info.inputsave.hostType)
            return true;
    }
    return false;
}

ClientInfoRef TradeAccountRegistry::FindByKeys(uint64_t qsid, const std::string& account,
                                               int32_t hostType, int32_t accountType,
                                               const std::string& branchId, size_t* pIndex) const {
    for (size_t i = 0; i < m_clients.size(); ++i) {
        const auto& c = m_clients[i];
        if (c->qsid == qsid && c->inputsave.account == account &&
            c->inputsave.hostType == hostType && c->inputsave.accoutType == accountType &&
            c->inputsave.virtualbranchId == branchId) {
            if (pIndex != nullptr) *pIndex = i;
            return c;
        }
    }
    return nullptr;
}

bool TradeAccountRegistry::SetActiveClientInfo(uint64_t qsid, const std::string& account,
                                               int32_t hostType, int32_t accountType,
                                               const std::string& branchId) {
    size_t index = 0;
    ClientInfoRef found = FindByKeys(qsid, account, hostType, accountType, branchId, &index);
    if (!found) return false;
    m_clients.erase(m_clients.begin() + long(index));
    m_clients.insert(m_clients.begin(), found->copy());
    ReturnToRoot();
    Changed();
    return true;
}

bool TradeAccountRegistry::IsAccountLogined(uint64_t qsid, const std::string& account,
                                            int32_t hostType, int32_t accountType,
                                            const std::string& branchId) const {
    return FindByKeys(qsid, account, hostType, accountType, branchId, nullptr) != nullptr;
}

bool TradeAccountRegistry::IsAccountActive(uint64_t qsid, const std::string& account,
                                           int32_t hostType, int32_t accountType,
                                           const std::string& branchId) const {
    ClientInfoRef active = GetActiveClientInfo(hostType);
    return active && active->qsid == qsid && active->inputsave.account == account &&
           active->inputsave.accoutType == accountType &&
           active->inputsave.virtualbranchId == branchId;
}

bool TradeAccountRegistry::QuitClient(const ZavDI50ClientInfo& info) {
    EndSession(info);
    for (size_t i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i]->sessionid == info.sessionid) {
            m_clients.erase(m_clients.begin() + long(i));
            Changed();
            return true;
        }
    }
    ReturnToRoot();
    if (m_clients.empty()) ResetLock();
    Changed();
    return false;
}

bool TradeAccountRegistry::QuitClient(uint64_t qsid, const std::string& account, int32_t hostType,
                                      int32_t accountType, const std::string& branchId) {
    size_t index = 0;
    ClientInfoRef found = FindByKeys(qsid, account, hostType, accountType, branchId, &index);
    if (!found) return false;
    EndSession(*found);
    m_clients.erase(m_clients.begin() + long(index));
    ReturnToRoot();
    if (m_clients.empty()) ResetLock();
    Changed();
    return true;
}

bool TradeAccountRegistry::QuitAllClient() {
    std::vector<ClientInfoRef> ending;
    ending.swap(m_clients);
    for (const auto& c : ending) EndSession(*c);
    ReturnToRoot();
    ResetLock();
    Changed();
    return true;
}

// ---- Idle lock ------------------------------------------------------------

void TradeAccountRegistry::StartTicking() {
    if (m_timer) return;
    m_timer =
        platform::RunLoop::Main().ScheduleTimer(1000, true, [this](platform::Timer&) { OnTime(); });
}

void TradeAccountRegistry::StopTicking() {
    if (m_timer) m_timer->Invalidate();
    m_timer.reset();
}

void TradeAccountRegistry::OnTime() {
    if (m_clients.empty()) {
        bool wasLocked = m_bLocked;
        ResetLock();
        if (wasLocked) Changed();
        return;
    }
    uint64_t minutes = m_lockMinutes ? m_lockMinutes() : 5;
    int64_t idle = std::llabs(NowMillis() - m_lastTradeOperationTime) / 1000;
    if (uint64_t(idle) < minutes * 60 || m_bLocked) return;
    // The trade screens close with the lock; a form the user was filling
    // in goes with them, and the notice says why.
    if (Lock() && m_idleLockNotice) m_idleLockNotice();
}

void TradeAccountRegistry::LockTrade() {
    if (!m_bLocked) Lock();
}

bool TradeAccountRegistry::Lock() {
    m_bLocked = true;
    const bool closed = ReturnToRoot();
    Changed();
    return closed;
}

UnlockResult TradeAccountRegistry::UnLock(std::string_view password) {
    ClientInfoRef main = GetMainClientInfo();
    if (main) {
        SecretBuffer expected = main->inputsave.password();
        if (!ConstantTimeEquals(expected.view(), password)) {
            if (++m_unlockFailures >= m_unlockLimit) {
                QuitAllClient();
                return UnlockResult::kLoggedOut;
            }
            return UnlockResult::kWrongPassword;
        }
    }
    bool wasLocked = m_bLocked;
    ResetLock();
    if (wasLocked) Changed();
    return UnlockResult::kUnlocked;
}

void TradeAccountRegistry::FlushTradeLockTime() {
    if (!m_bLocked) m_lastTradeOperationTime = NowMillis();
}

// ---- Requests -------------------------------------------------------------

std::shared_ptr<IXCommon> TradeAccountRegistry::Create5XCommon(int32_t sessionId) {
    auto ix = std::make_shared<IXCommon>();
    return Write5XCommon(sessionId, *ix) ? ix : nullptr;
}

bool TradeAccountRegistry::Write5XCommon(int32_t sessionId, IXCommon& ix) {
    ClientInfoRef c = GetClientInfo(sessionId);
    if (!c) return false;
    ix.WriteInit("0", 4096);
    SecretBuffer password = c->inputsave.password();
    ix.SetItemValue2(120, c->inputsave.account, false);
    ix.SetItemValue2(134, std::string(password.view()), false);
    ix.SetItemValue2(121, c->mainzjzh.account, false);
    ix.SetItemValue2(125, std::to_string(c->inputsave.accoutType), false);
    ix.SetItemValue2(123, c->inputsave.account, false);
    ix.SetItemValue2(1292, GetJY1292(c->qsid), false);
    ix.SetItemValue2(110, std::to_string(c->khh.wtfs), false);
    return true;
}

std::shared_ptr<IXCommon> TradeAccountRegistry::CreateQQIXCommon(int32_t sessionId) {
    ClientInfoRef c = GetClientInfo(sessionId);
    if (!c || c->inputsave.hostType != kHostOptions) return nullptr;
    auto ix = std::make_shared<IXCommon>();
    ix->WriteInit("0", 4096);
    SecretBuffer password = c->inputsave.password();
    ix->SetItemValue("@MAC", GetJY1292(c->qsid), false);
    ix->SetItemValue("@POS", "0", false);
    ix->SetItemValue("user_id", c->khh.account, false);
    ix->SetItemValue("user_password", std::string(password.view()), true);
    ix->SetItemValue("user_param", c->khh.param, false);
    ix->SetItemValue("broker_id", c->khh.branchId, false);
    ix->SetItemValue("fund_account", c->mainzjzh.account, false);
    ix->SetItemValue("fund_param", "0", false);
    ix->SetItemValue("other_password", "", true);
    ix->SetItemValue("login_id", "", false);
    return ix;
}

std::string TradeAccountRegistry::GetJY1292(uint64_t qsid) {
    if (m_pSessionMgr == nullptr) return std::string();
    const JYQSInfo* broker = GetQSInfo(qsid);
    const MachineSource machine = m_machine ? m_machine() : MachineSource();
    std::string text = m_pSessionMgr->GetMachineInfo(machine.bindPhone, machine.vendorId,
                                                     machine.token, broker ? broker->qsbs : "",
                                                     machine.appVersion, GetCompileDate2());
    const std::string ip = m_pSessionMgr->GetInternetIP(0);
    const std::string placeholder = kMachineIpPlaceholder;
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + ip.size()))
        text.replace(at, placeholder.size(), ip);
    return text;
}

std::string TradeAccountRegistry::GetCompileDate2(std::string_view buildDate) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 1;
    std::string_view name = buildDate.substr(0, 3);
    for (int i = 0; i < 12; ++i)
        if (name == kMonths[i]) month = i + 1;
    int day = buildDate.size() >= 6 ? std::atoi(std::string(buildDate.substr(4, 2)).c_str()) : 0;
    std::string year = buildDate.size() >= 11 ? std::string(buildDate.substr(7, 4)) : "";
    char out[32];
    std::snprintf(out, sizeof out, "%s-%02i-%02i", year.c_str(), month, day);
    return out;
}

}  // namespace trade
