// The one-account login screen: mobile number and password, or mobile
// number and SMS code, or a social login; in bind mode it logs an existing
// one-account in to bind the social account that had no user. After the
// application delegate has taken a successful login, the root screen calls
// afterLoginSuccess, which remembers the account and leads on to the
// message centre, a trade-account manager or the account drawer.
#pragma once

#include <memory>
#include <string>

#include "account_kit.h"
#include "code_countdown.h"

namespace account {

class ZavMessageLoginViewController : public AccountScreen {
public:
    static constexpr char kClassName[] = "ZavMessageLoginViewController";

    explicit ZavMessageLoginViewController(AccountEnv env);

    bool bGoToMessageCenter = false;
    bool bGoToAccountManger = false;
    bool bGoToAccountCenter = false;
    bool bWeibo = false;
    bool bQQ = false;
    bool bWx = false;
    bool bindMode() const { return bWeibo || bQQ || bWx; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void Perform(const std::string& operation) override;

    // The controls' actions.
    void back();
    void btnSignInClick();
    void btnLoginClick();
    void btnCodeSignInClick();
    void btnFindPasswordsClick();
    void getCodeClick();
    void btnSocialClick(SocialKind kind);
    void afterLoginSuccess();

    int loginMode() const { return m_loginType; }
    ui::TextField* accountField() const { return m_account.get(); }
    ui::TextField* passwordField() const { return m_passwords.get(); }
    ui::TextField* codeField() const { return m_checkCode.get(); }
    ui::Button* codeButton() const { return m_getCodeButton.get(); }
    ui::Button* loginButton() const { return m_loginButton.get(); }
    const CodeCountdown& countdown() const { return m_countdown; }

    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForHeaderInSection(ui::TableView&, int) override { return 20; }

    static constexpr int64_t kCodeDebounceMillis = 200;

private:
    void initAccount();
    void bindWeiboOrQQ();
    void OnGetInitBindResult(const platform::Value& answer);
    void SendBinding();
    void FillRow(ui::TableViewCell& cell, int row);

    int m_loginType = 0;  // 0 password, 1 SMS code
    std::string m_accountString;
    std::shared_ptr<ui::TextField> m_account, m_passwords, m_checkCode;
    std::shared_ptr<ui::Button> m_getCodeButton, m_btnCodeRegister, m_loginButton;
    CodeCountdown m_countdown;
};

}  // namespace account
