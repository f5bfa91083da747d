// The password change of the logged-in one-account user: the old password
// and the new one twice go to "PUL.change_password". A change that went
// through ends the one-account login on the device (the server session is
// closed, account.txt keeps only the user id, the user record is emptied)
// and a fresh login screen is pushed for the new password.
#pragma once

#include <memory>
#include <string>

#include "account_kit.h"

namespace account {

class ZavChangePasswordsViewController : public AccountScreen {
public:
    static constexpr char kClassName[] = "ZavChangePasswordsViewController";

    explicit ZavChangePasswordsViewController(AccountEnv env) : AccountScreen(std::move(env)) {}

    void viewDidLoad() override;
    void back();
    void btnOKClick();
    // The logged-out account file and the emptied user record.
    void rememberAccount();

    ui::TextField* oldField() const { return m_oldpasswords.get(); }
    ui::TextField* newField() const { return m_newpasswords.get(); }
    ui::TextField* againField() const { return m_passwordsAgain.get(); }
    ui::Button* okButton() const { return m_okButton.get(); }

    int numberOfRowsInSection(ui::TableView&, int) override { return 6; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.row == 4 ? 10 : 45;
    }

private:
    void OnGetChangePasswordsResult(const platform::Value& answer);
    void FillRow(ui::View& content, int row);

    std::shared_ptr<ui::TextField> m_oldpasswords, m_newpasswords, m_passwordsAgain;
    std::shared_ptr<ui::Button> m_okButton;
};

}  // namespace account
