#include "web_detail_page.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "colour_info.h"
#include "detail_page_chrome.h"
#include "js_frame_bridge.h"
#include "log/system_log.h"
#include "page_address.h"
#include "pack_paths.h"
#include "page_style.h"
#include "ui/navigation_controller.h"
#include "ui/web/web_view.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

bool WebDetailStartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool WebDetailIsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Escapes what may not stand in an address as it is; an escape already
// there is kept, so that an escaped address is not escaped twice.
std::string WebDetailEscape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool keptEscape = c == '%' && i + 2 < text.size() && WebDetailIsHex(text[i + 1]) &&
                                WebDetailIsHex(text[i + 2]);
        const bool unsafe = c <= 0x20 || c >= 0x7F ||
                            std::string_view("\"<>\\^`{|}").find(char(c)) != std::string_view::npos;
        if (unsafe || (c == '%' && !keptEscape)) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

// The web application's folder: the local pages the screen opens and
// those its page then goes to are files of this one folder.
std::string WebDetailFolder() { return core::CachesPath("home/webApp/app"); }

}  // namespace

std::optional<std::string> WebDetailAddress(const std::string& html) {
    if (WebDetailStartsWith(html, "https://") || WebDetailStartsWith(html, "http://"))
        return WebDetailEscape(html);
    // A local page: its path (escapes decoded, so that an escaped ".." is
    // seen) must be a file of the web application.
    std::string rest = html;
    if (WebDetailStartsWith(rest, "file://")) rest = rest.substr(7);
    if (!WebDetailStartsWith(rest, "/")) {
        platform::SystemLogf("web detail: \"%s\" is neither a web nor a local page, not opened",
                             html.c_str());
        return std::nullopt;
    }
    const size_t query = rest.find_first_of("?#");
    const auto path = core::DecodePercentEscapes(rest.substr(0, query));
    const auto file = path ? core::ConfinedFileUnder(*path, WebDetailFolder()) : std::nullopt;
    if (!file) {
        platform::SystemLogf("web detail: \"%s\" is not a page of the web application, not opened",
                             html.c_str());
        return std::nullopt;
    }
    return "file://" + WebDetailEscape(*file) +
           (query == std::string::npos ? "" : WebDetailEscape(rest.substr(query)));
}

EZavWebDetailController::EZavWebDetailController(core::ZAVCoreSDKDelegate& locator)
    : m_SDKDelegate(locator), m_ColourInfo(locator.GetColorInfo()) {}

EZavWebDetailController::~EZavWebDetailController() {
    if (m_webview) m_webview->setDelegate(nullptr);
}

void EZavWebDetailController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Color back = shell::TableColour(
        m_ColourInfo.get(), core::ColourProperty::table_BackColor, ui::Color::White());
    view()->setBackgroundColor(back);
    m_titleLabel = SetDetailNavigation(*this, m_SDKDelegate, m_title, [this] { Back(); });
    m_contentFrame = ScreenFollowingFrame(DetailContentFrame(*view()));
    m_webview = std::make_shared<ui::WebView>(m_contentFrame.Now());
    m_webview->setDelegate(this);
    m_webview->setBackgroundColor(back);
    view()->addSubview(m_webview);
    LoadPage();
}

void EZavWebDetailController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (m_webview) m_webview->setFrame(m_contentFrame.Now());
}

void EZavWebDetailController::SetNavTitle(const std::string& title) {
    m_title = title;
    if (m_titleLabel) {
        m_titleLabel->setText(title);
        FitDetailTitle(*m_titleLabel);
    }
    if (ui::NavigationController* nav = navigationController()) nav->UpdateBar();
}

void EZavWebDetailController::LoadHtml(const std::string& html, const std::string& code,
                                       int64_t setcode) {
    m_html = html;
    m_zqcode = code;
    m_setcode = setcode;
    if (m_webview) LoadPage();
}

void EZavWebDetailController::LoadPage() {
    m_loaded.clear();
    if (m_html.empty()) return;
    const auto address = WebDetailAddress(m_html);
    if (!address) return;
    m_loaded = *address;
    m_webview->loadRequest(m_loaded);
}

void EZavWebDetailController::Back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

bool EZavWebDetailController::shouldStartLoadWithRequest(ui::WebView& webView,
                                                         const std::string& url,
                                                         ui::WebNavigationType) {
    if (!webView.RequestIsForMainFrame()) return true;
    const trade::PageAddressRule rule{WebDetailFolder(), ui::WebView::AllowedHosts()};
    return trade::AdmitTopLevelPage(url, rule, "web detail");
}

}  // namespace quotes
