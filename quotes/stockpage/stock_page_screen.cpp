#include "stock_page_screen.h"

#include "price_reminder_screen.h"
#include "stock_page_controller.h"
#include "stock_page_view.h"
#include "ui/navigation_controller.h"

namespace quotes {

std::shared_ptr<ZavNewGGViewController> MakeStockPage(core::ZAVCoreSDKDelegate& locator,
                                                      const platform::Value& securities,
                                                      ZavNewGGViewController::Options options) {
    if (!securities.IsArray()) return nullptr;
    platform::Array list;
    for (const platform::Value& v : securities.Elements())
        if (v.IsDictionary() && !v.Dict()["ZQCODE"].StringValue().empty()) list.push_back(v);
    if (list.empty()) return nullptr;
    auto page = std::make_shared<ZavNewGGViewController>(locator, std::move(options));
    page->ShowGG(list);
    return page;
}

namespace {

// The more-menu's reminder row opens the reminder screen of the security
// shown.
void AddReminderRow(ZavNewGGViewController& page, const shell::ScreenRegistry& screens) {
    ZavNewGGViewController* self = &page;
    page.menuActions["GGMORE_TJTX"] = [self, &screens] {
        EZavGgMainViewController* shown = self->shown();
        EZavGgMainView* view = shown ? shown->GetCurrentView() : nullptr;
        ui::NavigationController* nav = self->navigationController();
        if (view == nullptr || nav == nullptr) return;
        shell::ScreenRequest request;
        request.key = kPriceReminderScreenKey;
        request.params = view->GetSecuAsDict();
        std::shared_ptr<ui::ViewController> screen = screens.Make(request);
        if (!screen) return;
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(std::move(screen), true);
    };
}

}  // namespace

void RegisterStockPageScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                              std::function<std::vector<std::string>()> moreItems) {
    auto make = [&screens, &locator, moreItems](const platform::Value& list) {
        ZavNewGGViewController::Options options;
        options.screens = &screens;
        if (moreItems) options.moreItems = moreItems();
        std::shared_ptr<ZavNewGGViewController> page = MakeStockPage(locator, list, options);
        if (page) AddReminderRow(*page, screens);
        return std::shared_ptr<ui::ViewController>(page);
    };
    screens.Register(kStockPageScreenKey, [make](const shell::ScreenRequest& request) {
        return make(request.params["ShowGG"]);
    });
    screens.Register(kStockPageRouteKey, [make](const shell::ScreenRequest& request) {
        return make(request.params["PARAM0"]);
    });
}

}  // namespace quotes
