#include "shell_services.h"

#include "date/calendar.h"
#include "log/system_log.h"
#include "runloop/run_loop.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/local_notifications.h"
#include "ui/root_host.h"
#include "ui/status_banner.h"

namespace shell {

namespace {
// A message held until the tab frame stands opens this long after it.
constexpr int64_t kPushAfterFrameMillis = 1000;
}  // namespace

// Tells the services which button of one of their alerts was pressed.
class ShellServices::AlertReceiver : public ui::AlertViewDelegate {
public:
    explicit AlertReceiver(std::function<void(int)> onButton) : m_onButton(std::move(onButton)) {}
    void alertViewClickedButtonAtIndex(ui::AlertView&, int index) override {
        if (m_onButton) m_onButton(index);
    }

private:
    std::function<void(int)> m_onButton;
};

std::shared_ptr<ShellServices> ShellServices::Install(ZavAppDelegate::Options& options) {
    std::shared_ptr<ShellServices> s(new ShellServices());
    auto hidePUL = [](const ShellServices& self) {
        const ControllerCustomSetting* setting =
            self.m_delegate != nullptr ? self.m_delegate->ctrlSetting() : nullptr;
        return setting != nullptr && setting->bHidePUL;
    };
    auto then = [](std::function<void()> first, std::function<void()> next) {
        return [first = std::move(first), next = std::move(next)] {
            if (first) first();
            next();
        };
    };
    options.firstConnectionWork = then(options.firstConnectionWork, [s, hidePUL] {
        if (s->m_login && !hidePUL(*s)) s->m_login->initAccount();
    });
    options.sendCheckUser = then(options.sendCheckUser, [s] {
        if (s->m_checks) s->m_checks->SendCheckUser();
    });
    options.reConnect = then(options.reConnect, [s] {
        if (s->m_login) s->m_login->reConnect();
    });
    options.gotoMainView = then(options.gotoMainView, [s, hidePUL] {
        if (s->m_checks) s->m_checks->loadOID();
        // The login screens bind the social account after a login through
        // the locator, which stands from now on.
        if (s->m_social && s->m_delegate && s->m_delegate->locator()) {
            std::weak_ptr<ShellServices> weak = s;
            s->m_delegate->locator()->bindAfterLoginHandler = [weak](const platform::Value& a) {
                auto self = weak.lock();
                if (self && self->m_social)
                    self->m_social->binding().bindAfterLogin(a.StringValue());
            };
        }
        if (s->m_login && !hidePUL(*s)) s->m_login->AnonymousCheckUser();
        // A message that came before the frame opens once it has stood 1.0 s.
        if (s->m_push && s->m_push->needPushAfterInit()) {
            std::weak_ptr<PushMessages> push = s->m_push;
            platform::RunLoop::Main().PostDelayed(kPushAfterFrameMillis, [push] {
                if (auto p = push.lock()) p->pushDataWithNofitificationRun();
            });
        }
    });
    // Closing the guide pages asks for the day's notice, which the version
    // check does not while they are pending.
    options.guideClosed = then(options.guideClosed, [s] {
        const ControllerCustomSetting* setting =
            s->m_delegate != nullptr ? s->m_delegate->ctrlSetting() : nullptr;
        if (s->m_checks && setting != nullptr && setting->bQueryNotice &&
            setting->guideViewCount == 0)
            s->m_checks->FetchGongGao();
    });
    // Opening a message: whoever else listens hears of it first.
    std::weak_ptr<ShellServices> weak = s;
    options.pushMessage = [first = std::move(options.pushMessage),
                           weak](const platform::Value& message) {
        if (first) first(message);
        auto self = weak.lock();
        if (self && self->m_push) self->m_push->pushMessage(message);
    };
    s->m_pushMessage = options.pushMessage;
    // Call-back URLs of the social services' kits.
    options.openURL = [first = std::move(options.openURL), weak](const std::string& url) {
        if (first && first(url)) return true;
        auto self = weak.lock();
        return self && self->m_social && self->m_social->login().handleOpenURL(url);
    };
    options.onPush = [first = std::move(options.onPush), weak](const platform::Dictionary& push) {
        if (first) first(push);
        auto self = weak.lock();
        if (self && self->m_push) self->m_push->OnPushNotify(push);
    };
    return s;
}

ShellServices::~ShellServices() {
    if (ui::AlertView* alert = ui::AlertView::Showing())
        for (auto& receiver : m_alerts)
            if (alert->delegate() == receiver.get()) alert->setDelegate(nullptr);
}

namespace {

// The delegate while the services stand; the services' answer receivers may
// outlive both (the bridge holds them until their answers come).
ZavAppDelegate* DelegateOf(const std::weak_ptr<ShellServices>& weak) {
    auto s = weak.lock();
    return s ? s->delegate() : nullptr;
}

}  // namespace

ServiceContext ShellServices::Context() {
    ServiceContext c;
    std::weak_ptr<ShellServices> weak = weak_from_this();
    auto d = [weak] { return DelegateOf(weak); };
    c.core = [d]() -> core::ZavCore* { return d() ? d()->zavcore() : nullptr; };
    c.settings = [d]() -> ControllerCustomSetting* { return d() ? d()->ctrlSetting() : nullptr; };
    c.versionText = [d] { return d() ? d()->VersionText() : std::string("1.00"); };
    c.buildName = [d] { return d() ? d()->buildName : std::string("iPhone"); };
    c.serverHost = [weak] {
        auto s = weak.lock();
        return s ? s->serverHost : std::string();
    };
    c.reachabilityStatus = [d] {
        return d() ? d()->ReachabilityStatus().value_or("未知") : std::string("未知");
    };
    auto session = [weak](int hostType) -> int64_t {
        auto s = weak.lock();
        return s && s->tradeSession ? s->tradeSession(hostType) : -1;
    };
    c.normalTradeSession = [session] { return session(0); };
    c.creditTradeSession = [session] { return session(1); };
    c.guideViewCount = [d]() -> int64_t {
        return d() && d()->ctrlSetting() ? d()->ctrlSetting()->guideViewCount : 0;
    };
    return c;
}

ServiceUi ShellServices::Ui() {
    ServiceUi u;
    std::weak_ptr<ShellServices> weak = weak_from_this();
    auto d = [weak] { return DelegateOf(weak); };
    u.statusNotice = [d](const std::string& text) {
        if (d()) d()->ShowStatusBarNotification(text);
    };
    u.alert = [weak](const std::string& title, const std::string& message,
                     const std::vector<std::string>& buttons, std::function<void(int)> onButton) {
        if (auto s = weak.lock()) s->Alert(title, message, buttons, std::move(onButton));
    };
    u.openURL = [weak](const std::string& url) {
        auto s = weak.lock();
        if (s && s->openURL)
            s->openURL(url);
        else
            platform::SystemLogf("open address: %s", url.c_str());
    };
    u.blockingOverlay = [weak](const std::string& label, const std::string& detail) {
        if (auto s = weak.lock()) s->Block(label, detail);
    };
    u.presentNotice = [weak](const std::string& title, const std::string& content,
                             std::function<void()> onQuit, std::function<void(bool)> onNotNotify) {
        auto s = weak.lock();
        if (!s) return;
        if (s->presentNotice) {
            s->presentNotice(title, content, std::move(onQuit), std::move(onNotNotify));
            return;
        }
        s->Alert(title, content, {ShownText("确定"), ShownText("今日不再提示")},
                 [onNotNotify](int index) {
                     if (index == 1 && onNotNotify) onNotNotify(true);
                 });
    };
    u.dismissNotice = [weak] {
        auto s = weak.lock();
        if (s && s->dismissNotice) s->dismissNotice();
    };
    u.pushMessage = [weak](const platform::Value& push) {
        auto s = weak.lock();
        if (s && s->m_pushMessage) s->m_pushMessage(push);
    };
    u.openDrawer = [weak] {
        auto s = weak.lock();
        if (s && s->openDrawer) s->openDrawer();
    };
    u.rootIsWelcome = [d] { return d() && d()->launchScreen() != nullptr; };
    u.imageToPng = [](const std::string& bytes) { return ui::EncodeAsPng(bytes); };
    return u;
}

PushUi ShellServices::PushHooks() {
    PushUi p;
    std::weak_ptr<ShellServices> weak = weak_from_this();
    auto d = [weak] { return DelegateOf(weak); };
    p.appActive = [] {
        return ui::Application::Shared().applicationState() == ui::Application::State::kActive;
    };
    p.scheduleLocalNotification = [](const std::string& body, const platform::Value& message,
                                     double seconds) {
        ui::LocalNotification n;
        n.fireDate = platform::DateNow() + seconds;
        n.alertBody = body;
        n.userInfo = message;
        ui::Application::Shared().scheduleLocalNotification(n);
    };
    p.banner = [d](const std::string& title, std::function<void()> onTap) {
        if (ZavAppDelegate* delegate = d()) delegate->ShowPushBanner(title, std::move(onTap));
    };
    p.chatPush = [weak](const platform::Dictionary& push, int32_t sessionType) {
        auto s = weak.lock();
        if (s && s->chatPush)
            s->chatPush(push, sessionType);
        else
            platform::SystemLogf("chat push on session type %d: no chat listener",
                                 int(sessionType));
    };
    p.frameReady = [d] { return d() && d()->fci() && !d()->fci()->frameItems.empty(); };
    p.currentPage = [weak]() -> std::shared_ptr<platform::Object> {
        auto s = weak.lock();
        return s && s->currentPage ? s->currentPage() : nullptr;
    };
    p.openDetail = [weak](const std::shared_ptr<platform::Object>& page,
                          const MessageDetail& detail) {
        auto s = weak.lock();
        if (s && s->openMessageDetail)
            s->openMessageDetail(page, detail);
        else
            platform::SystemLogf("message detail page for message %s: no screen",
                                 detail.msgId.c_str());
    };
    p.openNewsTab = [weak](const std::string& tabName) {
        auto s = weak.lock();
        if (s && s->openNewsTab)
            s->openNewsTab(tabName);
        else
            platform::SystemLogf("news tab %s: no screen", tabName.c_str());
    };
    return p;
}

void ShellServices::Attach(ZavAppDelegate* delegate) {
    m_delegate = delegate;
    m_push = std::make_shared<PushMessages>(Context(), Ui(), PushHooks());
    m_photo = std::make_shared<HeadPhoto>(Context(), Ui());
    m_checks = std::make_shared<QuoteChecks>(Context(), Ui());
    LoginFlags flags;
    std::weak_ptr<ShellServices> weak = weak_from_this();
    flags.showAccountCenter = [weak]() -> bool* {
        ZavAppDelegate* d = DelegateOf(weak);
        return d ? &d->m_bShowAccountCenter : nullptr;
    };
    flags.downloadHeadPhoto = [weak]() -> bool* {
        ZavAppDelegate* d = DelegateOf(weak);
        return d ? &d->m_bDownloadHeadPhoto : nullptr;
    };
    flags.takePendingPush = [weak]() -> std::optional<platform::Value> {
        ZavAppDelegate* d = DelegateOf(weak);
        return d ? d->takePendingPush() : std::nullopt;
    };
    flags.needDoAfterLoginSuccess = [weak]() -> bool* {
        ZavAppDelegate* d = DelegateOf(weak);
        return d ? &d->bNeedDoAfterLoginSuccess : nullptr;
    };
    flags.afterLoginSuccess = [weak] {
        auto s = weak.lock();
        if (s && s->afterLoginSuccess) s->afterLoginSuccess();
    };
    flags.bindEvent = [weak](bool weibo, bool qq, bool wechat) {
        auto s = weak.lock();
        if (s && s->bindEvent) s->bindEvent(weibo, qq, wechat);
    };
    std::weak_ptr<HeadPhoto> photo = m_photo;
    flags.downloadHeadPhoto_ = [photo] {
        if (auto p = photo.lock()) p->downloadHeadPhoto();
    };
    m_login = std::make_shared<AccountLogin>(Context(), Ui(), std::move(flags));
}

void ShellServices::AttachSocial(SocialPlatform& kits, platform::UrlConnection& connection,
                                 SocialConfig config) {
    if (!m_delegate || m_social) return;
    m_social = std::make_unique<SocialHooks>(*m_delegate, kits, connection, std::move(config));
    std::weak_ptr<ShellServices> weak = weak_from_this();
    m_social->frame.alert = [weak](const std::string& title, const std::string& message,
                                   const std::string& button) {
        if (auto s = weak.lock())
            s->Alert(ShownText(title), ShownText(message), {ShownText(button)}, nullptr);
    };
    m_social->frame.openAccountDrawer = [weak] {
        auto s = weak.lock();
        if (s && s->openDrawer) s->openDrawer();
    };
    // The screens' login answers reach the binding unless the frame takes
    // them itself.
    if (!bindEvent)
        bindEvent = [weak](bool weibo, bool qq, bool weChat) {
            auto s = weak.lock();
            if (s && s->m_social) s->m_social->binding().bindEvent(weibo, qq, weChat);
        };
    if (!afterLoginSuccess)
        afterLoginSuccess = [weak] {
            auto s = weak.lock();
            if (s && s->m_social) s->m_social->binding().afterLoginSuccess();
        };
    m_social->login().initTencentSinaData();
}

void ShellServices::Alert(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons,
                          std::function<void(int)> onButton) {
    m_alerts.push_back(std::make_unique<AlertReceiver>(std::move(onButton)));
    std::vector<std::string> others(buttons.size() > 1 ? buttons.begin() + 1 : buttons.end(),
                                    buttons.end());
    auto alert = ui::MakeView<ui::AlertView>(title, message, m_alerts.back().get(),
                                             buttons.empty() ? std::string() : buttons.front(),
                                             std::move(others));
    alert->show();
}

void ShellServices::Block(const std::string& label, const std::string& detail) {
    ui::RootHost* host = m_delegate != nullptr ? m_delegate->host() : nullptr;
    if (host == nullptr || host->rootView() == nullptr) return;
    m_overlay = ui::MakeView<ui::ProgressOverlay>();
    m_overlay->setLabelText(label);
    m_overlay->setDetailsText(detail);
    m_overlay->setMargin(10);
    m_overlay->setYOffset(0);
    m_overlay->setRemoveFromSuperViewOnHide(true);
    m_overlay->ShowInView(*host->rootView());
}

}  // namespace shell
