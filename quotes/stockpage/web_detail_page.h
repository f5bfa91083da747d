// A web page about a security under a navigation bar with its title and a
// back button, opened from a link followed in one of the stock page's web
// parts. Its address comes from a page, so only pages on the web (which
// the web view then keeps to the client's configured hosts) and the local
// web application's own pages load; any other address is refused. Once
// shown, the page goes only where the pages' address rule lets it (a file
// of home/webApp/app, a page of a configured host).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "detail_page_chrome.h"
#include "ui/label.h"
#include "ui/view_controller.h"
#include "ui/web/web_view.h"

namespace core {
class ColourInfo;
class ZAVCoreSDKDelegate;
}  // namespace core

namespace quotes {

// The address a web detail screen loads for a page address: an http: or
// https: address, or a local page (a path or file: address, a query after
// it) that is a file inside the web application's folder home/webApp/app
// of the caches folder (the folder its page may then go to),
// percent-escaped (spaces, quotes, brackets and every byte outside ASCII;
// an escape already in the address stays as it is). Nothing for any other
// address.
std::optional<std::string> WebDetailAddress(const std::string& html);

class EZavWebDetailController : public ui::ViewController, public ui::WebViewDelegate {
public:
    explicit EZavWebDetailController(core::ZAVCoreSDKDelegate& locator);
    ~EZavWebDetailController() override;

    void viewDidLoad() override;
    // The content follows a screen resized to another size.
    void viewWillLayoutSubviews() override;
    void SetNavTitle(const std::string& title);
    // Keeps the page's address and security; loads the address at once when
    // the web view exists, else when the view loads.
    void LoadHtml(const std::string& html, const std::string& code, int64_t setcode);
    // The back button's action: leaves the screen.
    void Back();
    // Each navigation of the page's top-level frame passes the pages'
    // address rule (a refusal logged); its frames, the web view's policy.
    bool shouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                    ui::WebNavigationType type) override;

    const std::string& navTitle() const { return m_title; }
    const std::string& html() const { return m_html; }
    const std::string& zqcode() const { return m_zqcode; }
    int64_t setcode() const { return m_setcode; }
    // The address last handed to the web view ("" before, or when refused).
    const std::string& loadedAddress() const { return m_loaded; }
    ui::WebView* webView() const { return m_webview.get(); }
    ui::Label* titleLabel() const { return m_titleLabel.get(); }

private:
    void LoadPage();

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<const core::ColourInfo> m_ColourInfo;
    std::string m_title;
    std::string m_html;
    std::string m_zqcode;
    int64_t m_setcode = 0;
    std::string m_loaded;
    std::shared_ptr<ui::WebView> m_webview;
    ScreenFollowingFrame m_contentFrame;
    std::shared_ptr<ui::Label> m_titleLabel;
};

}  // namespace quotes
