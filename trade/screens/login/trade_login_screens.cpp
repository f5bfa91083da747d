#include "trade_login_screens.h"

#include "custom_setting.h"
#include "screen_registry.h"
#include "zav_core_sdk_delegate.h"
#include "trade_account_registry.h"
#include "trade_custom_setting.h"
#include "login_picker.h"
#include "trade_login_screen.h"
#include "trade_unlock_screen.h"

namespace trade {

std::optional<shell::TradeAccount> TradeCoreView::GetActiveClientInfo(int32_t hostType) const {
    ClientInfoRef c = m_registry.GetActiveClientInfo(hostType);
    if (!c) return std::nullopt;
    shell::TradeAccount a;
    a.qsid = int64_t(c->qsid);
    a.account = c->inputsave.account;
    a.hostType = c->inputsave.hostType;
    a.accountType = c->inputsave.accoutType;
    a.virtualbranchId = c->inputsave.virtualbranchId;
    return a;
}

std::optional<int64_t> TradeCoreView::GetCurrentQSID() const {
    const JYQSInfo* broker = m_registry.GetCurrentQSInfo();
    if (broker == nullptr) return std::nullopt;
    return int64_t(broker->qsid);
}

bool TradeCoreView::IsTradeLocked() const { return m_registry.IsTradeLocked(); }

void StartTradeCore(TradeAccountRegistry& registry, core::ZAVCoreSDKDelegate& locator) {
    static bool started = false;
    if (started) return;
    started = true;
    ZavJyPlugin::sharedInstance().sdkdelegate = &locator;
    registry.SetSessionMgr(locator.GetSessionMgr());
    core::ZAVCoreSDKDelegate* pLocator = &locator;
    registry.SetLockMinutesSource([pLocator]() -> uint64_t {
        std::shared_ptr<core::CustomSetting> settings = pLocator->GetCustomSetting();
        return settings ? settings->nJYLockTime : 5;
    });
    registry.LoadSettings();
    registry.LoadSCinfo();
    registry.LoadTradeXML();
    registry.LoadHistAccountInfo();
    registry.StartTicking();
}

const shell::TradeCoreAccess* SharedTradeCoreView() {
    static TradeCoreView view(TradeAccountRegistry::Shared());
    return &view;
}

void SetLoginSegments(TradeAccountRegistry& registry,
                      const std::vector<std::pair<std::string, int>>& segments) {
    registry.segTitleArr.clear();
    registry.segHosTypeArr.clear();
    for (const auto& [title, hostType] : segments) {
        registry.segTitleArr.push_back(title);
        registry.segHosTypeArr.push_back(hostType);
    }
}

void RegisterTradeLoginScreens(shell::ScreenRegistry& screens, SessionMgrProtocol& sessions,
                               TradeAccountRegistry& registry, TradeScreenHooks hooks) {
    screens.Register(
        kTradeLoginScreenKey, [&sessions, &registry, hooks](const shell::ScreenRequest& request) {
            TradeLoginScreen::Hooks h;
            h.onLoginOK = [hooks](int32_t, int32_t hostType) {
                if (hooks.onLoginOK) hooks.onLoginOK(hostType);
            };
            h.onLoginQuit = hooks.onLoginQuit;
            h.styleBackButton = hooks.styleBackButton;
            h.loginTips = hooks.loginTips;
            h.skinImage = hooks.skinImage;
            const platform::Value* host = request.params.Find("selectHostType");
            const uint64_t hostType =
                host != nullptr ? uint64_t(host->IntegerValue()) : registry.jyHostType;
            const bool dark = hooks.darkSkin && hooks.darkSkin();
            auto screen = std::make_shared<TradeLoginScreen>(sessions, registry, h, hostType, dark);
            // A saved account's login comes with its account filled in.
            const std::string user = request.params["user"].StringValue();
            if (!user.empty()) {
                screen->view();
                if (screen->accountField() != nullptr) screen->accountField()->setText(user);
            }
            return screen;
        });
    screens.Register(kTradeUnlockScreenKey, [&registry, hooks](const shell::ScreenRequest&) {
        return std::make_shared<TradeUnlockScreen>(
            registry,
            TradeUnlockScreen::Hooks{hooks.onLockOK, hooks.onLockQuit, hooks.styleBackButton},
            hooks.darkSkin && hooks.darkSkin());
    });
    screens.Register(kLoginPickerKey, [hooks](const shell::ScreenRequest& request) {
        std::vector<std::string> items;
        if (const platform::Value* list = request.params.Find("items"))
            for (const platform::Value& v : list->Elements()) items.push_back(v.StringValue());
        auto picker = std::make_shared<LoginPicker>(
            request.params["title"].StringValue(), std::move(items),
            request.params["type"].UnsignedValue(), hooks.darkSkin && hooks.darkSkin());
        picker->styleBackButton = hooks.styleBackButton;
        return picker;
    });
}

}  // namespace trade
