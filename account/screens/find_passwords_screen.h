// The recovery of a forgotten one-account password: the mobile number, an
// SMS code and the new password twice go to "PUL.reset_password"; on
// success the number becomes the device's bound phone and a fresh login
// screen is pushed for the new password.
#pragma once

#include <memory>
#include <string>

#include "account_kit.h"
#include "code_countdown.h"

namespace account {

class ZavFindPasswordsViewController : public AccountScreen {
public:
    static constexpr char kClassName[] = "ZavFindPasswordsViewController";
    static constexpr int64_t kCodeDebounceMillis = 200;

    explicit ZavFindPasswordsViewController(AccountEnv env);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void back();
    void getCodeClick();
    void btnOKClick();

    ui::TextField* phoneField() const { return m_phoneNumber.get(); }
    ui::TextField* codeField() const { return m_checkCode.get(); }
    ui::TextField* newField() const { return m_newpasswords.get(); }
    ui::TextField* againField() const { return m_passwordsAgain.get(); }
    ui::Button* codeButton() const { return m_getCodeButton.get(); }
    ui::Button* okButton() const { return m_okButton.get(); }
    const CodeCountdown& countdown() const { return m_countdown; }

    int numberOfRowsInSection(ui::TableView&, int) override { return 7; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.row == 5 ? 10 : 45;
    }

private:
    void OnGetFindPasswordsResult(const platform::Value& answer, const std::string& phone);
    void FillRow(ui::View& content, int row);

    std::shared_ptr<ui::TextField> m_phoneNumber, m_checkCode, m_newpasswords, m_passwordsAgain;
    std::shared_ptr<ui::Button> m_getCodeButton, m_okButton;
    CodeCountdown m_countdown;
};

}  // namespace account
