#include "client_quote_screens.h"

#include "full_tick_screen.h"
#include "info_detail_page.h"
#include "new_share_calendar_shell.h"
#include "option_screen.h"
#include "overview_page.h"
#include "quote_list_shells.h"
#include "self_selected_shell.h"
#include "stock_page_screen.h"
#include "stock_search_screen.h"

namespace client {

void RegisterQuoteScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
                          shell::SocialPlatform* shareKits) {
    shell::ScreenRegistry& screens = frame.screens();
    shell::ClientFrame* owner = &frame;
    auto present = [owner](std::shared_ptr<ui::ViewController> page) {
        shell::MainFrame* main = owner->frame();
        if (!main || !page) return;
        if (auto nav = main->GetCurTabController()) nav->pushViewController(std::move(page), true);
    };
    quotes::RegisterSearchScreen(screens, locator, present);
    quotes::RegisterQuoteListScreens(screens, locator, present);
    quotes::RegisterSelfSelectedScreen(screens, locator, present);
    quotes::RegisterStockPageScreens(
        screens, locator,
        [owner] {
            std::vector<std::string> ids;
            shell::MainFrame* main = owner->frame();
            if (main && main->layout())
                for (const auto& item : main->layout()->ggMoreTool)
                    if (item) ids.push_back(item->itemID);
            return ids;
        },
        shareKits);
    quotes::RegisterInfoDetailScreen(screens, locator);
    quotes::RegisterNewShareCalendar(screens, locator);
    quotes::RegisterOverviewPage(screens, locator);
    quotes::RegisterStockPagePanelScreens(screens, locator);
    quotes::RegisterOptionScreens(screens, locator);
}

}  // namespace client
