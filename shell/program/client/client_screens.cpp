#include "client_screens.h"

#include "index_strip_page.h"
#include "overview_page.h"
#include "new_share_calendar_shell.h"
#include "quote_list_shells.h"
#include "self_selected_shell.h"
#include "stock_page_screen.h"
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
    quotes::RegisterQuoteListScreens(screens, locator, present);
    quotes::RegisterSelfSelectedScreen(screens, locator, present);
    quotes::RegisterStockPageScreens(screens, locator);
    quotes::RegisterNewShareCalendar(screens, locator);
    quotes::RegisterOverviewPage(screens, locator);
}

const std::vector<ShotRoute>& ShotRoutes() {
    static const std::vector<ShotRoute> routes = {
        {"03-search", quotes::kSearchScreenKey, {}},
        {"05-find", "ZavFindMainPageViewController", {}},
        {"08-ranking",
         quotes::kRankingListKey,
         {{"title", "沪深涨幅"},
          {"domain", 6},
          {"colSetId", "HSSCROLL"},
          {"sortColumn", 14},
          {"sortOn", true},
          {"sortType", 1}}},
        {"09-combined",
         quotes::kCombinedPageKey,
         {{"title", "组合行情"},
          {"colSetId", "OtherDyna"},
          {"securities",
           platform::Array{
               platform::Dictionary{
                   {"ZQCODE", "600001"}, {"ZQNAME", ""}, {"ZQSETCODE", 1}, {"TARGET", 0}},
               platform::Dictionary{
                   {"ZQCODE", "000001"}, {"ZQNAME", ""}, {"ZQSETCODE", 0}, {"TARGET", 0}},
               platform::Dictionary{
                   {"ZQCODE", "300001"}, {"ZQNAME", ""}, {"ZQSETCODE", 0}, {"TARGET", 0}}}}}},
        {"10-index-strip", quotes::kIndexStripKey, {{"title", "指数"}}},
        {"11-self-selected", quotes::kSelfSelectedKey, {{"title", "自选"}}},
        {"12-self-selected-edit", quotes::kSelfSelectedKey, {{"title", "自选"}, {"edit", true}}},
        {"13-stock-page",
         quotes::kStockPageScreenKey,
         {{"ShowGG", platform::Array{platform::Dictionary{
                         {"ZQCODE", "600001"}, {"ZQNAME", ""}, {"ZQSETCODE", 1}, {"TARGET", 0}}}}}},
        {"20-overview",
         quotes::kOverviewPageKey,
         {{"title", "沪深"},
          {"zones", "hs_zs,hs_lzbk,hs_hgt,hs_sj_xgrl,hs_gg_zfb,hs_gg_dfb,hs_gg_hslb"}}},
        {"20-overview-scrolled",
         quotes::kOverviewPageKey,
         {{"title", "沪深"},
          {"zones", "hs_zs,hs_lzbk,hs_hgt,hs_sj_xgrl,hs_gg_zfb,hs_gg_dfb,hs_gg_hslb"},
          {"scroll", 400}}},
        {"21-new-share-calendar", quotes::kNewShareCalendarKey, {{"init2", 0}}},
    };
    return routes;
}

}  // namespace client
