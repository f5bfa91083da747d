#include "message_login_screen.h"

#include "account_file.h"
#include "frame_theme.h"
#include "remembered_account.h"
#include "runloop/run_loop.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace account {
namespace {

// The codes of the social accounts and their binding conflicts.
struct SocialBinding {
    int type;
    const char* conflict;
};
SocialBinding BindingOf(SocialKind kind) {
    switch (kind) {
        case SocialKind::kWeibo:
            return {320, "绑定失败,该账号已绑定其他微博账号"};
        case SocialKind::kQQ:
            return {311, "绑定失败,该账号已绑定其他QQ账号"};
        case SocialKind::kWeChat:
            return {310, "绑定失败,该账号已绑定其他微信账号"};
        default:
            return {0, ""};
    }
}

constexpr double kRowHeights[] = {44, 44, 5, 44, 15, 44, 5, 44, 35, 20, 20, 100};

}  // namespace

ZavMessageLoginViewController::ZavMessageLoginViewController(AccountEnv env)
    : AccountScreen(std::move(env)), m_countdown([this](bool enabled, const std::string& title) {
          if (!m_getCodeButton) return;
          m_getCodeButton->setEnabled(enabled);
          if (!title.empty())
              m_getCodeButton->setTitle(shell::DisplayText(title), ui::kControlStateNormal);
      }) {}

void ZavMessageLoginViewController::viewDidLoad() {
    SetUpBar(bindMode() ? "已有账号" : "账号登录", [this] { back(); });
    auto signIn = std::make_shared<ui::Button>(ui::Rect(0, 0, 47, 24));
    signIn->setTitle(shell::DisplayText("注册"), ui::kControlStateNormal);
    signIn->setTitleColor(AccentColor(), ui::kControlStateNormal);
    signIn->setTitleFont(ui::Font::SystemFont(17));
    signIn->addTarget([this](ui::Button&) { btnSignInClick(); }, ui::kControlEventTouchUpInside);
    auto right = std::make_shared<ui::BarButtonItem>();
    right->customView = signIn;
    navigationItem().rightBarButtonItem = right;
    MakeTable();
    const shell::ControllerCustomSetting* s = settings();
    if (!bindMode() && !(s && s->bLimitPUL)) initAccount();
}

void ZavMessageLoginViewController::viewWillAppear(bool) {
    if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
}

void ZavMessageLoginViewController::viewWillDisappear(bool) { m_countdown.Stop(); }

void ZavMessageLoginViewController::Perform(const std::string& operation) {
    if (operation == "afterLoginSuccess") afterLoginSuccess();
}

void ZavMessageLoginViewController::initAccount() {
    m_accountString.clear();
    std::optional<std::vector<std::string>> parts = shell::ReadAccountFile();
    if (parts && parts->size() >= 2) m_accountString = (*parts)[0];
}

int ZavMessageLoginViewController::numberOfRowsInSection(ui::TableView&, int) {
    const shell::ControllerCustomSetting* s = settings();
    if (bindMode()) return 6;
    return s && s->bLimitPUL ? 8 : 12;
}

double ZavMessageLoginViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    return path.row >= 0 && path.row < 12 ? kRowHeights[path.row] : 0;
}

ui::TableViewCellPtr ZavMessageLoginViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                          ui::IndexPath path) {
    ui::TableViewCellPtr cell = FormCell(table, path.row);
    // Row 1 keeps what it was built with; the others are built anew each
    // time (the fields themselves are made once, so typed text stays).
    const bool built = !cell->contentView().subviews().empty();
    if (path.row == 1 && built) return cell;
    while (!cell->contentView().subviews().empty())
        cell->contentView().subviews().back()->removeFromSuperview();
    FillRow(*cell, path.row);
    return cell;
}

void ZavMessageLoginViewController::FillRow(ui::TableViewCell& cell, int row) {
    ui::View& content = cell.contentView();
    const double W = view()->bounds().width();
    const double w = W - 40;
    switch (row) {
        case 1:
            AddIcon(content, "account");
            if (!m_account) {
                m_account = MakeField("请输入账号", false);
                m_account->setText(m_accountString);
            }
            m_account->setFrame(ui::Rect(45, 0, w - 25, 44));
            content.addSubview(m_account);
            AddLine(content, ui::Rect(20, 43, w, 1), AccentColor());
            break;
        case 3:
            if (m_loginType == 0) {
                AddIcon(content, "passwords");
                if (!m_passwords) m_passwords = MakeField("请输入密码", true);
                m_passwords->setFrame(ui::Rect(45, 0, w - 25, 44));
                content.addSubview(m_passwords);
            } else {
                AddIcon(content, "checkcode");
                if (!m_checkCode) m_checkCode = MakeField("请输入验证码", false);
                m_checkCode->setFrame(ui::Rect(45, 0, w - 125, 44));
                content.addSubview(m_checkCode);
                if (!m_getCodeButton)
                    m_getCodeButton =
                        MakeAccentButton(CodeCountdown::kIdleTitle, [this] { getCodeClick(); });
                m_getCodeButton->setFrame(ui::Rect(w - 80, 5, 100, 34));
                content.addSubview(m_getCodeButton);
            }
            AddLine(content, ui::Rect(20, 43, w, 1), AccentColor());
            break;
        case 5:
            m_loginButton =
                MakeAccentButton(bindMode() ? "绑  定" : "登  录", [this] { btnLoginClick(); });
            m_loginButton->setFrame(ui::Rect(20, 0, w, 44));
            content.addSubview(m_loginButton);
            setDefaultButton(m_loginButton);
            break;
        case 7: {
            m_btnCodeRegister = std::make_shared<ui::Button>(ui::Rect(20, 0, 120, 45));
            m_btnCodeRegister->setTitle(
                shell::DisplayText(m_loginType == 0 ? "短信验证登录" : "密码登录"),
                ui::kControlStateNormal);
            m_btnCodeRegister->setTitleColor(AccentColor(), ui::kControlStateNormal);
            m_btnCodeRegister->addTarget([this](ui::Button&) { btnCodeSignInClick(); },
                                         ui::kControlEventTouchUpInside);
            content.addSubview(m_btnCodeRegister);
            auto find = std::make_shared<ui::Button>(ui::Rect(W - 100, 0, 80, 45));
            find->setTitle(shell::DisplayText("忘记密码"), ui::kControlStateNormal);
            find->setTitleColor(AccentColor(), ui::kControlStateNormal);
            find->addTarget([this](ui::Button&) { btnFindPasswordsClick(); },
                            ui::kControlEventTouchUpInside);
            content.addSubview(find);
            break;
        }
        case 9: {
            const double a = (W - 140) / 2;
            AddLine(content, ui::Rect(20, 10, a, 1), DetailText());
            auto label = std::make_shared<ui::Label>();
            label->setFrame(ui::Rect(a + 20, 0, 100, 20));
            label->setText(shell::DisplayText("其他登录方式"));
            label->setTextColor(DetailText());
            label->setFont(ui::Font::SystemFont(12));
            label->setTextAlignment(ui::TextAlignment::kCenter);
            content.addSubview(label);
            AddLine(content, ui::Rect(a + 120, 10, a, 1), DetailText());
            break;
        }
        case 11: {
            const double c = W / 2, g = (W - 250) / 3;
            struct Social {
                double x;
                const char* image;
                const char* title;
                SocialKind kind;
            };
            const Social socials[] = {{c - 105 - g, "qq", "QQ", SocialKind::kQQ},
                                      {c - 35, "sina", "新浪微博", SocialKind::kWeibo},
                                      {c + 35 + g, "wx", "微信", SocialKind::kWeChat}};
            for (const Social& s : socials) {
                auto image = std::make_shared<ui::Button>(ui::Rect(s.x, 0, 70, 70));
                if (locator())
                    image->setBackgroundImage(
                        locator()->GetZavSkinImg2("ZavController_Resource", s.image),
                        ui::kControlStateNormal);
                const SocialKind kind = s.kind;
                image->addTarget([this, kind](ui::Button&) { btnSocialClick(kind); },
                                 ui::kControlEventTouchUpInside);
                content.addSubview(image);
                auto label = std::make_shared<ui::Label>();
                label->setFrame(ui::Rect(s.x, 80, 70, 20));
                label->setText(shell::DisplayText(s.title));
                label->setTextColor(LabelText());
                label->setFont(ui::Font::SystemFont(16));
                label->setTextAlignment(ui::TextAlignment::kCenter);
                content.addSubview(label);
            }
            break;
        }
        default:
            break;
    }
}

void ZavMessageLoginViewController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

void ZavMessageLoginViewController::btnSignInClick() {
    const std::string verify = BrokerSetting("VERIFY01");
    if (verify == "UP")
        PushScreen("ZavQuickRegisterViewController", {{"bFromTrade", false}});
    else if (verify == "DOWN" || verify.empty())
        // A broker whose settings name no form of registration still lets a
        // new user register, by SMS code; another value offers none.
        PushScreen("ZavMessageSignInViewController", {});
}

void ZavMessageLoginViewController::btnFindPasswordsClick() {
    PushScreen("ZavFindPasswordsViewController", {});
}

void ZavMessageLoginViewController::btnCodeSignInClick() {
    m_loginType = m_loginType == 0 ? 1 : 0;
    if (m_account) m_accountString = m_account->text();
    if (m_tableView) m_tableView->reloadData();
}

void ZavMessageLoginViewController::btnLoginClick() {
    if (m_loginType == 1) {
        const std::optional<std::string> phone = FieldMobileNumber(m_account.get());
        if (!phone) return;
        const std::string code = m_checkCode ? m_checkCode->text() : std::string();
        if (code.empty()) {
            ShowPrompt(kWrongPhoneText);
            return;
        }
        SendLogin(LoginKind::kSmsCode, *phone, code,
                  platform::Value(platform::Array{platform::Value("1")}));
        return;
    }
    const std::string account = m_account ? m_account->text() : std::string();
    const std::string password = m_passwords ? m_passwords->text() : std::string();
    if (account.empty() || password.empty()) {
        ShowPrompt("请输入账号和密码");
        return;
    }
    SendLogin(LoginKind::kPassword, account, password, platform::Value());
}

void ZavMessageLoginViewController::getCodeClick() {
    Later(kCodeDebounceMillis,
          [this] { SendCodeRequest(m_countdown, m_account.get(), "PUL.login_by_yzm"); });
}

void ZavMessageLoginViewController::btnSocialClick(SocialKind kind) {
    if (!m_env.startSocialLogin || !m_env.startSocialLogin(kind))
        ShowPrompt(NoSocialKitText(kind, false));
}

void ZavMessageLoginViewController::afterLoginSuccess() {
    core::ZavUserInfo* record = user();
    if (record != nullptr) {
        if (m_account) record->m_uid = m_account->text();
        RememberAccount(*record);
    }
    TellIdentity();
    if (bindMode()) bindWeiboOrQQ();
    if (bGoToMessageCenter) {
        PushScreen("ZavMessageMainPageViewController", {});
    } else if (bGoToAccountManger) {
        const shell::ControllerCustomSetting* s = settings();
        PushScreen(s && s->bLimitPUL ? "ZavAccountManagerWithLimitUserViewController"
                                     : "ZavAccountManagerWithUserViewController",
                   {});
    } else {
        if (ui::NavigationController* nav = navigationController())
            nav->popToRootViewControllerAnimated(true);
        if (m_env.rootIsWelcome && m_env.rootIsWelcome() && m_env.showLeftViewController)
            m_env.showLeftViewController(true);
    }
    if (m_env.setNeedDoAfterLoginSuccess) m_env.setNeedDoAfterLoginSuccess(true);
}

void ZavMessageLoginViewController::bindWeiboOrQQ() {
    core::ZavUserInfo* record = user();
    auto self = std::static_pointer_cast<ZavMessageLoginViewController>(shared_from_this());
    Call("PUL.cget_zh_connect", BoundAccountsBody("340", record ? record->m_uid : std::string()),
         configuredSessionType(), [self](const platform::Value& answer, const platform::Value&) {
             self->OnGetInitBindResult(answer);
         });
}

void ZavMessageLoginViewController::OnGetInitBindResult(const platform::Value& answer) {
    const OneAccountAnswer read = ReadOneAccountAnswer(answer);
    if (read.errCode != 0) {
        Notice(read.errInfo);
        return;
    }
    if (read.hasData) {
        if (!read.readable) {
            if (m_tableView) m_tableView->reloadData();
            return;
        }
        // A bound account of the kind being bound is a conflict; an answer
        // without data rows goes on to the binding like one without a
        // conflicting row.
        const SocialKind kind = bWeibo ? SocialKind::kWeibo
                                : bQQ  ? SocialKind::kQQ
                                       : SocialKind::kWeChat;
        const SocialBinding binding = BindingOf(kind);
        for (const BoundAccountRow& row : read.bound) {
            if (row.type == binding.type) {
                ShowPrompt(binding.conflict);
                return;
            }
        }
    }
    SendBinding();
}

void ZavMessageLoginViewController::SendBinding() {
    SendSocialBinding(bWeibo, bQQ, bWx, configuredSessionType());
}

}  // namespace account
