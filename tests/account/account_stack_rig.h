// The account screens over the client program's session stack against the
// loopback server program, wired as the program wires them: the frame with
// the account screens registered, the shell's services attached to the
// application delegate, the status-bar notices kept, the quote connection
// noted. End takes them down in the program's order after its loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client_account_screens.h"
#include "client_frame.h"
#include "client_stack.h"
#include "real_stack_rig.h"
#include "shell_services.h"
#include "ui/alert_view.h"
#include "ui/root_host.h"
#include "zav_app_delegate.h"

namespace accountrig {

class AccountStack {
public:
    // The delegate over a stack pointed at the server on 127.0.0.1:port
    // whose data folder is data; Launch starts it.
    AccountStack(ui::RootHost& host, uint16_t port, const std::string& data) : m_host(host) {
        stack = std::make_unique<client::SessionStack>();
        frame = std::make_unique<shell::ClientFrame>();
        shell::ZavAppDelegate::Options o = realstack::StackOptions(stack, port, data);
        o.initTradeCore = [] {
            shell::ControllerCustomSetting settings;
            settings.guideViewCount = 0;
            settings.flush();
        };
        o.gotoMainView = [this] {
            if (!m_registered) {
                client::RegisterAccountScreens(*frame, *delegate->locator());
                m_registered = true;
            }
            delegate->locator()->statusBarNotice = [this](std::string_view text) {
                notices.emplace_back(text);
            };
            frame->Show(m_host, {delegate->locator(), delegate->fci(), delegate->ctrlSetting(),
                                 [] { return int64_t(0); }});
        };
        o.showGuidePages = o.gotoMainView;
        o.closeDrawer = [this] { frame->CloseDrawer(); };
        o.onQuoteConnection = [this](const platform::Value& error) {
            quoteConnected = error.IsNull();
        };
        services = shell::ShellServices::Install(o);
        client::SetAccountServices(services);
        delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        services->Attach(delegate.get());
    }
    ~AccountStack() { End(); }
    AccountStack(const AccountStack&) = delete;
    AccountStack& operator=(const AccountStack&) = delete;

    bool Launch() {
        return delegate->didFinishLaunchingWithOptions(m_host, platform::Dictionary());
    }

    // The program's teardown after its loop: the services, the screens, the
    // delegate, the session stack.
    void End() {
        if (!stack) return;
        while (ui::AlertView* shown = ui::AlertView::Showing())
            shown->dismissWithClickedButtonIndex(0, false);
        client::SetAccountServices({});
        services.reset();
        frame.reset();
        delegate.reset();
        stack.reset();
    }

    std::unique_ptr<client::SessionStack> stack;
    std::unique_ptr<shell::ClientFrame> frame;
    std::shared_ptr<shell::AppDelegate> delegate;
    std::shared_ptr<shell::ShellServices> services;
    std::vector<std::string> notices;
    bool quoteConnected = false;

private:
    ui::RootHost& m_host;
    bool m_registered = false;
};

}  // namespace accountrig
