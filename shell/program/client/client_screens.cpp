#include "client_screens.h"

#include "stock_search_screen.h"

namespace client {

void RegisterScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator) {
    shell::ScreenRegistry& screens = frame.screens();
    // A screen a route makes is pushed on the selected tab's navigation.
    shell::ClientFrame* owner = &frame;
    auto present = [owner](std::shared_ptr<ui::ViewController> page) {
        shell::MainFrame* main = owner->frame();
        if (!main || !page) return;
        if (auto nav = main->GetCurTabController()) nav->pushViewController(std::move(page), true);
    };
    quotes::RegisterSearchScreen(screens, locator, present);
}

const std::vector<ShotRoute>& ShotRoutes() {
    static const std::vector<ShotRoute> routes = {
        {"03-search", quotes::kSearchScreenKey, {}},
        {"05-find", "ZavFindMainPageViewController", {}},
    };
    return routes;
}

}  // namespace client
