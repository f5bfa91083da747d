// The one-account registration screen: mobile number, SMS code and the
// password twice, with the disclaimer box ticked. A plain registration
// remembers the new account and opens the account drawer; in bind mode
// (opened from the social login's bind choice) the new user signs on with
// a single sign-on token, logs in with it, and then binds the social
// account.
#pragma once

#include <memory>
#include <string>

#include "account_kit.h"
#include "code_countdown.h"

namespace account {

class ZavMessageSignInViewController : public AccountScreen {
public:
    static constexpr char kClassName[] = "ZavMessageSignInViewController";
    static constexpr int64_t kRegisterRestMillis = 5000;
    static constexpr int64_t kCodeDebounceMillis = 200;

    explicit ZavMessageSignInViewController(AccountEnv env);

    bool bWeibo = false;
    bool bQQ = false;
    bool bWx = false;
    bool bindMode() const { return bWeibo || bQQ || bWx; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void Perform(const std::string& operation) override;

    void back();
    void btnCheckClick();
    void btnRuleClick();
    void btnSigninClick();
    void btnRestRegister();
    void getCodeClick();
    void btnQuickRegisterClick();
    void afterLoginSuccess();

    ui::TextField* phoneField() const { return m_phoneNumber.get(); }
    ui::TextField* codeField() const { return m_checkCode.get(); }
    ui::TextField* passwordField() const { return m_passwords.get(); }
    ui::TextField* passwordAgainField() const { return m_passwordsAgain.get(); }
    ui::Button* checkButton() const { return m_checkButton.get(); }
    ui::Button* codeButton() const { return m_getCodeButton.get(); }
    ui::Button* registerButton() const { return m_btnRegister.get(); }
    bool showsQuickSignIn() const { return m_bShowQuickSignIn; }

    int numberOfRowsInSection(ui::TableView&, int) override { return 12; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.row == 5 || path.row == 7 ? 10 : 45;
    }

private:
    void OnGetSignInResult(const platform::Value& answer);
    void OnGetTokenResult(const platform::Value& answer);
    void bindWeiboOrQQ();
    void FillRow(ui::View& content, int row);
    std::shared_ptr<ZavMessageSignInViewController> Self();

    bool m_bShowQuickSignIn = false;
    std::shared_ptr<ui::TextField> m_phoneNumber, m_checkCode, m_passwords, m_passwordsAgain;
    std::shared_ptr<ui::Button> m_checkButton, m_getCodeButton, m_btnRegister;
    CodeCountdown m_countdown;
};

}  // namespace account
