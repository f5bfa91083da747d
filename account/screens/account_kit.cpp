#include "account_kit.h"

#include <cstdlib>

#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "pack_paths.h"
#include "runloop/run_loop.h"
#include "service_context.h"
#include "one_account_requests.h"
#include "social_text.h"
#include "session_mgr_protocol.h"
#include "ui/alert_view.h"
#include "ui/image_view.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace account {

ui::Color AccentColor() { return ui::Color::FromBytes(75, 145, 214); }
ui::Color OneKeyColor() { return ui::Color::FromBytes(74, 145, 214); }

void AnswerReceiver::OnAnswer(const platform::Value& answer, const platform::Value& param) {
    // Once: the handler (and the screen it keeps) goes with the answer.
    Handler handler = std::move(m_handler);
    m_handler = nullptr;
    if (handler) handler(answer, param);
}

SessionCallParamRef AnswerRecord(AnswerReceiver::Handler handler, platform::Value param) {
    return std::make_shared<SessionCallParam>(
        std::make_shared<AnswerReceiver>(std::move(handler)),
        platform::Operation2(&AnswerReceiver::OnAnswer, "OnAnswer"), std::move(param));
}

void ShowPrompt(const std::string& message) {
    auto alert =
        std::make_shared<ui::AlertView>(shell::DisplayText("提示"), shell::DisplayText(message),
                                        nullptr, shell::DisplayText("确定"));
    alert->show();
}

void ShowFlash(const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>(shell::DisplayText("提示"),
                                                 shell::DisplayText(message), nullptr, "");
    alert->show();
    std::weak_ptr<ui::AlertView> weak = alert;
    platform::RunLoop::Main().PostDelayed(300, [weak] {
        if (auto live = weak.lock()) live->dismissWithClickedButtonIndex(0, false);
    });
}

SessionMgrProtocol* AccountScreen::bridge() const {
    return m_env.locator ? m_env.locator->GetSessionMgr() : nullptr;
}

core::ZavUserInfo* AccountScreen::user() const {
    return m_env.locator ? m_env.locator->GetZavUserInfo().get() : nullptr;
}

shell::ControllerCustomSetting* AccountScreen::settings() const {
    return m_env.locator ? &m_env.locator->ctrlSetting() : nullptr;
}

int64_t AccountScreen::loginType() const {
    return m_env.locator ? m_env.locator->getLoginType() : 0;
}

int32_t AccountScreen::configuredSessionType() const {
    const shell::ControllerCustomSetting* s = settings();
    return s ? s->sessionType : 6;
}

std::string AccountScreen::BrokerSetting(const std::string& key, IXTextEncoding encoding) const {
    if (!m_env.brokerSetting) return std::string();
    return m_env.brokerSetting(key, encoding).value_or(std::string());
}

void AccountScreen::Notice(const std::string& text) const {
    if (m_env.locator) m_env.locator->ShowStatusBarNotification(shell::DisplayText(text));
}

bool AccountScreen::SendLogin(LoginKind kind, const std::string& account,
                              const std::string& credential, platform::Value param,
                              bool fromRegister) {
    SessionMgrProtocol* pMgr = bridge();
    core::ZavUserInfo* record = user();
    if (pMgr == nullptr || record == nullptr || !m_env.locator) return false;
    LoginInput input;
    input.kind = kind;
    input.credential = credential;
    input.account = account;
    input.machineInfo =
        shell::MachineInfo(m_env.versionText ? m_env.versionText() : std::string("1.00"));
    const platform::Value* oid = record->m_data.Find("OID");
    input.oid = oid != nullptr && oid->IsString() ? oid->String() : std::string();
    input.pushToken = shell::PushToken(m_env.locator->zavcore());
    input.configuredSessionType = configuredSessionType();
    std::optional<std::string> text = LoginRequest(input);
    const auto& make = fromRegister ? m_env.loginFromRegister : m_env.loginFromClick;
    if (!text || !make) return false;
    SessionCallParamRef cb = make(std::move(param));
    if (input.configuredSessionType == kServerSession)
        return pMgr->TPSerLogin("ACL.checkuser", *text, cb, settings()->clusterID) != 0;
    return pMgr->CallKwL("ACL.checkuser", *text, input.configuredSessionType, cb) != 0;
}

void AccountScreen::EndServerLogin() const {
    SessionMgrProtocol* pMgr = bridge();
    if (pMgr == nullptr) return;
    if (configuredSessionType() != kServerSession) {
        pMgr->DisConnectSession(configuredSessionType());
        return;
    }
    if (m_env.setNeedDoAfterLoginSuccess) m_env.setNeedDoAfterLoginSuccess(false);
    pMgr->TPSerQuit();
}

void AccountScreen::TellIdentity() const {
    SessionMgrProtocol* pMgr = bridge();
    core::ZavUserInfo* record = user();
    if (pMgr == nullptr || record == nullptr) return;
    pMgr->HQSetNeedInfo(record->m_zavid, record->m_uid, record->m_yyb,
                        std::strtoull(record->m_qsid.c_str(), nullptr, 10));
}

int64_t AccountScreen::Call(const std::string& function, const std::optional<std::string>& body,
                            int32_t sessionType, AnswerReceiver::Handler handler, bool gbk) {
    SessionMgrProtocol* pMgr = bridge();
    if (pMgr == nullptr || !body) return 0;
    SessionCallParamRef cb = AnswerRecord(std::move(handler));
    return gbk ? pMgr->CallKwLGBK(function, shell::GbkSafeText(*body), sessionType, cb)
               : pMgr->CallKwL(function, *body, sessionType, cb);
}

std::optional<OneAccountAnswer> AccountScreen::AcceptedTable(const platform::Value& answer,
                                                             const std::string& unreadable) const {
    OneAccountAnswer read = ReadOneAccountAnswer(answer);
    if (read.errCode != 0) {
        Notice(read.errInfo);
        return std::nullopt;
    }
    if (!read.hasData) return std::nullopt;
    if (!read.readable || read.status.cells == 0) {
        ShowPrompt(unreadable);
        return std::nullopt;
    }
    if (read.status.codeValue != 0) {
        if (read.status.cells >= 2) {
            auto alert =
                std::make_shared<ui::AlertView>(shell::DisplayText("提示"), read.status.message,
                                                nullptr, shell::DisplayText("确定"));
            alert->show();
        }
        return std::nullopt;
    }
    return read;
}

AnswerReceiver::Handler AccountScreen::NoticeFailure() const {
    shell::ZavServiceLocator* l = m_env.locator;
    return [l](const platform::Value& answer, const platform::Value&) {
        if (ErrCode(answer) != 0 && l)
            l->ShowStatusBarNotification(shell::DisplayText(ErrInfo(answer)));
    };
}

void AccountScreen::Later(int64_t millis, std::function<void()> action) {
    platform::RunLoop::Main().CancelDelayed(this);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        millis,
        [weak, action = std::move(action)] {
            if (weak.lock()) action();
        },
        this);
}

std::string NoSocialKitText(SocialKind kind, bool binding) {
    const char* name = kind == SocialKind::kQQ      ? "QQ"
                       : kind == SocialKind::kWeibo ? "新浪微博"
                                                    : "微信";
    return std::string("本客户端未集成") + name + "的登录组件，无法" + (binding ? "关联" : "使用") +
           name + (binding ? "账号" : "登录");
}

std::optional<std::string> MobileNumber(const std::string& typed) {
    constexpr size_t kDigits = 11;
    std::string number;
    for (size_t at = 0; at < typed.size() && number.size() <= kDigits;) {
        const unsigned char c = static_cast<unsigned char>(typed[at]);
        if (c >= '0' && c <= '9') {
            number += char(c);
            ++at;
            continue;
        }
        // U+FF10 to U+FF19, the full-width digits: EF BC 90 to EF BC 99.
        if (c == 0xEF && at + 2 < typed.size() &&
            static_cast<unsigned char>(typed[at + 1]) == 0xBC &&
            static_cast<unsigned char>(typed[at + 2]) >= 0x90 &&
            static_cast<unsigned char>(typed[at + 2]) <= 0x99) {
            number += char('0' + (static_cast<unsigned char>(typed[at + 2]) - 0x90));
            at += 3;
            continue;
        }
        return std::nullopt;
    }
    if (number.size() != kDigits) return std::nullopt;
    return number;
}

std::optional<std::string> AccountScreen::FieldMobileNumber(ui::TextField* field) const {
    std::optional<std::string> number = field ? MobileNumber(field->text()) : std::nullopt;
    if (!number)
        ShowPrompt(kWrongPhoneText);
    else if (*number != field->text())
        field->setText(*number);
    return number;
}

void AccountScreen::SendCodeRequest(CodeCountdown& countdown, ui::TextField* phoneField,
                                    const std::string& purpose) {
    const std::optional<std::string> phone = FieldMobileNumber(phoneField);
    if (!phone) return;
    const int64_t sent =
        Call("PUL.new_yzm", NewCodeBody(*phone, purpose),
             LoginStateSessionType(configuredSessionType(), loginType()), NoticeFailure());
    if (sent != 1) {
        Notice("获取验证码失败!");
        return;
    }
    countdown.Start();
}

void AccountScreen::SendSocialBinding(bool weibo, bool qq, bool weChat, int32_t sessionType) {
    const SocialIds ids = m_env.socialIds ? m_env.socialIds() : SocialIds();
    std::string id, nick;
    int type = 0;
    if (weibo) {
        id = ids.wbCurrentUserID, nick = ids.wbNickname, type = 320;
    } else if (qq) {
        id = ids.qqCurrentUserID, nick = ids.qqNickname, type = 311;
    } else if (weChat) {
        id = ids.wxopenid, nick = ids.wxNickname, type = 310;
    }
    Call("PUL.connect_account", ConnectAccountBody(id, 1, type, nick), sessionType, NoticeFailure(),
         true);
}

void AccountScreen::SetUpBar(const std::string& title, std::function<void()> back) {
    shell::navitem::setNewTitle(navigationItem(), shell::DisplayText(title));
    setTitle(shell::DisplayText(title));
    if (m_env.locator)
        shell::navitem::setSkinBackButton(navigationItem(), *m_env.locator, std::move(back));
}

ui::ViewPtr AccountScreen::viewForHeaderInSection(ui::TableView&, int) {
    auto header = std::make_shared<ui::View>();
    header->setBackgroundColor(TableBack());
    return header;
}

void AccountScreen::MakeTable() {
    ui::View* root = view();
    root->setBackgroundColor(TableBack());
    m_tableView = std::make_shared<ui::TableView>(root->bounds());
    m_tableView->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                     ui::kAutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(TableBack());
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    root->addSubview(m_tableView);
}

void AccountScreen::PopScreen() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

namespace {
void PushMade(ui::NavigationController* nav, shell::ScreenRegistry* screens, const std::string& key,
              platform::Dictionary params,
              const std::function<void(ui::ViewController&)>& prepare) {
    if (!screens || !nav) return;
    shell::ScreenRequest request;
    request.key = key;
    request.params = std::move(params);
    std::shared_ptr<ui::ViewController> screen = screens->Make(request);
    if (!screen) return;
    screen->setHidesBottomBarWhenPushed(true);
    if (prepare) prepare(*screen);
    nav->pushViewController(std::move(screen), true);
}
}  // namespace

void AccountScreen::PushScreen(const std::string& key, platform::Dictionary params) {
    PushMade(navigationController(), m_env.screens, key, std::move(params), nullptr);
}

void AccountScreen::PushPassingDelegate(const std::string& key, platform::Dictionary params) {
    PushMade(navigationController(), m_env.screens, key, std::move(params),
             [this](ui::ViewController& screen) {
                 if (auto* next = dynamic_cast<AccountScreen*>(&screen))
                     next->setUiDelegate(m_env.signInOK, m_env.signInQuit);
             });
}

namespace {
ui::Color FromTable(shell::ZavServiceLocator* locator,
                    const std::optional<core::Colour>& (core::ColourInfo::*get)() const,
                    ui::Color fallback) {
    std::shared_ptr<core::ColourInfo> colours = locator ? locator->GetColorInfo() : nullptr;
    return colours ? shell::TableColor(((*colours).*get)(), fallback) : fallback;
}
}  // namespace

ui::Color AccountScreen::TableBack() const {
    return FromTable(m_env.locator, &core::ColourInfo::table_BackColor, ui::Color::White());
}
ui::Color AccountScreen::TableText() const {
    return FromTable(m_env.locator, &core::ColourInfo::table_TextColor, ui::Color::Black());
}
ui::Color AccountScreen::DetailText() const {
    return FromTable(m_env.locator, &core::ColourInfo::table_Detail_TextColor,
                     ui::Color::FromWhite(0.5));
}
ui::Color AccountScreen::LabelText() const {
    return FromTable(m_env.locator, &core::ColourInfo::table_Label_TextColor, ui::Color::Black());
}

std::shared_ptr<ui::TextField> AccountScreen::MakeField(const std::string& placeholder,
                                                        bool secure) const {
    auto field = std::make_shared<ui::TextField>();
    field->setPlaceholder(shell::DisplayText(placeholder));
    field->setSecureTextEntry(secure);
    field->setTextColor(TableText());
    field->setBackgroundColor(TableBack());
    return field;
}

std::shared_ptr<ui::Button> AccountScreen::MakeAccentButton(const std::string& title,
                                                            std::function<void()> action) const {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(shell::DisplayText(title), ui::kControlStateNormal);
    button->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    button->setBackgroundColor(AccentColor());
    button->setCornerRadius(5);
    button->addTarget([action = std::move(action)](ui::Button&) { action(); },
                      ui::kControlEventTouchUpInside);
    return button;
}

void AccountScreen::AddIcon(ui::View& cell, const std::string& name) const {
    auto icon = std::make_shared<ui::ImageView>(
        m_env.locator ? m_env.locator->GetZavSkinImg2("ZavController_Resource", name) : nullptr);
    icon->setFrame(ui::Rect(20, 12, 20, 20));
    cell.addSubview(icon);
}

void AccountScreen::AddLine(ui::View& cell, const ui::Rect& frame, ui::Color colour) const {
    auto line = std::make_shared<ui::View>(frame);
    line->setBackgroundColor(colour);
    cell.addSubview(line);
}

void AccountScreen::AddFieldRow(ui::View& cell, const std::string& icon,
                                std::shared_ptr<ui::TextField>& field,
                                const std::string& placeholder, bool secure, double width) {
    AddIcon(cell, icon);
    if (!field) field = MakeField(placeholder, secure);
    field->setFrame(ui::Rect(45, 0, width, 45));
    cell.addSubview(field);
    AddLine(cell, ui::Rect(20, 44, view()->bounds().width() - 40, 1), AccentColor());
}

std::shared_ptr<ui::Button> AccountScreen::MakeDisclaimerCheck(const ui::Rect& frame,
                                                               std::function<void()> action) const {
    auto check = std::make_shared<ui::Button>(frame);
    if (m_env.locator) {
        check->setBackgroundImage(m_env.locator->GetZavSkinImg2("ZavController_Resource", "check"),
                                  ui::kControlStateSelected);
        check->setBackgroundImage(
            m_env.locator->GetZavSkinImg2("ZavController_Resource", "uncheck"),
            ui::kControlStateNormal);
    }
    check->setSelected(true);
    check->addTarget([action = std::move(action)](ui::Button&) { action(); },
                     ui::kControlEventTouchDown);
    return check;
}

void AccountScreen::ShowDisclaimer() const {
    if (m_env.showWebAlert)
        m_env.showWebAlert("免责条款",
                           core::CachesPath("home/webApp/app/mainhtml/mianze/mianze.html"),
                           "我知道了", "取消");
}

ui::TableViewCellPtr AccountScreen::FormCell(ui::TableView& table, int row) const {
    const std::string id = "LoginCell" + std::to_string(row);
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(id);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(TableBack());
    return cell;
}

}  // namespace account
