// The trade core's screens in the client's table of screens, and the trade
// core as the page frame sees it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "trade_core_access.h"
#include "ui/image.h"

namespace shell {
class ScreenRegistry;
}
namespace ui {
class ViewController;
}
namespace core {
class ZAVCoreSDKDelegate;
}
class SessionMgrProtocol;

namespace trade {

class TradeAccountRegistry;

// The class-name keys of the screens.
constexpr char kTradeLoginScreenKey[] = "VovUruroLoginControllerV2";
constexpr char kTradeUnlockScreenKey[] = "VovUruroLockController";
// The picker by itself ("title", "items", "type"), as the pictures show it.
constexpr char kLoginPickerKey[] = "ZavJyCoreV2SelectViewController";

// What the frame does once a screen is done with.
struct TradeScreenHooks {
    std::function<void(int32_t hostType)> onLoginOK;
    std::function<void()> onLoginQuit;
    std::function<void()> onLockOK;
    std::function<void()> onLockQuit;
    // Whether the black skin is in force.
    std::function<bool()> darkSkin;
    // Gives a pushed trade screen the back button of the other pushed screens.
    std::function<void(ui::ViewController& screen)> styleBackButton;
    // The login tip (text, telephone number); the trade custom settings'
    // when unset.
    std::function<std::vector<std::string>()> loginTips;
    // An image of the skin (group, name); none when unset.
    std::function<ui::ImagePtr(const std::string& group, const std::string& name)> skinImage;
};

// The registry's accounts and lock for the page frame's trade hand-over.
class TradeCoreView : public shell::TradeCoreAccess {
public:
    explicit TradeCoreView(TradeAccountRegistry& registry) : m_registry(registry) {}
    std::optional<shell::TradeAccount> GetActiveClientInfo(int32_t hostType) const override;
    std::optional<int64_t> GetCurrentQSID() const override;
    bool IsTradeLocked() const override;

private:
    TradeAccountRegistry& m_registry;
};

// Starts the process's trade core once the configuration pack is in place:
// its session manager and lock minutes from the service locator, its files
// read, its one-second tick running. Later calls do nothing.
void StartTradeCore(TradeAccountRegistry& registry, core::ZAVCoreSDKDelegate& locator);
// The page frame's view of the process's trade core.
const shell::TradeCoreAccess* SharedTradeCoreView();

// The login screen's host-type segments as the main frame reads them from
// the layout's trade items (title shown, host type), in layout order.
void SetLoginSegments(TradeAccountRegistry& registry,
                      const std::vector<std::pair<std::string, int>>& segments);

// Registers the login and unlock screens and the picker. The session manager and the
// registry must outlive the table. The login's route parameters:
// "selectHostType" (the registry's host type when absent) and "user" (an
// account to fill in).
void RegisterTradeLoginScreens(shell::ScreenRegistry& screens, SessionMgrProtocol& sessions,
                               TradeAccountRegistry& registry, TradeScreenHooks hooks);

}  // namespace trade
