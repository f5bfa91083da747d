// The web stock-detail page.
#include "ezav_web_gg_detail_controller.h"

#include "colour_info.h"
#include "detail_page_chrome.h"
#include "js_frame_bridge.h"
#include "log/system_log.h"
#include "news_bridge_answers.h"
#include "news_bridge_url.h"
#include "page_style.h"
#include "runloop/run_loop.h"
#include "screen_registry.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "ui/navigation_controller.h"
#include "web_page_policy.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace messages {

struct EZavWebGGDetailController::Sink : platform::Object {
    EZavWebGGDetailController* page = nullptr;
    void Answer(const platform::Value& answer, const platform::Value& function) {
        if (page) page->OnXmlBlockRecive(answer, function);
    }
};

EZavWebGGDetailController::EZavWebGGDetailController(core::ZAVCoreSDKDelegate& locator,
                                                     std::string webAppFolder)
    : m_locator(locator), m_root(std::move(webAppFolder)), m_sink(std::make_shared<Sink>()) {
    m_sink->page = this;
}

EZavWebGGDetailController::~EZavWebGGDetailController() {
    m_sink->page = nullptr;
    if (m_webview) m_webview->setDelegate(nullptr);
    platform::RunLoop::Main().CancelDelayed(this);
}

void EZavWebGGDetailController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const std::shared_ptr<core::ColourInfo> colours = m_locator.GetColorInfo();
    const ui::Color back = shell::TableColour(colours.get(), core::ColourProperty::table_BackColor,
                                              ui::Color::White());
    view()->setBackgroundColor(back);
    m_titleLabel = quotes::SetDetailNavigation(
        *this, m_locator, core::ZavUtil::F(m_title).value_or(m_title), [this] { Back(); });
    m_contentFrame = quotes::ScreenFollowingFrame(quotes::DetailContentFrame(*view()));
    m_webview = std::make_shared<ui::WebView>(m_contentFrame.Now());
    m_webview->setDelegate(this);
    m_webview->setBackgroundColor(back);
    view()->addSubview(m_webview);
    LoadPage();
}

void EZavWebGGDetailController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (m_webview) m_webview->setFrame(m_contentFrame.Now());
}

void EZavWebGGDetailController::SetNavTitle(const std::string& title) {
    m_title = title;
    setTitle(title);
    if (m_titleLabel) {
        m_titleLabel->setText(title);
        quotes::FitDetailTitle(*m_titleLabel);
    }
}

void EZavWebGGDetailController::LoadHtml(const std::string& html, const std::string& code,
                                         int64_t setcode) {
    m_html = html;
    m_zqcode = code;
    m_setcode = setcode;
    if (m_webview) LoadPage();
}

void EZavWebGGDetailController::LoadPage() {
    if (m_html.empty()) return;
    std::string address = EscapeNewsPageUrl(m_html, 0);
    if (address.front() == '/') address = "file://" + address;
    m_webview->loadRequest(address);
}

void EZavWebGGDetailController::Back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

bool EZavWebGGDetailController::shouldStartLoadWithRequest(ui::WebView& webView,
                                                           const std::string& url,
                                                           ui::WebNavigationType) {
    const trade::PageAddressRule rule{m_root, ui::WebView::AllowedHosts()};
    if (!url.starts_with("js-frame")) {
        platform::SystemLog("Other request");
        // The page goes only where the pages' address rule lets it; its
        // frames are kept by the web view's own policy.
        return !webView.RequestIsForMainFrame() || trade::AdmitTopLevelPage(url, rule, "web stock");
    }
    const std::vector<std::string> parts = [&url] {
        std::vector<std::string> out;
        size_t from = 0;
        for (;;) {
            const size_t at = url.find(";;", from);
            out.push_back(
                url.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) return out;
            from = at + 2;
        }
    }();
    const size_t colon = parts[0].find("js-frame:");
    if (colon == std::string::npos || parts.size() < 4) return false;
    // Only the web application's own page, as shown now, may ask.
    if (!webView.RequestIsForMainFrame() || !trade::IsFileUrlUnder(webView.url(), m_root)) {
        platform::SystemLogf("web stock page call refused from %s", webView.url().c_str());
        return false;
    }
    const std::string function = parts[0].substr(colon + 9);
    const std::string block = core::DecodePercentEscapes(parts[3]).value_or("");
    platform::RunLoop::Main().PostDelayed(
        1000, [this, function, block] { FetchXmlBlock(function, block); }, this);
    return false;
}

void EZavWebGGDetailController::FetchXmlBlock(const std::string& function,
                                              const std::string& blockName) {
    SessionMgrProtocol* sessions = m_locator.GetSessionMgr();
    if (sessions == nullptr) return;
    auto record = std::make_shared<const SessionCallParam>(
        m_sink, platform::Operation2(&Sink::Answer, "OnXmlBlockRecive:"),
        platform::Value(function));
    sessions->CallRedirectJob(4632, 0, 0, BlockRequestRecord(m_setcode, m_zqcode, blockName), 0,
                              record);
}

void EZavWebGGDetailController::OnXmlBlockRecive(const platform::Value& answer,
                                                 const platform::Value& function) {
    const std::optional<std::string> text = ReadBlockAnswer(answer["KEY_DATA"].Bytes());
    if (!text) return;
    const std::string script = BlockScript(function.StringValue(), *text);
    if (script.empty()) return;
    if (onScript) onScript(script);
    if (m_webview) m_webview->evaluateJavaScript(script);
}

void RegisterWebStockDetailScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                  std::string webAppFolder) {
    core::ZAVCoreSDKDelegate* services = &locator;
    screens.Register(
        kWebStockDetailScreenKey, [services, webAppFolder](const shell::ScreenRequest& r) {
            auto page = std::make_shared<EZavWebGGDetailController>(*services, webAppFolder);
            page->SetNavTitle(r.params["PARAM2"].StringValue());
            page->LoadHtml(r.params["PARAM3"].StringValue(), r.params["PARAM0"].StringValue(),
                           r.params["PARAM1"].IntegerValue());
            return std::shared_ptr<ui::ViewController>(page);
        });
}

}  // namespace messages
