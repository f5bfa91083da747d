// The trade login pop-up: broker, host-type switch, account type and
// branch choices, account, password and (after a failed attempt) the
// verification code with its device-made digits, the login and close
// buttons, and the progress state while a login runs. What the buttons do
// is the login road's; this screen shows its state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "login_palette.h"
#include "login_picker.h"
#include "numeric_keyboard.h"
#include "trade_login.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/segmented_control.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"

namespace trade {

class TradeAccountRegistry;

// The rows of the form, in the order they stand.
enum class LoginRow { kBroker, kAccountType, kBranch, kAccount, kPassword, kCode };
constexpr size_t kLoginRowCount = 6;

class TradeLoginScreen : public ui::ViewController,
                         public TradeLoginView,
                         public ui::AlertViewDelegate,
                         public ui::TextFieldDelegate,
                         public quotes::NumericKeyboardDelegate {
public:
    struct Hooks {
        std::function<void(int32_t sessionId, int32_t hostType)> onLoginOK;
        std::function<void()> onLoginQuit;
        // Gives a pushed login screen the back button of the other pushed
        // screens.
        std::function<void(ui::ViewController& screen)> styleBackButton;
        // The login tip (its text, then a telephone number); the trade
        // custom settings' when unset.
        std::function<std::vector<std::string>()> loginTips;
        // An image of the skin (group, name); none when unset.
        std::function<ui::ImagePtr(const std::string& group, const std::string& name)> skinImage;
    };

    TradeLoginScreen(SessionMgrProtocol& sessions, TradeAccountRegistry& registry, Hooks hooks,
                     uint64_t hostType, bool dark = false);
    // An alert still up must not call back into a screen that is gone; nor
    // may the keypad or the fields.
    ~TradeLoginScreen() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The form: the whole view of the pop-up; centred at the top of the
    // screen when the login is pushed.
    ui::View* box() const { return m_box.get(); }

    TradeLogin& login() { return *m_login; }
    ui::TextField* accountField() const { return m_account.get(); }
    ui::TextField* passwordField() const { return m_password.get(); }
    ui::TextField* codeField() const { return m_code.get(); }
    ui::Button* loginButton() const { return m_loginButton.get(); }
    ui::Button* codeButton() const { return m_codeButton.get(); }
    // The account-type, branch and broker rows: a tap anywhere on one
    // opens its picker; hidden with their rows.
    ui::Button* accountTypeButton() const { return m_typeButton.get(); }
    ui::Button* branchButton() const { return m_branchButton.get(); }
    ui::Button* brokerButton() const { return m_brokerButton.get(); }
    // The drop-down of the account field: the login history's accounts.
    ui::Button* historyButton() const { return m_historyButton.get(); }
    // The login tip with its telephone number; hidden without a number.
    ui::Button* tipButton() const { return m_tipButton.get(); }
    ui::Button* closeButton() const { return m_closeButton.get(); }
    ui::SegmentedControl* hostSwitch() const { return m_hosts.get(); }
    // The rows shown, top to bottom, and the title each shows.
    const std::vector<LoginRow>& rows() const { return m_rows; }
    ui::Label* rowTitle(LoginRow row) const { return m_rowTitles[size_t(row)].get(); }
    // The hairline over a row.
    ui::View* rowLine(LoginRow row) const { return m_rowLines[size_t(row)].get(); }
    // The chosen broker, account type and branch as their rows show them.
    ui::Label* brokerLabel() const { return m_qsLabel.get(); }
    ui::Label* accountTypeLabel() const { return m_zhlxLabel.get(); }
    ui::Label* branchLabel() const { return m_yybLabel.get(); }
    // The numeric keypad the fields type with (the password field only
    // while the trade display settings keep it numeric).
    quotes::NumericKeyboard* keypad() const { return m_keyboard.get(); }
    // How far the form is slid up to clear the keypad; 0 at rest.
    double slide() const { return m_slide; }
    // Ends editing and puts the form back where it rests.
    void killtextfocus();
    // The picker while one is shown, and the dark cover under it.
    LoginPicker* picker() const { return m_picker.get(); }
    ui::View* mask() const { return m_mask && m_mask->superview() ? m_mask.get() : nullptr; }
    // Picks the host type of a segment; the account types and branches
    // follow it.
    void SelectHostType(uint64_t hostType);
    // Presets the form for a known account: broker, host type, then the
    // account type and branch among the broker's (kept when it has no such
    // one) and the account (after the host type's own fill).
    void PresetAccount(uint64_t qsid, uint64_t hostType, uint64_t accountType,
                       const std::string& branchId, const std::string& account);
    // The login modes and branches of the broker for the host type.
    std::vector<const JYQSLoginMode*> Modes() const;
    std::vector<const JYQSBranch*> Branches() const;
    // The accounts of the login history of the host type, latest first.
    std::vector<std::string> HistoryAccounts() const;
    // The account field from the history (emptied when it has none); the
    // password and code fields cleared and a new code drawn.
    void AutoFillInput();
    // Offers to call the login tip's number (digits, "+" and "-" only).
    void OnButtonTel();
    // The tip's number when it is one that can be dialled.
    static std::optional<std::string> DialableNumber(const std::string& text);

    // TradeLoginView
    void ShowLoginAlert(const std::string& title, const std::string& message) override;
    void FocusLoginField(LoginField field) override;
    void ClearCodeField() override;
    void SetLoginRunning(bool running) override;
    void CodeRowChanged() override;
    void LoginOK(int32_t sessionId) override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // TextFieldDelegate: the field edited is the keypad's target, and the
    // form slides clear of the keypad.
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // At a desk: Escape is the close button, Return the login button.
    bool keyCommand(const ui::KeyEvent& key) override;

    // NumericKeyboardDelegate
    void numberKeyboardInput(ui::TextField* field, int64_t digit) override;
    void numberKeyboardBackspace(ui::TextField* field) override;
    void changeKeyboardType(ui::TextField* field) override;

private:
    void Layout();
    // The host-type switch's title size, for the card's width.
    void FitHostTitles();
    // The view that is the form on screen: the box of a pushed login, the
    // pop-up's own view otherwise.
    ui::View* Card();
    // Pushed on a navigation stack, not presented as a pop-up.
    bool IsPushed() const;
    void SlideCard(double slide);
    // The rows the broker and the settings call for.
    void InitTableData();
    // The account row's title: the one account type's name when the
    // account-type row is hidden and the broker has a single login mode.
    std::string AccountRowTitle() const;
    void RefreshChoices();
    void Submit();
    // Shows the picker of account types (1), history accounts (2),
    // branches (3) or brokers (4).
    void Pick(uint64_t type);
    // What the picker and the dark cover under it lie over.
    ui::View* PickerHost();
    // The dark cover behind the picker: shown at once, faded out.
    void ShowMask(bool shown);
    void TakePick(uint64_t type, size_t row);
    void SelectBroker(uint64_t qsid);
    std::vector<std::string> LoginTips() const;

    TradeAccountRegistry& m_registry;
    std::shared_ptr<TradeLogin> m_login;
    Hooks m_hooks;
    LoginPalette m_palette;
    std::vector<int32_t> m_hostTypes;
    size_t m_modeIndex = 0;
    size_t m_branchIndex = 0;

    std::shared_ptr<ui::View> m_box;
    std::shared_ptr<ui::View> m_headerLine;
    std::shared_ptr<ui::SegmentedControl> m_hosts;
    std::vector<LoginRow> m_rows;
    std::shared_ptr<ui::Label> m_rowTitles[kLoginRowCount];
    std::shared_ptr<ui::View> m_rowLines[kLoginRowCount];
    std::shared_ptr<ui::Label> m_dropDowns[kLoginRowCount];
    std::shared_ptr<ui::Label> m_qsLabel;
    std::shared_ptr<ui::Label> m_zhlxLabel;
    std::shared_ptr<ui::Label> m_yybLabel;
    std::shared_ptr<ui::Button> m_typeButton;
    std::shared_ptr<ui::Button> m_branchButton;
    std::shared_ptr<ui::Button> m_brokerButton;
    std::shared_ptr<ui::Button> m_historyButton;
    std::shared_ptr<ui::Button> m_tipButton;
    std::shared_ptr<ui::TextField> m_account;
    std::shared_ptr<ui::TextField> m_password;
    std::shared_ptr<ui::TextField> m_code;
    std::shared_ptr<ui::Button> m_codeButton;
    std::shared_ptr<ui::Button> m_loginButton;
    std::shared_ptr<ui::Button> m_closeButton;
    std::shared_ptr<ui::Label> m_progress;
    std::shared_ptr<ui::AlertView> m_alert;
    std::shared_ptr<ui::AlertView> m_telAlert;
    std::string m_telNumber;
    std::shared_ptr<LoginPicker> m_picker;
    std::shared_ptr<ui::View> m_mask;
    // The cover's tag and the picker's pop-up animation type.
    static constexpr int kMaskTag = 20000;
    static constexpr int kPickerAnimation = 3;
    std::shared_ptr<quotes::NumericKeyboard> m_keyboard;
    double m_slide = 0;
    // The card's sizes: width, row, login button, the rows' title margin,
    // value and title fonts.
    double m_width = 0, m_rowHeight = 0, m_buttonHeight = 0, m_titleEdge = 0, m_edge = 0;
    double m_valueFont = 0, m_titleFont = 0;
    bool m_dark = false;
};

}  // namespace trade
