// The new-share calendar as a screen of the frame: the calendar page with
// the title "新股日历", whose two header buttons open the subscription page
// and the ballot-result query of the local trade web pages. The frame's
// router takes the user through the trade-login gate before the page opens.
#pragma once

#include <memory>
#include <string>

#include "new_share_calendar_page.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
class ZavVCProtocol;
class FrameConfigInfo;
}  // namespace shell

namespace quotes {

inline constexpr char kNewShareCalendarKey[] = "ZavNewStockViewController";

// The trade web page a calendar message opens: its page (the layout's
// run parameter of the message type's item when it has one) and title;
// false for any other message type.
bool NewShareTradePage(const std::string& msgType, const shell::FrameConfigInfo* layout,
                       std::string& page, std::string& title);

class ZavNewStockViewController : public EZavNewStockViewController, public NewShareCalendarRouter {
public:
    ZavNewStockViewController(core::ZAVCoreSDKDelegate& locator, bool hongKong,
                              std::weak_ptr<shell::ZavVCProtocol> router,
                              const shell::FrameConfigInfo* layout);
    void viewDidLoad() override;
    // "XGRL_XGSG" and "XGRL_ZQCX" become the frame's trade web page
    // message; anything else is ignored.
    void OnPushVC(const platform::Dictionary& message) override;

private:
    std::weak_ptr<shell::ZavVCProtocol> m_router;
    const shell::FrameConfigInfo* m_layout;
};

void RegisterNewShareCalendar(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
