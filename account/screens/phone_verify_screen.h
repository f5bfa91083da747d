// The phone verification that the trade login gates demand before a first
// trade login on the device: the user proves a mobile number with an SMS
// code; the number becomes the device's bound phone and, when no
// one-account user is logged in, logs that user in with the token of the
// answer. The gate that opened it learns of the outcome through
// OnSignInOK.
#pragma once

#include <memory>
#include <string>

#include "account_kit.h"
#include "code_countdown.h"
#include "ui/activity_indicator.h"

namespace account {

class ZavBaseSignInViewController : public AccountScreen {
public:
    static constexpr char kClassName[] = "ZavBaseSignInViewController";
    static constexpr int64_t kCodeDebounceMillis = 200;

    explicit ZavBaseSignInViewController(AccountEnv env);

    // The device's bound phone (empty when none).
    static std::string GetBindPhone(const shell::ControllerCustomSetting& settings) {
        return settings.bindphone;
    }

    bool bRegisterFromTrade = false;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void Perform(const std::string& operation) override;

    void back();
    void getCodeClick();
    void btnSigninClick();
    void btnQuickRegisterClick();
    void successMessage();

    ui::TextField* phoneField() const { return m_phoneNumber.get(); }
    ui::TextField* codeField() const { return m_checkCode.get(); }
    ui::Button* codeButton() const { return m_getCodeButton.get(); }
    ui::Button* signInButton() const { return m_signInButton.get(); }

    int numberOfRowsInSection(ui::TableView&, int) override { return 5; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.row == 3 ? 10 : path.row == 4 ? 645 : 45;
    }

private:
    void SendCode(const std::string& phone);
    void OnGetSignInResult(const platform::Value& answer);
    void FillRow(ui::View& content, int row);
    int32_t WaitSeconds() const;

    bool m_bShowQuickSignIn = false;
    std::shared_ptr<ui::TextField> m_phoneNumber, m_checkCode;
    std::shared_ptr<ui::Button> m_getCodeButton, m_signInButton;
    std::shared_ptr<ui::ActivityIndicator> m_activity;
    CodeCountdown m_countdown;
};

}  // namespace account
