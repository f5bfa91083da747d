#include "trade_plugin_screens.h"

#include "screen_registry.h"
#include "trade_function_screen.h"

namespace trade {

namespace {

template <class Screen>
void RegisterOne(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate* locator,
                 TradeAccountRegistry* registry) {
    screens.Register(Screen::kClassName, [locator, registry](const shell::ScreenRequest& request) {
        auto screen = std::make_shared<Screen>(locator, *registry);
        const platform::Dictionary& p = request.params;
        if (const platform::Value* name = p.Find("gnname")) screen->setGnname(name->StringValue());
        if (const platform::Value* host = p.Find("hostType"))
            screen->setHostType(host->UnsignedValue());
        else
            screen->setHostType(0);
        if (const platform::Value* dict = p.Find("param2"); dict && dict->IsDictionary())
            screen->setPDict(dict->Dict());
        if (const platform::Value* type = p.Find("MMType"))
            screen->setMMType(int32_t(type->IntegerValue()));
        if (const platform::Value* type = p.Find("YzType"))
            screen->setYzType(int32_t(type->IntegerValue()));
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    });
}

}  // namespace

void RegisterTradePluginScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                TradeAccountRegistry& registry) {
    core::ZAVCoreSDKDelegate* l = &locator;
    TradeAccountRegistry* r = &registry;
    RegisterOne<ZavXGMMJYViewController_V2>(screens, l, r);
    RegisterOne<ZavXGMMJYandZJViewController_V2>(screens, l, r);
    RegisterOne<ZavXQHQViewController_V2>(screens, l, r);
    RegisterOne<ZavXJHKViewController_V2>(screens, l, r);
    RegisterOne<ZavMQHKViewController_V2>(screens, l, r);
    RegisterOne<ZavMQHQViewController_V2>(screens, l, r);
    RegisterOne<ZavYHYEViewController_V2>(screens, l, r);
    RegisterOne<ZavYZZZViewController_V2>(screens, l, r);
    RegisterOne<ZavZJDBViewController_V2>(screens, l, r);
    RegisterOne<ZavZJGJViewController_V2>(screens, l, r);
}

}  // namespace trade
