#include "social_hooks.h"

#include "app_icon.h"
#include "log/system_log.h"

namespace shell {

SocialHooks::SocialHooks(ZavAppDelegate& delegate, SocialPlatform& kits,
                         platform::UrlConnection& connection, SocialConfig config)
    : m_delegate(delegate), m_web(connection) {
    m_login = std::make_shared<ZavSocialLogin>(*this, kits, m_web, std::move(config));
    m_binding = std::make_shared<ZavSocialBinding>(*this, *m_login);
}

SocialHooks::~SocialHooks() {
    m_binding->DetachHost();
    m_login->DetachHost();
}

std::shared_ptr<core::ZavUserInfo> SocialHooks::UserInfo() {
    core::ZavCore* core = m_delegate.zavcore();
    return core ? core->zavuserinfo : nullptr;
}

int32_t SocialHooks::SessionType() {
    const ControllerCustomSetting* settings = m_delegate.ctrlSetting();
    return settings ? settings->sessionType : 0;
}

void SocialHooks::bindEvent(bool weibo, bool qq, bool weChat) {
    m_binding->bindEvent(weibo, qq, weChat);
}

void SocialHooks::OnGetTokenResult(const platform::Value& answer, const platform::Value& param) {
    if (frame.onToken)
        frame.onToken(answer, param);
    else
        platform::SystemLogf("social login: sign-on answer with no login screen to take it");
}

void SocialHooks::ShowAlert(const std::string& title, const std::string& message,
                            const std::string& button) {
    if (frame.alert) frame.alert(title, message, button);
}

platform::Data SocialHooks::AppIcon() { return AppIconPng(); }

int64_t SocialHooks::getLoginType() {
    ZavServiceLocator* locator = m_delegate.locator();
    return locator ? locator->getLoginType() : 0;
}

TopPage SocialHooks::TopPageOfSelectedTab() {
    return frame.topPage ? frame.topPage() : TopPage::kNone;
}

bool SocialHooks::TopPageFromTrade() { return frame.topPageFromTrade && frame.topPageFromTrade(); }

void SocialHooks::PopSelectedTabToRoot() {
    if (frame.popSelectedTabToRoot) frame.popSelectedTabToRoot();
}

void SocialHooks::PushBindOption(SocialKind kind) {
    if (frame.pushBindOption) frame.pushBindOption(kind);
}

void SocialHooks::TellTopPage(const std::string& operation) {
    if (frame.tellTopPage) frame.tellTopPage(operation);
}

void SocialHooks::ShowTopNavigationBar() {
    if (frame.showTopNavigationBar) frame.showTopNavigationBar();
}

void SocialHooks::OpenAccountDrawer() {
    if (frame.openAccountDrawer) frame.openAccountDrawer();
}

}  // namespace shell
