// The client's own panels for the alert() and confirm() of pages in every
// web view: a modal text panel titled with the application's name, with
// "确定" (alert) or "取消" and "确定" (confirm). The page's script waits
// until a button is pressed; a confirmation answers true for "确定".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "modal_text_panel.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class WebAlertPanels : public ModalTextPanelDelegate {
public:
    // Runs the main loop's events until done() holds.
    using Wait = std::function<void(const std::function<bool()>& done)>;

    // The locator (its tool bar presents the panels) is not held and must
    // outlive the panels; an empty application name leaves out the title.
    WebAlertPanels(core::ZAVCoreSDKDelegate& locator, std::string applicationName, Wait wait = {});
    ~WebAlertPanels() override;

    // Makes these the panels of every web view (until destroyed).
    void Install();

    void Alert(const std::string& message);
    bool Confirm(const std::string& message);

    // The message as the panel shows it: CR LF, the escaped "\r\n" and
    // "\n", LF and "<br>" (any letter case) each become a line break.
    static std::string PanelText(std::string_view message);

    // The panel shown last (it stays after it is closed).
    ModalTextPanel* currentPanel() const { return m_panel.get(); }

    void modalViewButtonPressed(ModalTextPanel& panel, ui::Button& button) override;

private:
    bool Run(bool confirm, const std::string& message);

    core::ZAVCoreSDKDelegate& m_locator;
    std::string m_applicationName;
    Wait m_wait;
    std::shared_ptr<ModalTextPanel> m_panel;
    bool m_done = false;
    bool m_waiting = false;
    // Kept from one confirmation to the next until a button sets it.
    bool m_confirmResult = false;
    bool m_installed = false;
};

// Installs the process's one set of panels over the locator (which must
// live as long as the process) for every web view; later calls do nothing.
// The panels are titled "提示", as the trade core's other alerts are.
// wait: how a page's question waits for the user's answer (the engine's
// events only, when empty).
void InstallWebAlertPanels(core::ZAVCoreSDKDelegate& locator, WebAlertPanels::Wait wait = {});

}  // namespace trade
