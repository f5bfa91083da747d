// Registering the message detail pages.
#include "message_detail_screens.h"

#include "screen_registry.h"
#include "zav_message_detail_extend_view_controller.h"

namespace messages {

void RegisterMessageDetailScreens(shell::ScreenRegistry& screens,
                                  shell::ZavServiceLocator& appDelegate,
                                  std::function<std::vector<std::string>()> menuItems) {
    shell::ZavServiceLocator* services = &appDelegate;
    screens.Register(kMessageDetailScreenKey, [services](const shell::ScreenRequest& r) {
        auto page = std::make_shared<ZavMessageDetailViewController>(*services);
        SetMessageDetail(*page, r.params);
        page->setHidesBottomBarWhenPushed(true);
        return std::shared_ptr<ui::ViewController>(page);
    });
    screens.Register(kMessageDetailExtendKey, [services, menuItems](const shell::ScreenRequest& r) {
        auto page = std::make_shared<ZavMessageDetailExtendViewController>(
            *services, menuItems ? menuItems() : std::vector<std::string>{});
        SetMessageDetail(*page, r.params);
        page->setHidesBottomBarWhenPushed(true);
        return std::shared_ptr<ui::ViewController>(page);
    });
}

}  // namespace messages
