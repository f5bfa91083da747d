// The page frames' services as the client runs them: the self-selected
// cloud sync ("ZXG_SYNC": the choice sheet, the alerts and notices over the
// frame) and the trade hand-over (the registration, sign-in, unlock and
// trade login screens made from the table of screens and shown over the
// frame page of the selected tab). The trade core answers through
// TradeCoreAccess; until it is there, an empty TradeCoreState stands for it
// (no trade account logged in, trading not locked), so every trade page
// asks for the trade login first. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client_ui_settings.h"
#include "main_frame.h"
#include "screen_registry.h"
#include "trade_hand_over.h"
#include "zav_service_locator.h"
#include "zxg_cloud_sync.h"
#include "zxg_sync_sheet.h"

namespace shell {

class ZavFrameViewController;

class FrameServiceHost : public ZxgSyncHost, public TradeHandOverHost {
public:
    struct Options {
        // None is held; each must outlive the host.
        ZavServiceLocator* locator = nullptr;
        ControllerCustomSetting* settings = nullptr;
        ScreenRegistry* screens = nullptr;
        std::function<MainFrame*()> frame;
        // The trade core; the empty stand-in when none.
        const TradeCoreAccess* tradeCore = nullptr;
        // The bound phone number of the sign-in screens (none when unset).
        std::function<std::string()> bindPhone;
    };

    explicit FrameServiceHost(Options options);
    ~FrameServiceHost() override;

    // The "ZXG_SYNC" message of the self-selected list page.
    void StartZxgSync() { m_sync->OnZxgSync(); }
    // True when the hand-over took over, false when the trade page may open.
    bool GotoTradeLogin(int hostType) { return m_handOver.GotoTradeLogin(uint32_t(hostType)); }
    TradeHandOver& handOver() { return m_handOver; }
    ZxgCloudSync& sync() { return *m_sync; }
    ZxgSyncSheet& sheet() { return m_sheet; }

    // ZxgSyncHost
    ControllerCustomSetting& Settings() override { return *m_options.settings; }
    int64_t getLoginType() override;
    const TradeCoreAccess* TradeCore() override;
    std::shared_ptr<core::ZavUserInfo> UserInfo() override;
    std::shared_ptr<core::ZAVZXGProtocol> ZxgMgr() override;
    SessionMgrProtocol* SessionMgr() override;
    void ShowSyncSheet() override;
    void ShowAlert(const std::string& title, const std::string& message,
                   const std::string& button) override;
    void ShowStatusBarNotification(const std::string& text) override;
    void SetSyncTime(const std::string& text) override;

    // TradeHandOverHost
    std::string PhoneBindingDemand() override;
    std::string BindPhone() override;
    void Show(HandOverScreen screen, uint32_t hostType) override;
    void DismissPopup() override;
    void Refresh() override;
    void PopHeldScreens() override;

private:
    // The frame page at the root of the selected tab, if it is one.
    ZavFrameViewController* FramePage() const;
    void PresentOverMask(std::shared_ptr<ui::ViewController> screen);

    Options m_options;
    TradeCoreState m_noTradeCore;
    std::shared_ptr<ZxgCloudSync> m_sync;
    ZxgSyncSheet m_sheet;
    TradeHandOver m_handOver;
    // The sign-in and registration screens pushed from the hand-over, each
    // with the screen it was pushed over (the gate it returns to).
    struct HeldScreen {
        std::weak_ptr<ui::ViewController> screen;
        std::weak_ptr<ui::ViewController> gate;
    };
    std::vector<HeldScreen> m_held;
    // The pop-up went over the main frame's own cover (the stock search was
    // up over the frame page), not over the frame page's mask.
    bool m_popupOverFrame = false;
    std::shared_ptr<ui::AlertView> m_alert;
};

}  // namespace shell
