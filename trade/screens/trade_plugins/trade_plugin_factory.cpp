#include "trade_plugin_factory.h"

namespace trade {

namespace {

// "JY" or "ZJ" when param2 holds that text under "MMType".
std::string PasswordKind(const std::optional<platform::Dictionary>& param2) {
    if (!param2) return {};
    const platform::Value* kind = param2->Find("MMType");
    if (kind == nullptr || !kind->IsString()) return {};
    return kind->StringValue();
}

}  // namespace

std::shared_ptr<ZavTradeFunctionScreen> VovUruroPluginPlus_V2::CreateTradePluginPlusController(
    const std::optional<std::string>& name, std::string_view param,
    core::ZAVCoreSDKDelegate* delegate, uint64_t hostType,
    const std::optional<platform::Dictionary>& param2, TradeAccountRegistry& registry) {
    const std::string caption = name.value_or("");
    std::shared_ptr<ZavTradeFunctionScreen> screen;
    if (param == "TM_XGMM") {
        const std::string kind = PasswordKind(param2);
        if (kind == "JY" || kind == "ZJ") {
            screen = std::make_shared<ZavXGMMJYViewController_V2>(delegate, registry);
            screen->setGnname("修改密码");
            screen->setHostType(hostType);
            screen->setPDict(param2);
            screen->setMMType(kind == "JY" ? 0 : 1);
        } else {
            screen = std::make_shared<ZavXGMMJYandZJViewController_V2>(delegate, registry);
            screen->setGnname("修改密码");
            screen->setHostType(hostType);
            screen->setPDict(param2);
        }
    } else if (param == "TM_XQHQ" || param == "TM_MQHK" || param == "TM_MQHQ") {
        if (param == "TM_XQHQ") {
            screen = std::make_shared<ZavXQHQViewController_V2>(delegate, registry);
            screen->setGnname("现券还券");
        } else if (param == "TM_MQHK") {
            screen = std::make_shared<ZavMQHKViewController_V2>(delegate, registry);
            screen->setGnname("卖券还款");
        } else {
            screen = std::make_shared<ZavMQHQViewController_V2>(delegate, registry);
            screen->setGnname("买券还券");
        }
        if (!caption.empty()) screen->setGnname(caption);
        screen->setHostType(hostType);
        screen->setPDict(param2);
    } else if (param == "TM_XJHK") {
        screen = std::make_shared<ZavXJHKViewController_V2>(delegate, registry);
        screen->setGnname("现金还款");
        if (!caption.empty()) screen->setGnname(caption);
        screen->setPDict(param2);
        screen->setHostType(hostType);
    } else if (param == "TM_YHYE") {
        screen = std::make_shared<ZavYHYEViewController_V2>(delegate, registry);
        screen->setGnname("银行余额");
        screen->setHostType(hostType);
        screen->setYzType(0);
    } else if (param == "TM_YZZZ" || param == "TM_DYHYZZZ") {
        screen = std::make_shared<ZavYZZZViewController_V2>(delegate, registry);
        screen->setGnname(param == "TM_YZZZ" ? "银证转账" : "多银行转账");
        screen->setHostType(hostType);
        screen->setPDict(param2);
        screen->setYzType(param == "TM_YZZZ" ? 0 : 1);
    } else if (param == "TM_DYHYE") {
        screen = std::make_shared<ZavYHYEViewController_V2>(delegate, registry);
        screen->setGnname(caption);
        screen->setHostType(hostType);
        screen->setPDict(param2);
        screen->setYzType(1);
    } else if (param == "TM_ZJDB") {
        screen = std::make_shared<ZavZJDBViewController_V2>(delegate, registry);
        screen->setGnname(caption);
        screen->setHostType(hostType);
    } else if (param == "TM_ZJGJ") {
        screen = std::make_shared<ZavZJGJViewController_V2>(delegate, registry);
        screen->setGnname(caption);
        screen->setHostType(hostType);
    }
    return screen;
}

}  // namespace trade
