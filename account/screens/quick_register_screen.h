// The one-key registration: the user proves a mobile number without typing
// it. The client asks the account service for a serial number, the user
// sends it by SMS from the phone to the service number of the phone's
// carrier, and the client asks the service each second whether the binding
// happened; once it has, the answer names the bound number and carries a
// login token, with which the one-account user is logged in, and the number
// becomes the device's bound phone. Opened from a trade login gate (the
// verification mode, bFromTrade: the gate hears OnSignInOK) or from the
// login and registration screens (the registration mode: the drawer opens
// after the login).
#pragma once

#include <memory>
#include <string>

#include "account_kit.h"
#include "bind_poll.h"
#include "share/message_compose.h"
#include "ui/activity_indicator.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace account {

class ZavQuickRegisterViewController : public AccountScreen {
public:
    static constexpr char kClassName[] = "ZavQuickRegisterViewController";

    explicit ZavQuickRegisterViewController(AccountEnv env);

    bool bFromTrade = false;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void Perform(const std::string& operation) override;

    // The controls' actions.
    void back();
    void btnRegisterClick();
    void btnManualClick();
    void btnRuleClick();
    void btnCheckClick();
    void successMessage();

    // The carrier's service number from the carrier and the broker settings.
    void initCarrier();
    // The composer's outcome.
    void messageComposeViewController(platform::MessageComposeResult result);

    const std::string& serialNumber() const { return m_SN; }
    const std::string& carrierNumber() const { return m_carrrierNum; }
    int32_t sendCount() const { return m_poll.sendCount(); }
    ui::Button* registerButton() const { return m_btnRegister.get(); }
    ui::Button* ruleButton() const { return m_btnRule.get(); }
    ui::Button* manualButton() const { return m_manualButton.get(); }
    ui::Button* checkButton() const { return m_checkButton.get(); }
    ui::Label* noticeLabel() const { return m_notice.get(); }
    ui::ActivityIndicator* activity() const { return m_activity.get(); }

    // The form is no table.
    int numberOfRowsInSection(ui::TableView&, int) override { return 0; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return nullptr;
    }

private:
    std::shared_ptr<ZavQuickRegisterViewController> Self();
    int32_t SessionType() const;
    void startTimer();
    void SendTryBind();
    void showTimeOut();
    void SetButtonsEnabled(bool enabled);
    void OnGetSignInResult(const platform::Value& answer);
    void OnGetTextResult(const platform::Value& answer);
    void ShowComposer();

    std::string m_SN;
    std::string m_carrrierNum;
    bool m_bShowManualSignIn = false;
    std::shared_ptr<ui::View> m_banner;
    std::shared_ptr<ui::Button> m_backArea, m_back, m_title;
    std::shared_ptr<ui::ImageView> m_picture;
    std::shared_ptr<ui::Button> m_btnRegister, m_btnRule, m_manualButton, m_checkButton;
    std::shared_ptr<ui::View> m_footer;
    std::shared_ptr<ui::Label> m_notice;
    std::shared_ptr<ui::ActivityIndicator> m_activity;
    BindPoll m_poll;
};

}  // namespace account
