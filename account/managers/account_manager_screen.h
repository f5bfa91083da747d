// The trade account manager in its three forms, one screen whose variant
// table says what differs:
//   ZavAccountManagerViewController          without the one-account user
//                                            (an invitation to log in, or
//                                            no user row when hidden)
//   ZavAccountManagerWithUserViewController  with the user: the trade
//                                            accounts bound to the user,
//                                            then the local ones not bound
//   ZavAccountManagerWithLimitUserViewController  with the user, binding
//                                            limited: no bound accounts
// Each lists the trade accounts of the login history (host types 0 and 1)
// and the two trade-wide rows (lock or unlock, log all out). A row's state
// is asked of the trade core whenever it is drawn or acted on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account_kit.h"
#include "account_manager_cell.h"
#include "trade_accounts_port.h"
#include "trade_account_record.h"
#include "ui/alert_view.h"
#include "ui/popup_mask.h"

namespace account {

enum class ManagerVariant { kWithoutUser, kWithUser, kLimitUser };

// What a section of the table holds.
enum class ManagerSection { kUser, kBound, kLocal, kActions };

// What differs between the three managers.
struct ManagerTraits {
    const char* className;
    const char* title;
    const char* localHeader;
    const char* addRowText;
    // Sections 1 (bound) and 2 (local, not bound), and the bindings asked
    // each time the screen shows.
    bool bindings;
    // The user row's tap: the bound-accounts screen, the login, nothing.
    enum class UserTap { kMoreBind, kLogin, kNothing } userTap;
    // The phone check on every account-section tap before the lock test,
    // or only just before a login.
    bool phoneCheckFirst;
    // The phone check before a utility button's login.
    bool phoneCheckBeforeButtonLogin;
    // The bind icon: bind and unbind, bind only (a note), none.
    enum class BindIcon { kBindUnbind, kBindOnly, kNone } bindIcon;
    // The table is redrawn whenever the screen shows.
    bool reloadOnAppear;
    // Headers draw the separator lines (else the rows do).
    bool headerLines;
    // Local records carry the customer number.
    bool localKhh;
};
const ManagerTraits& TraitsOf(ManagerVariant variant);

class ZavAccountManagerScreen : public AccountScreen,
                                public ui::SwipeableCellDelegate,
                                public ui::AlertViewDelegate {
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 41;
    static constexpr int kMaskTag = 20000;

    ZavAccountManagerScreen(AccountEnv env, ManagerVariant variant,
                            std::shared_ptr<TradeAccountsPort> trade);

    ManagerVariant variant() const { return m_variant; }
    const ManagerTraits& traits() const { return TraitsOf(m_variant); }
    int HIDE_PUL() const { return m_hidePUL; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void back();

    void initTradeAccounts();
    void initBind();
    void OnGetInitBindResult(const platform::Value& answer);

    const std::vector<ZavAccountInfoStruct>& localRecords() const { return m_local; }
    const std::vector<ZavAccountInfoStruct>& boundRecords() const { return m_bound; }
    const std::vector<ZavAccountInfoStruct>& unboundRecords() const { return m_unbound; }
    bool loginToBind() const { return m_bLoginToBind; }

    // The sections of the table, top to bottom.
    std::vector<ManagerSection> Sections() const;
    // The records of an account section (empty for the others).
    const std::vector<ZavAccountInfoStruct>& RecordsOf(ManagerSection section) const;
    AccountRowState StateOf(const TradeAccountKeys& keys) const;
    static TradeAccountKeys KeysOf(const ZavAccountInfoStruct& record);
    static TradeAccountKeys KeysOf(const ZavAccountManagerTableViewCell& cell);

    // The right-hand buttons of an account row.
    static std::vector<ui::UtilityButton> rightButtonsWithLogin();
    static std::vector<ui::UtilityButton> rightButtonsWithExit();
    static std::vector<ui::UtilityButton> rightButtonsWithBindLogin();
    static std::vector<ui::UtilityButton> rightButtonsWithBindExit();

    // The table.
    int numberOfSectionsInTableView(ui::TableView&) override { return int(Sections().size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // The actions.
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didTriggerRightUtilityButtonWithIndex(ui::SwipeableTableViewCell& cell,
                                               int index) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void btnUnBindClick(int tag);
    void btnBindClick(int tag);
    void OnGetBindResult(const platform::Value& answer);
    void OnLoginOK(int32_t sessionId);
    void OnLoginQuit();
    void OnLockOK();
    void OnLockQuit();
    void OnSignInOK();
    void OnSignInQuit() {}
    void showMaskView();
    void hideMaskView();
    ui::View* maskView() const { return m_mask.view(); }

private:
    ManagerSection SectionAt(int section) const;
    ui::TableViewCellPtr UserCell(ui::TableView& table);
    ui::TableViewCellPtr AddCell(ui::TableView& table, ManagerSection section, bool firstRow);
    ui::TableViewCellPtr ActionCell(ui::TableView& table, int row);
    ui::TableViewCellPtr AccountCell(ui::TableView& table, ManagerSection section,
                                     ui::IndexPath path);
    void Reload();
    // The shared steps of the actions.
    bool PhoneCheckStops();
    void ShowUnlock();
    void LoginNew();
    void LoginKnown(const TradeAccountKeys& keys);
    void MakeActive(const TradeAccountKeys& keys);
    void LogOut(const TradeAccountKeys& keys);
    void Delete(const TradeAccountKeys& keys);
    void SendBinding(const TradeBinding& binding, bool bind);
    TradeBinding BindingOf(const ZavAccountInfoStruct& record) const;
    void TapAccountSection(ManagerSection section, int row);
    void TapActions(int row);

    ManagerVariant m_variant;
    std::shared_ptr<TradeAccountsPort> m_trade;
    int m_hidePUL = 0;
    bool m_bLoginToBind = false;
    std::vector<ZavAccountInfoStruct> m_local, m_bound, m_unbound;
    // Dims the whole screen behind the unlock pop-up.
    ui::PopupMask m_mask{kMaskTag};
    std::shared_ptr<ui::AlertView> m_alert;
    std::shared_ptr<ui::ViewController> m_yzmvc;
};

// Registers the three managers under their class names; the port serves
// the trade core.
void RegisterAccountManagers(shell::ScreenRegistry& screens, const AccountEnv& env,
                             std::shared_ptr<TradeAccountsPort> trade);

}  // namespace account
