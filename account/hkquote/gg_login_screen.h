// The login to real-time Hong Kong quotes: account and password of the
// quote service, or, once logged in, the account with a log-out button.
// The login itself is the Hong Kong quote login manager's; this screen
// shows its state, read once a second, and hands it a password login's
// account and token.
#pragma once

#include <memory>
#include <string>

#include "account_kit.h"
#include "level2_connect_mgr.h"
#include "ui/label.h"

namespace account {

class GGLoginViewController : public AccountScreen {
public:
    static constexpr char kClassName[] = "GGLoginViewController";
    static constexpr int64_t kRefreshMillis = 1000;

    GGLoginViewController(AccountEnv env, std::shared_ptr<Level2ConnectMgr> manager);
    ~GGLoginViewController() override;

    void viewDidLoad() override;
    void ChangeMode();
    void showView();
    void showLoginTable();
    void dismissKeyboard();
    void ggLogin();
    void sendLogin();
    void OnRelGGLogin(const platform::Value& answer);
    void ggQuit();

    int numberOfRowsInSection(ui::TableView&, int) override { return 4; }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.row == 3 ? 600 : 44;
    }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    ui::TextField* accountField() const { return m_textFieldZH.get(); }
    ui::TextField* passwordField() const { return m_textFieldMM.get(); }
    ui::Button* loginButton() const { return m_loginBtn.get(); }
    ui::View* loggedInPanel() const { return m_showview.get(); }
    ui::Label* accountLabel() const { return m_showaccount.get(); }
    ui::Button* quitButton() const { return m_quitBtn.get(); }

private:
    void SetButton(bool enabled, const std::string& title);

    std::shared_ptr<Level2ConnectMgr> m_cMgr;
    std::shared_ptr<ui::TextField> m_textFieldZH, m_textFieldMM;
    std::shared_ptr<ui::Button> m_loginBtn;
    std::shared_ptr<ui::View> m_showview;
    std::shared_ptr<ui::Label> m_showaccount;
    std::shared_ptr<ui::Button> m_quitBtn;
};

}  // namespace account
