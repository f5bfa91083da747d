// The page frame's trade hand-over: before a trade page opens it decides
// whether the user must first register or bind a phone, unlock trading or
// log into a trade account, has the host show the matching screen, and
// reacts to that screen's outcome. It also names the trade screen a menu
// code opens. The screens themselves are the host's. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "trade_core_access.h"

namespace shell {

// The screens the hand-over shows.
enum class HandOverScreen {
    kQuickRegister,  // pushed; marked as coming from trading
    kBaseSignIn,     // pushed; marked as registering from trading
    kUnlock,         // pop-up over the mask
    kTradeLogin,     // the trade core's login screen as a pop-up over the mask
};

class TradeHandOverHost {
public:
    virtual ~TradeHandOverHost() = default;
    virtual const TradeCoreAccess* TradeCore() = 0;
    // "VERIFY01" of the "Frame" section of the broker configuration.
    virtual std::string PhoneBindingDemand() = 0;
    // The bound phone number, empty when none.
    virtual std::string BindPhone() = 0;
    // Shows the screen with the frame as its delegate (kTradeLogin with the
    // host type selected); pop-ups go over the mask with animation type 1.
    virtual void Show(HandOverScreen screen, uint32_t hostType) = 0;
    // Hides the mask and dismisses the pop-up with animation type 3.
    virtual void DismissPopup() = 0;
    // The frame's refresh button.
    virtual void Refresh() = 0;
    // Pops the held sign-in and registration screens back to the frame.
    virtual void PopHeldScreens() = 0;
};

class TradeHandOver {
public:
    explicit TradeHandOver(TradeHandOverHost& host) : m_host(host) {}

    // True when the hand-over took over (a screen was shown, or the way to
    // the trade page is closed); false when the caller may open the page.
    bool GotoTradeLogin(uint32_t hostType);

    void OnLoginQuit() { m_host.DismissPopup(); }
    void OnLoginOK(uint32_t hostType);
    void OnLockQuit() { m_host.DismissPopup(); }
    void OnLockOK() { m_host.DismissPopup(); }
    void OnSignInOK() { m_host.PopHeldScreens(); }
    void OnSignInQuit() {}

private:
    TradeHandOverHost& m_host;
};

// A trade screen a menu code opens.
struct TradeScreen {
    enum class Kind { kTransfer, kBuySell };
    Kind kind = Kind::kTransfer;
    std::string title;
    uint32_t hostType = 0;
    std::string code;         // kBuySell: the security code
    int32_t buySellFlag = 0;  // 0 buy, 1 sell
    int32_t stockType = 0;    // 6 for the credit account's collateral orders
    int32_t dyhFlag = 0;      // kTransfer
};

// The screen of a menu code with the name (the item title or the security
// code) and host type; nothing for codes and host types that open none.
std::optional<TradeScreen> TradeScreenForMenu(const std::string& menuCode, const std::string& name,
                                              uint32_t hostType);

}  // namespace shell
