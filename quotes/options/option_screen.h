// The option board's screens. ZavQqViewController hosts one board for one
// underlying and month, refreshes it on a repeating timer of the quote
// refresh setting while it is on screen and registers itself under
// "ZavQqView_<lock index>". It gives the board the underlying's last price
// from the multiple quote of the underlying, asked before each quotes
// request, for the columns that need it. ZavQQTViewController, the screen a route opens
// (class-name key, and the route "TXQQVIEW" with the title in "PARAM0",
// the code in "PARAM1", the market in "PARAM2" and the month in "PARAM3"),
// adds the title and the back button and is the board's page router.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "option_board.h"
#include "runloop/run_loop.h"
#include "screen_registry.h"
#include "ui/view_controller.h"
#include "zav_vc_protocol.h"

namespace quotes {

inline constexpr char kOptionBoardKey[] = "ZavQQTViewController";
inline constexpr char kOptionBoardRoute[] = "TXQQVIEW";

// What the level-2 quote component offers the option screen: the page
// lock index. Found in the registry under "ZavL2HqProtocol" when one is
// registered there.
class OptionLockIndexSource {
public:
    virtual ~OptionLockIndexSource() = default;
    virtual int64_t GetLockIndex() = 0;
};

class ZavQqViewController : public ui::ViewController, public shell::QuoteScreen {
public:
    ZavQqViewController(core::ZAVCoreSDKDelegate& locator, const std::string& code, int32_t setcode,
                        int32_t date);
    ~ZavQqViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void GetQqHy();
    void SetQqInfo(const std::string& code, int32_t setcode, int32_t date);
    void SetQqJyFlag(bool flag);
    void setFrames(const ui::Rect& frame);
    // The router of the controller only, or also of the board.
    void setVcdelegate(ZavQqView::Router router) { vcdelegate = std::move(router); }
    void setVcdelegatex(ZavQqView::Router router);

    ZavQqView* board() const { return m_view.get(); }
    bool timerRunning() const { return m_timer != nullptr; }
    int64_t lockIndex() const { return m_nlockindex; }
    bool m_bFirstAppear = true;
    ZavQqView::Router vcdelegate;
    std::string m_zqdm;

protected:
    core::ZAVCoreSDKDelegate& m_SDKDelegate;

private:
    void StartTimer();
    void StopTimer();
    std::string RegistryKey() const;

    std::shared_ptr<ZavQqView> m_view;
    std::shared_ptr<platform::Timer> m_timer;
    int32_t m_nsetcode = 0;
    int32_t m_ndate = 0;
    int64_t m_nlockindex = 0;
};

class ZavQQTViewController : public ZavQqViewController {
public:
    ZavQQTViewController(core::ZAVCoreSDKDelegate& locator, const std::string& title,
                         const std::string& code, int32_t setcode, int32_t date);
    void viewDidLoad() override;
    // The board's messages end here.
    void OnPushVC(const platform::Dictionary&) {}
    void buttonBack();
};

void RegisterOptionScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
