// Opening a pushed message's detail page from its banner.
#include "client_push_detail.h"

#include "client_frame.h"
#include "clock/clock.h"
#include "main_frame.h"
#include "push_messages.h"
#include "runloop/run_loop.h"
#include "shell_services.h"
#include "ui/navigation_controller.h"
#include "ui/web/web_view.h"
#include "zav_message_detail_view_controller.h"

namespace client {
namespace {

messages::ZavMessageDetailViewController* DetailOnTop(shell::ClientFrame& screens) {
    shell::MainFrame* frame = screens.frame();
    std::shared_ptr<ui::NavigationController> nav = frame ? frame->GetCurTabController() : nullptr;
    return nav ? dynamic_cast<messages::ZavMessageDetailViewController*>(nav->topViewController())
               : nullptr;
}

// The main loop and the web engine turn until the time.
void TurnUntil(int64_t until, const std::function<bool()>& done) {
    while (!done() && clib::ClockMonotonicMillis() < until) {
        platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() + 10);
#ifdef CLIENT_WEB_ENGINE
        ui::WebView::ProcessEventsUntil([] { return false; }, 1);
#endif
    }
}

// Time for the page's picture after its text went in.
constexpr int64_t kDrawMillis = 800;

}  // namespace

std::optional<std::string> OpenPushedMessage(shell::ClientFrame& screens,
                                             shell::ShellServices& services, int64_t boundMillis) {
    services.pushes().btnTitleClick();
    auto filled = [&screens] {
        messages::ZavMessageDetailViewController* page = DetailOnTop(screens);
        return page != nullptr && page->didFinishLoad();
    };
    TurnUntil(clib::ClockMonotonicMillis() + boundMillis, filled);
    if (!filled()) return std::nullopt;
    TurnUntil(clib::ClockMonotonicMillis() + kDrawMillis, [] { return false; });
    messages::ZavMessageDetailViewController* page = DetailOnTop(screens);
    return page ? std::optional<std::string>(page->webTitle) : std::nullopt;
}

void ClosePushedMessage(shell::ClientFrame& screens) {
    messages::ZavMessageDetailViewController* page = DetailOnTop(screens);
    if (page == nullptr) return;
    if (ui::NavigationController* nav = page->navigationController())
        nav->popViewControllerAnimated(false);
}

}  // namespace client
