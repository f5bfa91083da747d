#include "zav_find_detail_view_controller.h"

#include <cstdlib>

#include "colour_info.h"
#include "device/device_info.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "zav_service_locator.h"
#include "zav_util.h"
#include "zav_zx_detail_view_controller.h"

namespace messages {

ZavFindDetailViewController::ZavFindDetailViewController(shell::ZavServiceLocator& appDelegate,
                                                         NewsWebEnvironment environment,
                                                         shell::ScreenRegistry* screens,
                                                         std::string url, int32_t type,
                                                         double menuTitleHeight)
    : m_appDelegate(appDelegate),
      m_env(std::move(environment)),
      m_screens(screens),
      m_url(std::move(url)),
      m_type(type),
      m_menuHeigtht(menuTitleHeight) {}

ZavFindDetailViewController::~ZavFindDetailViewController() = default;

void ZavFindDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    shell::navitem::setNewTitle(navigationItem(), shell::DisplayText(title()));
    shell::navitem::setSkinBackButton(navigationItem(), m_appDelegate, [this] { back(); });
    const ui::Rect frame = view()->frame();
    double height = frame.size.height - 44 - m_menuHeigtht;
    if (!hidesBottomBarWhenPushed()) height -= 50;
    if (std::strtod(platform::SystemVersion().c_str(), nullptr) >= 7.0) height -= 20;
    m_contentFrame = quotes::ScreenFollowingFrame(
        ui::Rect(frame.origin.x, 0, frame.size.width, std::max(height, 0.0)));
    m_webView = std::make_shared<ZavZXBaseWebView>(m_contentFrame.Now(), m_appDelegate, m_env,
                                                   m_url, m_type);
    std::shared_ptr<shell::ZavVCProtocol> self(shared_from_this(), this);
    m_webView->setVcdelegate(self);
    view()->addSubview(m_webView);
    m_webView->loadPage();
}

void ZavFindDetailViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (m_webView) m_webView->setFrame(m_contentFrame.Now());
}

void ZavFindDetailViewController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavFindDetailViewController::loadPage() {
    if (!m_webView) return;
    m_webView->changeRefreshBackGround();
    m_webView->loadPage();
}

void ZavFindDetailViewController::refreshWebView() {
    if (m_webView) m_webView->refreshWebView();
}

void ZavFindDetailViewController::Push(const std::string& key, platform::Dictionary params) {
    ui::NavigationController* nav = navigationController();
    if (m_screens == nullptr || nav == nullptr) return;
    shell::ScreenRequest request;
    request.key = key;
    request.params = std::move(params);
    request.vcdelegate = std::shared_ptr<shell::ZavVCProtocol>(shared_from_this(), this);
    std::shared_ptr<ui::ViewController> screen = m_screens->Make(request);
    if (!screen) return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(std::move(screen), true);
}

void ZavFindDetailViewController::OnPushVC(const platform::Value& message) {
    if (!message.IsDictionary()) return;
    const std::string type = message["MSGTYPE"].StringValue();
    if (type == "GGVIEW") {
        const platform::Value& list = message["PARAM0"];
        Push("ZavNewGGViewController",
             {{"ShowGG", list.IsArray() ? list : platform::Value(platform::Array{})}});
    } else if (type == "NetURLDetail") {
        Push(kNewsDetailScreenKey, ArticleRequestParams(message));
    }
}

void RegisterFindDetailScreen(shell::ScreenRegistry& screens, shell::ZavServiceLocator& appDelegate,
                              std::function<NewsWebEnvironment()> environment) {
    shell::ScreenRegistry* table = &screens;
    shell::ZavServiceLocator* services = &appDelegate;
    screens.Register(kFindDetailScreenKey,
                     [table, services, environment](const shell::ScreenRequest& r) {
                         const platform::Dictionary& p = r.params;
                         auto page = std::make_shared<ZavFindDetailViewController>(
                             *services, environment ? environment() : NewsWebEnvironment{}, table,
                             p["url"].StringValue(), int32_t(p["pageType"].IntegerValue()),
                             p["menuTitleHeight"].DoubleValue());
                         page->setTitle(p["title"].StringValue());
                         return std::shared_ptr<ui::ViewController>(page);
                     });
}

}  // namespace messages
