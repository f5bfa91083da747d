#include "quick_register_screen.h"

#include <cstdlib>

#include "device/carrier_info.h"
#include "frame_theme.h"
#include "service_context.h"
#include "ui/image.h"
#include "ui/message_compose_view.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace account {
namespace {

// The broker setting of the carrier's service number, by the two first
// digits of the mobile network code under the country code 460; nothing
// for a network without one.
const char* CarrierKey(int networkCode) {
    switch (networkCode) {
        case 0:
        case 2:
        case 7:
        case 8:
            return "ONEKEYRGSMOBILE";
        case 1:
        case 6:
        case 9:
            return "ONEKEYRGSUNICOM";
        case 3:
        case 5:
        case 11:
            return "ONEKEYRGSTELECOM";
        default:
            return nullptr;
    }
}

}  // namespace

ZavQuickRegisterViewController::ZavQuickRegisterViewController(AccountEnv env)
    : AccountScreen(std::move(env)),
      m_poll([this] { SendTryBind(); },
             [this] {
                 SetButtonsEnabled(true);
                 if (m_activity) m_activity->stopAnimating();
                 showTimeOut();
             }) {
    m_bShowManualSignIn = BrokerSetting("VERIFY02") == "DOWN";
}

std::shared_ptr<ZavQuickRegisterViewController> ZavQuickRegisterViewController::Self() {
    return std::static_pointer_cast<ZavQuickRegisterViewController>(shared_from_this());
}

int32_t ZavQuickRegisterViewController::SessionType() const {
    if (bFromTrade) return kQuoteSession;
    const core::ZavUserInfo* record = user();
    return TokenSessionType(configuredSessionType(), record ? record->m_token : std::string());
}

void ZavQuickRegisterViewController::viewDidLoad() {
    ui::View* root = view();
    root->setBackgroundColor(ui::Color::White());
    const std::string mode = bFromTrade ? "一键验证" : "注册";

    m_banner = std::make_shared<ui::View>();
    m_banner->setBackgroundColor(OneKeyColor());
    root->addSubview(m_banner);
    m_backArea = std::make_shared<ui::Button>(ui::Rect(20, 30, 40, 20));
    m_backArea->addTarget([this](ui::Button&) { back(); }, ui::kControlEventTouchUpInside);
    m_back = std::make_shared<ui::Button>(ui::Rect(0, 0, 20, 20));
    // The bars' grey chevron would sink into the banner's blue: here it is
    // white, as the banner's title is.
    const ui::ImagePtr named = ui::Image::Named("navbar_back.png");
    const ui::ImagePtr backImage = named ? ui::TintedImage(*named, ui::Color::White()) : nullptr;
    m_back->setImage(backImage, ui::kControlStateNormal);
    m_back->setImage(backImage, ui::kControlStateHighlighted);
    m_back->addTarget([this](ui::Button&) { back(); }, ui::kControlEventTouchUpInside);
    m_backArea->addSubview(m_back);
    m_banner->addSubview(m_backArea);
    m_title = std::make_shared<ui::Button>();
    m_title->setTitle(shell::DisplayText(mode), ui::kControlStateNormal);
    m_title->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    m_title->setTitleFont(ui::Font::SystemFont(22));
    m_banner->addSubview(m_title);
    m_picture = std::make_shared<ui::ImageView>(
        locator() ? locator()->GetZavSkinImg2("ZavController_Resource", "qiuck_register_background")
                  : nullptr);
    m_picture->setBackgroundColor(OneKeyColor());
    m_picture->setContentMode(ui::ContentMode::kScaleAspectFit);
    m_banner->addSubview(m_picture);
    m_btnRegister = std::make_shared<ui::Button>();
    m_btnRegister->setBackgroundColor(ui::Color::White());
    m_btnRegister->setTitle(shell::DisplayText(bFromTrade ? "一键验证" : "一键注册"),
                            ui::kControlStateNormal);
    m_btnRegister->setTitleColor(OneKeyColor(), ui::kControlStateNormal);
    m_btnRegister->setTitleFont(ui::Font::SystemFont(20));
    m_btnRegister->setCornerRadius(5);
    m_btnRegister->addTarget([this](ui::Button&) { btnRegisterClick(); },
                             ui::kControlEventTouchUpInside);
    m_banner->addSubview(m_btnRegister);
    m_notice = std::make_shared<ui::Label>();
    m_notice->setTextColor(ui::Color::White());
    m_notice->setNumberOfLines(2);
    std::string notice = BrokerSetting("CHECKPHONETOAST", IXTextEncoding::kGb18030);
    if (notice.empty()) notice = "为了您的账户安全，首次登陆请使用手机号注册认证";
    m_notice->setText(shell::DisplayText(notice));
    m_notice->setHidden(!bFromTrade);
    m_banner->addSubview(m_notice);

    m_manualButton = std::make_shared<ui::Button>();
    m_manualButton->setTitle(
        shell::DisplayText(bFromTrade ? "验证不成功？尝试手动验证>" : "注册不成功？尝试手动注册>"),
        ui::kControlStateNormal);
    m_manualButton->setTitleColor(OneKeyColor(), ui::kControlStateNormal);
    m_manualButton->setTitleFont(ui::Font::SystemFont(15));
    m_manualButton->addTarget([this](ui::Button&) { btnManualClick(); },
                              ui::kControlEventTouchUpInside);
    m_manualButton->setHidden(!m_bShowManualSignIn);
    root->addSubview(m_manualButton);

    m_footer = std::make_shared<ui::View>();
    m_checkButton = MakeDisclaimerCheck(ui::Rect(0, 5, 20, 20), [this] { btnCheckClick(); });
    m_footer->addSubview(m_checkButton);
    m_btnRule = std::make_shared<ui::Button>(ui::Rect(25, 0, 95, 30));
    m_btnRule->setTitle(shell::DisplayText("同意免责条款"), ui::kControlStateNormal);
    m_btnRule->setTitleColor(OneKeyColor(), ui::kControlStateNormal);
    m_btnRule->setTitleFont(ui::Font::SystemFont(15));
    m_btnRule->addTarget([this](ui::Button&) { btnRuleClick(); }, ui::kControlEventTouchUpInside);
    m_footer->addSubview(m_btnRule);
    root->addSubview(m_footer);

    m_activity = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kWhite);
    m_activity->setHidesWhenStopped(true);
    root->addSubview(m_activity);
    initCarrier();
}

void ZavQuickRegisterViewController::viewWillLayoutSubviews() {
    const ui::Rect bounds = view()->bounds();
    const double W = bounds.width(), H = bounds.height();
    const double bannerH = double(int64_t(H * 742 / 1136));
    m_banner->setFrame(ui::Rect(0, 0, W, bannerH));
    m_title->setFrame(ui::Rect((W - 100) / 2, 30, 100, 20));
    const double noticeY = bannerH - 5 - 40;
    const double buttonY = noticeY - 5 - 50;
    const double pictureY = 30 + 20 + 5;
    m_picture->setFrame(ui::Rect(20, pictureY, W - 40, std::max(0.0, buttonY - 10 - pictureY)));
    m_btnRegister->setFrame(ui::Rect(20, buttonY, W - 40, 50));
    m_notice->setFrame(ui::Rect(20, noticeY, W - 40, 40));
    m_notice->setFont(ui::Font::SystemFont(W > 320 ? 15 : 12));
    m_manualButton->setFrame(ui::Rect(0, bannerH + 10, W, 30));
    m_footer->setFrame(ui::Rect((W - 120) / 2, H - 30 - 30, 120, 30));
    m_activity->setFrame(ui::Rect(W / 2 - 15, H / 2 - 15, 30, 30));
}

void ZavQuickRegisterViewController::viewWillAppear(bool) {
    if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true);
}

void ZavQuickRegisterViewController::viewWillDisappear(bool) {
    m_poll.Drop();
    // The screen below has its bar again however this one goes (the
    // desktop's Escape pops it without the back button).
    if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
}

void ZavQuickRegisterViewController::Perform(const std::string& operation) {
    if (operation == "successMessage") successMessage();
}

void ZavQuickRegisterViewController::initCarrier() {
    const std::optional<platform::CarrierInfo> carrier = platform::SubscriberCellularProvider();
    if (!carrier || carrier->mobileCountryCode.substr(0, 3) != "460") return;
    const int network = std::atoi(carrier->mobileNetworkCode.substr(0, 2).c_str());
    if (network == 20) {
        m_carrrierNum.clear();
        return;
    }
    if (const char* key = CarrierKey(network)) m_carrrierNum = BrokerSetting(key);
}

void ZavQuickRegisterViewController::back() {
    if (ui::NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false);
        nav->popViewControllerAnimated(true);
    }
}

void ZavQuickRegisterViewController::btnManualClick() {
    if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
    if (bFromTrade)
        PushPassingDelegate("ZavBaseSignInViewController", {{"bRegisterFromTrade", true}});
    else
        PushScreen("ZavMessageSignInViewController", {});
}

void ZavQuickRegisterViewController::btnRuleClick() { ShowDisclaimer(); }

void ZavQuickRegisterViewController::btnCheckClick() {
    if (m_checkButton) m_checkButton->setSelected(!m_checkButton->isSelected());
}

void ZavQuickRegisterViewController::btnRegisterClick() {
    auto self = Self();
    const int64_t sent = Call("PUL.apply_sn", ApplySnBody(), SessionType(),
                              [self](const platform::Value& answer, const platform::Value&) {
                                  self->OnGetSignInResult(answer);
                              });
    if (sent != 1) Notice("获取SN失败!");
}

void ZavQuickRegisterViewController::OnGetSignInResult(const platform::Value& answer) {
    const OneAccountAnswer read = ReadOneAccountAnswer(answer);
    if (read.errCode != 0) {
        Notice(read.errInfo);
        return;
    }
    if (!read.hasData) return;
    if (read.first.cells == 0) {
        ShowPrompt("数据解析错误");
        return;
    }
    m_SN = read.first.value;
    if (m_SN.empty()) {
        ShowPrompt("数据解析错误");
        return;
    }
    if (!platform::MessageComposer::Main().canSendText()) {
        ShowPrompt("设备没有短信功能");
        return;
    }
    if (m_carrrierNum.empty()) {
        ShowPrompt("无法确认运营商");
        return;
    }
    ShowComposer();
}

void ZavQuickRegisterViewController::ShowComposer() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::MessageComposeView::Present(
        {{m_carrrierNum}, m_SN},
        {shell::DisplayText("一键注册"), shell::DisplayText("取消"), shell::DisplayText("发送")},
        [weak](platform::MessageComposeResult result) {
            if (auto self = std::dynamic_pointer_cast<ZavQuickRegisterViewController>(weak.lock()))
                self->messageComposeViewController(result);
        });
}

void ZavQuickRegisterViewController::messageComposeViewController(
    platform::MessageComposeResult result) {
    switch (result) {
        case platform::MessageComposeResult::kCancelled:
            Notice("已取消发送");
            break;
        case platform::MessageComposeResult::kSent:
            startTimer();
            break;
        case platform::MessageComposeResult::kFailed:
            Notice("短信发送失败");
            break;
    }
}

void ZavQuickRegisterViewController::SetButtonsEnabled(bool enabled) {
    for (ui::Button* b : {m_btnRegister.get(), m_btnRule.get(), m_manualButton.get()})
        if (b) b->setEnabled(enabled);
}

void ZavQuickRegisterViewController::startTimer() {
    SetButtonsEnabled(false);
    if (m_activity) m_activity->startAnimating();
    m_poll.Start();
}

void ZavQuickRegisterViewController::SendTryBind() {
    auto self = Self();
    Call("PUL.try_bind", TryBindBody(m_SN, shell::VendorIdentifier(), bFromTrade ? 1 : 0),
         SessionType(), [self](const platform::Value& answer, const platform::Value&) {
             self->OnGetTextResult(answer);
         });
}

void ZavQuickRegisterViewController::showTimeOut() { ShowFlash("请求超时"); }

void ZavQuickRegisterViewController::OnGetTextResult(const platform::Value& answer) {
    const OneAccountAnswer read = ReadOneAccountAnswer(answer);
    if (read.errCode != 0) {
        Notice(read.errInfo);
        return;
    }
    if (!read.hasData || read.rows == 0) return;
    if (read.status.cells >= 2 && read.status.codeValue != 0) {
        // The service refused: the user may try again while the poll runs
        // on to its limit.
        Notice(read.status.message);
        SetButtonsEnabled(true);
        if (m_activity) m_activity->stopAnimating();
        return;
    }
    if (read.first.cells == 0) return;
    int64_t status = read.first.valueNumber;
    if (status == 4) status = 2;
    if (status != 2) return;
    shell::ControllerCustomSetting* s = settings();
    core::ZavUserInfo* record = user();
    if (loginType() == 2) {
        if (s && record) {
            s->bindphone = record->m_uid;
            s->ZAVID = record->m_zavid;
            s->flush();
        }
        m_poll.Pause();
        if (ui::NavigationController* nav = navigationController())
            nav->setNavigationBarHidden(false);
        successMessage();
        return;
    }
    // A binding that names no number can neither log in nor bind the
    // device: the poll goes on.
    const std::string& phone = read.first.phone;
    if (phone.empty()) return;
    const std::string& token = read.status.token;
    if (!token.empty()) {
        SendLogin(LoginKind::kSmsCode, phone, token,
                  platform::Value(platform::Array{platform::Value("1")}));
        SetButtonsEnabled(true);
        if (m_activity) m_activity->stopAnimating();
        m_poll.ResetCount();
    }
    if (s) {
        s->bindphone = phone;
        s->flush();
    }
    m_poll.Pause();
}

void ZavQuickRegisterViewController::successMessage() {
    if (!bFromTrade || !m_env.signInOK) return;
    m_env.signInOK();
    ShowFlash("验证成功");
}

}  // namespace account
