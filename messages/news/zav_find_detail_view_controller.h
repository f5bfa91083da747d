// The find detail page: one web page (usually a page of the web
// application) in the news web view under a title and a back button. The
// page is its web view's router: a security the page shows opens the stock
// page, an article the news detail page (with this page as the article's
// router, so that what the article opens lands on the same navigation
// controller); every other request is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "detail_page_chrome.h"
#include "ui/view_controller.h"
#include "value/value.h"
#include "zav_vc_protocol.h"
#include "zav_zx_base_web_view.h"

namespace shell {
class ScreenRegistry;
class ZavServiceLocator;
}  // namespace shell

namespace messages {

class ZavFindDetailViewController : public ui::ViewController, public shell::ZavVCProtocol {
public:
    // The screens' table makes the stock and article pages it opens.
    ZavFindDetailViewController(shell::ZavServiceLocator& appDelegate,
                                NewsWebEnvironment environment, shell::ScreenRegistry* screens,
                                std::string url, int32_t type, double menuTitleHeight);
    ~ZavFindDetailViewController() override;

    void viewDidLoad() override;
    // The content follows a screen resized to another size.
    void viewWillLayoutSubviews() override;
    void back();
    void loadPage();
    void refreshWebView();
    void changeLanguage() {}
    void OnPushVC(const platform::Value& message) override;

    const std::string& url() const { return m_url; }
    int32_t type() const { return m_type; }
    ZavZXBaseWebView* webView() const { return m_webView.get(); }

private:
    void Push(const std::string& key, platform::Dictionary params);

    shell::ZavServiceLocator& m_appDelegate;
    NewsWebEnvironment m_env;
    shell::ScreenRegistry* m_screens;
    std::string m_url;
    int32_t m_type;
    double m_menuHeigtht;
    std::shared_ptr<ZavZXBaseWebView> m_webView;
    quotes::ScreenFollowingFrame m_contentFrame;
};

inline constexpr char kFindDetailScreenKey[] = "ZavFindDetailViewController";

// Registers the page, made from the routers' requests ("url", "pageType",
// "menuTitleHeight", "title").
void RegisterFindDetailScreen(shell::ScreenRegistry& screens, shell::ZavServiceLocator& appDelegate,
                              std::function<NewsWebEnvironment()> environment);

}  // namespace messages
