// A web page about one security, in a plain web view under a title and a
// back button. The page fetches its contents from the quote server by
// loading "js-frame:<function>;;;;;;<block name>": one second later the
// client asks for that information block of the security (quote job 4632)
// and hands the answer's text to the page's function. The page shows only
// what the pages' address rule admits (a file of the web application's
// folder, a page of one of the client's hosts); only a file of the folder
// may ask.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "detail_page_chrome.h"
#include "ui/label.h"
#include "ui/view_controller.h"
#include "ui/web/web_view.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
}

namespace messages {

class EZavWebGGDetailController : public ui::ViewController, public ui::WebViewDelegate {
public:
    // webAppFolder: home/webApp/app of the caches folder.
    EZavWebGGDetailController(core::ZAVCoreSDKDelegate& locator, std::string webAppFolder);
    ~EZavWebGGDetailController() override;

    void SetNavTitle(const std::string& title);
    void LoadHtml(const std::string& html, const std::string& code, int64_t setcode);
    void Back();
    // Sends the request for the page's function and block name.
    void FetchXmlBlock(const std::string& function, const std::string& blockName);
    void OnXmlBlockRecive(const platform::Value& answer, const platform::Value& function);

    const std::string& html() const { return m_html; }
    const std::string& zqcode() const { return m_zqcode; }
    int64_t setcode() const { return m_setcode; }
    ui::WebView* webView() const { return m_webview.get(); }
    // The scripts handed to the page (for tests).
    std::function<void(const std::string&)> onScript;

    void viewDidLoad() override;
    // The content follows a screen resized to another size.
    void viewWillLayoutSubviews() override;
    bool shouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                    ui::WebNavigationType type) override;

private:
    struct Sink;
    void LoadPage();

    core::ZAVCoreSDKDelegate& m_locator;
    std::string m_root;
    std::string m_title;
    std::string m_html;
    std::string m_zqcode;
    int64_t m_setcode = 0;
    std::shared_ptr<ui::WebView> m_webview;
    quotes::ScreenFollowingFrame m_contentFrame;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<Sink> m_sink;
};

inline constexpr char kWebStockDetailScreenKey[] = "EZavWebGGDetailController";

// Registers the page for the stock page's router ("PARAM0" code, "PARAM1"
// market, "PARAM2" title, "PARAM3" address).
void RegisterWebStockDetailScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                  std::string webAppFolder);

}  // namespace messages
