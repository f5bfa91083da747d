// The stock page on a navigation stack: it shows the first security of the
// list it is opened with in a stock page view, titled with its name, and
// refreshes the view's quote when it appears and every 5 seconds while it
// is shown. It is registered in the client's table of screens under its
// class-name key (parameter "ShowGG": the securities) and under "GGVIEW"
// (parameter "PARAM0"), the route the search and the quote lists send.
#pragma once

#include <memory>

#include "runloop/run_loop.h"
#include "screen_registry.h"
#include "stock_page_view.h"
#include "ui/view_controller.h"

namespace quotes {

inline constexpr char kStockPageScreenKey[] = "ZavNewGGViewController";
inline constexpr char kStockPageRouteKey[] = "GGVIEW";

class ZavNewGGViewController : public ui::ViewController {
public:
    ZavNewGGViewController(core::ZAVCoreSDKDelegate& locator, platform::Dictionary security);
    ~ZavNewGGViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    EZavGgMainView* page() const { return m_page.get(); }
    bool timerRunning() const { return m_Timer != nullptr; }

private:
    void StopTimer();

    core::ZAVCoreSDKDelegate& m_locator;
    platform::Dictionary m_security;
    std::shared_ptr<EZavGgMainView> m_page;
    std::shared_ptr<platform::Timer> m_Timer;
};

// The page of the first security of the list; nullptr for an empty list.
std::shared_ptr<ZavNewGGViewController> MakeStockPage(core::ZAVCoreSDKDelegate& locator,
                                                      const platform::Value& securities);

void RegisterStockPageScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
