#include "client_hooks.h"

#include "log/system_log.h"
#include "stock_page_shell.h"
#include "ui/local_notifications.h"
#include "ui/navigation_controller.h"
#include "ui/url_opener.h"
#include "ui/window.h"

namespace client {
namespace {

// A page as the services pass it around: held weakly, so that a detail
// answer that comes after the page has gone opens nothing.
class PageRef : public platform::Object {
public:
    explicit PageRef(std::weak_ptr<ui::ViewController> page) : m_page(std::move(page)) {}
    std::shared_ptr<ui::ViewController> page() const { return m_page.lock(); }

private:
    std::weak_ptr<ui::ViewController> m_page;
};

platform::Dictionary DetailParams(const shell::MessageDetail& detail) {
    platform::Array images;
    for (const std::string& url : detail.imageURLs) images.emplace_back(url);
    return {{"messageID", detail.msgId},    {"title", detail.title},
            {"abstract", detail.abstract},  {"time", detail.time},
            {"date_and_sign", detail.date}, {"content", detail.body},
            {"imageURL", std::move(images)}};
}

}  // namespace

void HookServicesToFrame(shell::ShellServices& services, shell::ClientFrame& frame) {
    services.openURL = [](const std::string& url) { ui::OpenURL(url); };
    shell::ClientFrame* client = &frame;
    // The page the user is on: the top page of the selected tab.
    services.currentPage = [client]() -> std::shared_ptr<platform::Object> {
        shell::MainFrame* main = client->frame();
        std::shared_ptr<ui::NavigationController> nav =
            main ? main->GetCurTabController() : nullptr;
        ui::ViewController* top = nav ? nav->topViewController() : nullptr;
        if (top == nullptr) return nullptr;
        return std::make_shared<PageRef>(top->weak_from_this());
    };
    services.openMessageDetail = [client](const std::shared_ptr<platform::Object>& ref,
                                          const shell::MessageDetail& detail) {
        auto* holder = dynamic_cast<PageRef*>(ref.get());
        std::shared_ptr<ui::ViewController> page = holder ? holder->page() : nullptr;
        ui::NavigationController* nav = page ? page->navigationController() : nullptr;
        if (nav == nullptr) return;
        shell::ScreenRequest request;
        request.key = kMessageDetailKey;
        request.params = DetailParams(detail);
        std::shared_ptr<ui::ViewController> screen = client->screens().Make(request);
        if (!screen) return;
        if (auto* stockPage = dynamic_cast<quotes::ZavNewGGViewController*>(page.get()))
            stockPage->closeOrientation();
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(std::move(screen), true);
    };
}

void HookLifeCycleToWindow(ui::Window& window) {
    window.setVisibilityHandler([](bool shown) {
        platform::SystemLogf("window %s: the application goes to the %s",
                             shown ? "shown" : "minimised or hidden",
                             shown ? "foreground" : "background");
        ui::Application& application = ui::Application::Shared();
        if (shown)
            application.BecomeActive();
        else
            application.EnterBackground();
    });
}

}  // namespace client
