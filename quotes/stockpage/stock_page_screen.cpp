#include "stock_page_screen.h"

#include "page_share.h"
#include "price_reminder_screen.h"
#include "stock_page_controller.h"
#include "stock_page_view.h"
#include "ui/alert_view.h"
#include "ui/label.h"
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

void AddShareRows(ZavNewGGViewController& page, shell::SocialPlatform& kits) {
    using Share = void (ZavPageShare::*)();
    const std::pair<const char*, Share> rows[] = {
        {"GGMORE_FXDQQ", &ZavPageShare::OnbtnShare2qqClick},
        {"GGMORE_FXDQQKJ", &ZavPageShare::OnbtnShare2qzoneClick},
        {"GGMORE_FXDPYQ", &ZavPageShare::OnbtnShare2FriendsClick},
        {"GGMORE_FXDWX", &ZavPageShare::OnbtnShare2WechartClick},
        {"GGMORE_FXDWB", &ZavPageShare::OnbtnShare2WeiboClick},
    };
    ZavNewGGViewController* self = &page;
    shell::SocialPlatform* shareKits = &kits;
    for (const auto& [id, share] : rows) {
        page.menuActions[id] = [self, shareKits, share = share] {
            ui::Label* name = self->titleName();
            ZavPageShare sharing(
                *self->view(), name ? name->text() : std::string(), *shareKits, {},
                [](const std::string& title, const std::string& message,
                   const std::string& button) {
                    std::make_shared<ui::AlertView>(title, message, nullptr, button)->show();
                });
            (sharing.*share)();
        };
    }
}

void RegisterStockPageScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                              std::function<std::vector<std::string>()> moreItems,
                              shell::SocialPlatform* kits) {
    auto make = [&screens, &locator, moreItems, kits](const platform::Value& list) {
        ZavNewGGViewController::Options options;
        options.screens = &screens;
        if (moreItems) options.moreItems = moreItems();
        std::shared_ptr<ZavNewGGViewController> page = MakeStockPage(locator, list, options);
        if (page) AddReminderRow(*page, screens);
        if (page && kits) AddShareRows(*page, *kits);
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
