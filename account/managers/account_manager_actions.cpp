// What the trade account managers do when the user acts on their lists:
// row taps, the swiped rows' buttons, the bind icons, the confirmations,
// the answers of the binding request and the call-backs of the trade
// login, unlock and phone verification screens.
#include "account_manager_screen.h"
#include "frame_theme.h"
#include "log/system_log.h"
#include "phone_verify_screen.h"
#include "ui/navigation_controller.h"

namespace account {
namespace {

template <class F>
auto Weakly(ZavAccountManagerScreen& screen, F action) {
    std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
    return [weak, action](auto&&... args) {
        if (auto self = std::dynamic_pointer_cast<ZavAccountManagerScreen>(weak.lock()))
            action(*self, args...);
    };
}

}  // namespace

bool ZavAccountManagerScreen::PhoneCheckStops() {
    const std::string phone =
        settings() ? ZavBaseSignInViewController::GetBindPhone(*settings()) : std::string();
    const std::string verify = BrokerSetting("VERIFY01");
    if (!phone.empty() || verify.empty()) return false;
    // Made by the registry, so that the shell's after-login step knows the
    // screen on top; the manager is its opener and hears the outcome.
    ui::NavigationController* nav = navigationController();
    shell::ScreenRequest request;
    if (verify == "UP") {
        request.key = "ZavQuickRegisterViewController";
        request.params = {{"bFromTrade", true}};
    } else if (verify == "DOWN") {
        request.key = ZavBaseSignInViewController::kClassName;
        request.params = {{"bRegisterFromTrade", true}};
    } else {
        return true;
    }
    std::shared_ptr<ui::ViewController> made =
        m_env.screens ? m_env.screens->Make(request) : nullptr;
    auto* screen = dynamic_cast<AccountScreen*>(made.get());
    if (!screen || !nav) return true;
    screen->setUiDelegate(Weakly(*this, [](ZavAccountManagerScreen& s) { s.OnSignInOK(); }),
                          Weakly(*this, [](ZavAccountManagerScreen& s) { s.OnSignInQuit(); }));
    made->setHidesBottomBarWhenPushed(true);
    m_yzmvc = made;
    nav->pushViewController(std::move(made), true);
    return true;
}

void ZavAccountManagerScreen::ShowUnlock() {
    if (!m_trade) return;
    showMaskView();
    TradeUnlockHooks hooks;
    hooks.onLockOK = Weakly(*this, [](ZavAccountManagerScreen& s) { s.OnLockOK(); });
    hooks.onLockQuit = Weakly(*this, [](ZavAccountManagerScreen& s) { s.OnLockQuit(); });
    m_trade->PresentUnlock(*this, std::move(hooks));
}

namespace {
TradeLoginHooks LoginHooks(ZavAccountManagerScreen& screen) {
    TradeLoginHooks hooks;
    hooks.onLoginOK =
        Weakly(screen, [](ZavAccountManagerScreen& s, int32_t id) { s.OnLoginOK(id); });
    hooks.onLoginQuit = Weakly(screen, [](ZavAccountManagerScreen& s) { s.OnLoginQuit(); });
    return hooks;
}
}  // namespace

void ZavAccountManagerScreen::LoginNew() {
    if (m_trade) m_trade->PresentLogin(std::nullopt, LoginHooks(*this));
}

void ZavAccountManagerScreen::LoginKnown(const TradeAccountKeys& keys) {
    if (m_trade) m_trade->PresentLogin(TradeLoginPreset{keys}, LoginHooks(*this));
}

void ZavAccountManagerScreen::MakeActive(const TradeAccountKeys& keys) {
    if (m_trade && m_trade->SetActiveClientInfo(keys)) Reload();
}

void ZavAccountManagerScreen::LogOut(const TradeAccountKeys& keys) {
    if (m_trade) m_trade->QuitClient(keys);
    Reload();
}

void ZavAccountManagerScreen::Delete(const TradeAccountKeys& keys) {
    if (!m_trade) return;
    // The history entry goes first: when it cannot be removed the account
    // stays logged in and listed, as it was.
    const bool loggedIn = StateOf(keys) != AccountRowState::kNotLoggedIn;
    if (!m_trade->DelHistAccountInfo(keys)) {
        Notice("删除失败");
        Reload();
        return;
    }
    if (loggedIn) m_trade->QuitClient(keys);
    initTradeAccounts();
    if (traits().bindings) initBind();
    Reload();
}

TradeBinding ZavAccountManagerScreen::BindingOf(const ZavAccountInfoStruct& r) const {
    TradeBinding b{r.qsid, r.account, r.accountType, r.hostType, r.branchID, r.khh, {}};
    if (m_trade) b.qsTag = m_trade->BrokerTag(uint64_t(LeadingInt(r.qsid))).value_or("");
    return b;
}

void ZavAccountManagerScreen::SendBinding(const TradeBinding& binding, bool bind) {
    Call("PUL.connect_account", TradeBindingBody(binding, bind), configuredSessionType(),
         Weakly(*this, [](ZavAccountManagerScreen& s, const platform::Value& answer,
                          const platform::Value&) { s.OnGetBindResult(answer); }),
         true);
}

void ZavAccountManagerScreen::OnGetBindResult(const platform::Value& answer) {
    if (ErrCode(answer) != 0) {
        // The lists keep what they showed.
        Notice(ErrInfo(answer));
        return;
    }
    initBind();
}

void ZavAccountManagerScreen::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const ManagerSection kind = SectionAt(path.section);
    switch (kind) {
        case ManagerSection::kUser:
            if (traits().userTap == ManagerTraits::UserTap::kMoreBind)
                PushScreen("ZavMoreBindViewController", {});
            else if (traits().userTap == ManagerTraits::UserTap::kLogin)
                PushScreen("ZavMessageLoginViewController", {{"bGoToAccountManger", true}});
            return;
        case ManagerSection::kBound:
        case ManagerSection::kLocal:
            TapAccountSection(kind, path.row);
            return;
        case ManagerSection::kActions:
            TapActions(path.row);
            return;
    }
}

void ZavAccountManagerScreen::TapAccountSection(ManagerSection kind, int row) {
    const bool first = traits().phoneCheckFirst;
    if (first && PhoneCheckStops()) return;
    if (m_trade && m_trade->IsTradeLocked()) {
        ShowUnlock();
        return;
    }
    const std::vector<ZavAccountInfoStruct>& list = RecordsOf(kind);
    if (row < 0 || size_t(row) >= list.size()) {
        if (!first && PhoneCheckStops()) return;
        if (kind == ManagerSection::kBound) m_bLoginToBind = true;
        LoginNew();
        return;
    }
    const TradeAccountKeys keys = KeysOf(list[size_t(row)]);
    switch (StateOf(keys)) {
        case AccountRowState::kActive:
            return;
        case AccountRowState::kLoggedIn:
            MakeActive(keys);
            return;
        case AccountRowState::kNotLoggedIn:
            if (!first && PhoneCheckStops()) return;
            LoginKnown(keys);
            return;
    }
}

void ZavAccountManagerScreen::TapActions(int row) {
    if (row == 0) {
        if (m_trade && m_trade->IsTradeLocked()) {
            ShowUnlock();
            return;
        }
        if (m_trade && m_trade->HasMainClient()) {
            m_trade->LockTrade();
            // The lock notice's button reads "ok" as it is.
            m_alert = std::make_shared<ui::AlertView>(
                shell::DisplayText("提示"), shell::DisplayText("交易已锁定"), nullptr, "ok");
            m_alert->show();
            Reload();
            return;
        }
        m_alert = std::make_shared<ui::AlertView>(shell::DisplayText("提示"),
                                                  shell::DisplayText("请先登录交易!"), this,
                                                  shell::DisplayText("确定"));
        m_alert->show();
        return;
    }
    m_alert = std::make_shared<ui::AlertView>(
        shell::DisplayText("提示"), shell::DisplayText("确定退出所有交易账号?"), this,
        shell::DisplayText("取消"), std::vector<std::string>{shell::DisplayText("确定")});
    m_alert->show();
}

void ZavAccountManagerScreen::alertViewClickedButtonAtIndex(ui::AlertView&, int index) {
    if (index != 1 || !m_trade) return;
    m_trade->QuitAllClient();
    Reload();
}

void ZavAccountManagerScreen::didTriggerRightUtilityButtonWithIndex(
    ui::SwipeableTableViewCell& swiped, int index) {
    if (m_trade && m_trade->IsTradeLocked()) {
        ShowUnlock();
        return;
    }
    auto* cell = dynamic_cast<ZavAccountManagerTableViewCell*>(&swiped);
    if (cell == nullptr || !m_tableView) return;
    std::optional<ui::IndexPath> path;
    for (const ui::IndexPath& p : m_tableView->indexPathsForVisibleRows())
        if (m_tableView->cellForRowAtIndexPath(p) == cell) path = p;
    if (!path) return;
    const ManagerSection kind = SectionAt(path->section);
    if (kind != ManagerSection::kBound && kind != ManagerSection::kLocal) return;
    const std::vector<ZavAccountInfoStruct>& list = RecordsOf(kind);
    if (path->row < 0 || size_t(path->row) >= list.size()) return;
    const ZavAccountInfoStruct record = list[size_t(path->row)];
    const TradeAccountKeys cellKeys = KeysOf(*cell);
    // The manager without the user asks with the row's copy; the others
    // with the record.
    const TradeAccountKeys stateKeys =
        m_variant == ManagerVariant::kWithoutUser ? cellKeys : KeysOf(record);
    if (index == 0) {
        if (StateOf(stateKeys) != AccountRowState::kNotLoggedIn) {
            LogOut(cellKeys);
            return;
        }
        if (traits().phoneCheckBeforeButtonLogin && PhoneCheckStops()) return;
        LoginKnown(cellKeys);
        return;
    }
    if (kind == ManagerSection::kBound)
        SendBinding(BindingOf(record), false);
    else
        Delete(cellKeys);
}

void ZavAccountManagerScreen::btnUnBindClick(int tag) {
    platform::SystemLog("UnBindClick");
    const int row = tag - 10000;
    // A tag whose record went with a re-query names nothing: no request.
    if (row < 0 || row >= 10000 || size_t(row) >= m_bound.size()) return;
    SendBinding(BindingOf(m_bound[size_t(row)]), false);
}

void ZavAccountManagerScreen::btnBindClick(int tag) {
    if (m_variant == ManagerVariant::kWithoutUser) {
        const ZavAccountInfoStruct* found = nullptr;
        for (const ZavAccountInfoStruct& r : m_local)
            if (!found && LeadingInt(r.account) == tag) found = &r;
        if (found && StateOf(KeysOf(*found)) != AccountRowState::kNotLoggedIn) {
            platform::SystemLog("BindClick");
            return;
        }
        ShowPrompt("请先登录duz账号和交易账号");
        return;
    }
    const int row = tag - 20000;
    if (row >= 0 && row < 10000 && size_t(row) < m_unbound.size()) {
        const ZavAccountInfoStruct& r = m_unbound[size_t(row)];
        if (StateOf(KeysOf(r)) != AccountRowState::kNotLoggedIn) {
            platform::SystemLog("BindClick");
            SendBinding(BindingOf(r), true);
            return;
        }
    }
    ShowPrompt("请先登录该交易账号");
}

void ZavAccountManagerScreen::OnLoginOK(int32_t sessionId) {
    if (m_trade) m_trade->DismissLogin();
    initTradeAccounts();
    if (!traits().bindings) {
        Reload();
        return;
    }
    if (!m_bLoginToBind) {
        initBind();
        return;
    }
    m_bLoginToBind = false;
    std::optional<LoggedInTradeClient> c =
        m_trade ? m_trade->GetClientInfo(sessionId) : std::nullopt;
    if (!c) {
        initBind();
        return;
    }
    TradeBinding b{std::to_string(c->qsid),
                   c->account,
                   std::to_string(c->accountType),
                   std::to_string(c->hostType),
                   c->branchId,
                   c->khh,
                   {}};
    b.qsTag = m_trade->BrokerTag(c->qsid).value_or("");
    SendBinding(b, true);
}

void ZavAccountManagerScreen::OnLoginQuit() {
    if (m_trade) m_trade->DismissLogin();
    Reload();
}

void ZavAccountManagerScreen::OnLockOK() {
    hideMaskView();
    if (m_trade) m_trade->DismissUnlock(*this);
    Reload();
}

void ZavAccountManagerScreen::OnLockQuit() {
    hideMaskView();
    if (m_trade) m_trade->DismissUnlock(*this);
}

void ZavAccountManagerScreen::OnSignInOK() {
    if (ui::NavigationController* nav = navigationController())
        nav->popToViewController(this, true);
}

void ZavAccountManagerScreen::showMaskView() { m_mask.Show(*view()); }

void ZavAccountManagerScreen::hideMaskView() { m_mask.Hide(); }

}  // namespace account
