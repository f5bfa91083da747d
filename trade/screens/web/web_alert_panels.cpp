// Showing the pages' alerts and confirmations and waiting for the answer.
#include "web_alert_panels.h"

#include "device/main_screen.h"
#include "frame_theme.h"
#include "log/system_log.h"
#include "ui/web/web_view.h"
#include "web_page_policy.h"
#include "zav_core_sdk_delegate.h"

namespace trade {
namespace {

constexpr int kSlideFromTop = 3;
constexpr int kBound = 24 * 3600 * 1000;  // a page waits for its user

}  // namespace

WebAlertPanels::WebAlertPanels(core::ZAVCoreSDKDelegate& locator, std::string applicationName,
                               Wait wait)
    : m_locator(locator), m_applicationName(std::move(applicationName)), m_wait(std::move(wait)) {
    if (!m_wait) {
        m_wait = [](const std::function<bool()>& done) {
            ui::WebView::ProcessEventsUntil(done, kBound);
        };
    }
}

WebAlertPanels::~WebAlertPanels() {
    if (m_installed) ui::WebView::SetScriptDialogHandler({});
    if (m_panel) m_panel->setModalViewDelegate(nullptr);
}

void WebAlertPanels::Install() {
    m_installed = true;
    ui::WebView::SetScriptDialogHandler(
        [this](ui::WebView&, bool confirm, const std::string& message) {
            return Run(confirm, message);
        });
}

std::string WebAlertPanels::PanelText(std::string_view message) {
    std::string text(message);
    for (const std::string_view lineBreak : {"\r\n", "\\r\\n", "\\n", "\n", "<br>"}) {
        text = ReplaceIgnoringCase(text, lineBreak, "\r");
    }
    // The toolkit's labels break lines at LF.
    for (char& c : text) {
        if (c == '\r') c = '\n';
    }
    return text;
}

void WebAlertPanels::Alert(const std::string& message) { Run(false, message); }

bool WebAlertPanels::Confirm(const std::string& message) { return Run(true, message); }

bool WebAlertPanels::Run(bool confirm, const std::string& message) {
    // One wait at a time: a page of another web view asking meanwhile gets
    // its answer at once (nothing confirmed) instead of a panel that would
    // end the wrong wait.
    if (m_waiting) {
        platform::SystemLogf("web panel refused while another waits: %s", message.c_str());
        return false;
    }
    std::vector<std::string> titles;
    if (confirm) titles.push_back(shell::DisplayText("取消"));
    titles.push_back(shell::DisplayText("确定"));
    const double width = platform::GetMainScreen().width;
    if (m_panel) m_panel->setModalViewDelegate(nullptr);
    m_panel =
        std::make_shared<ModalTextPanel>(0, width - 40, std::move(titles), PanelText(message));
    m_panel->setModalViewDelegate(this);
    m_panel->setTitle(m_applicationName.empty() ? std::string()
                                                : shell::DisplayText(m_applicationName));
    m_panel->tag = confirm ? 2 : 1;

    core::MainToolBarProtocol* toolBar = m_locator.GetMainToolBarProtocol();
    if (toolBar != nullptr) toolBar->ZavPresentPopupViewController(m_panel, kSlideFromTop);
    if (toolBar == nullptr || !m_panel->isViewLoaded()) {
        // Another pop-up is up (or there is no window): the page is
        // answered at once rather than waiting for a panel never shown.
        platform::SystemLogf("web panel not shown: %s", message.c_str());
        return false;
    }
    m_waiting = true;
    if (!m_done) m_wait([this] { return m_done; });
    m_done = false;
    m_waiting = false;
    return confirm ? m_confirmResult : false;
}

void WebAlertPanels::modalViewButtonPressed(ModalTextPanel& panel, ui::Button& button) {
    if (core::MainToolBarProtocol* toolBar = m_locator.GetMainToolBarProtocol()) {
        toolBar->ZavDismissPopupViewControllerWithanimationType(kSlideFromTop);
    }
    if (panel.tag == 2) {
        if (button.tag() == ModalTextPanel::kRightTag) m_confirmResult = true;
        if (button.tag() == ModalTextPanel::kLeftTag) m_confirmResult = false;
    }
    m_done = true;
}

void InstallWebAlertPanels(core::ZAVCoreSDKDelegate& locator, WebAlertPanels::Wait wait) {
    static std::unique_ptr<WebAlertPanels> panels;
    if (panels) return;
    panels = std::make_unique<WebAlertPanels>(locator, "提示", std::move(wait));
    panels->Install();
}

}  // namespace trade
