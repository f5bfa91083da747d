#include "stock_page_screen.h"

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

void RegisterStockPageScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                              std::function<std::vector<std::string>()> moreItems) {
    auto make = [&screens, &locator, moreItems](const platform::Value& list) {
        ZavNewGGViewController::Options options;
        options.screens = &screens;
        if (moreItems) options.moreItems = moreItems();
        return std::shared_ptr<ui::ViewController>(MakeStockPage(locator, list, options));
    };
    screens.Register(kStockPageScreenKey, [make](const shell::ScreenRequest& request) {
        return make(request.params["ShowGG"]);
    });
    screens.Register(kStockPageRouteKey, [make](const shell::ScreenRequest& request) {
        return make(request.params["PARAM0"]);
    });
}

}  // namespace quotes
