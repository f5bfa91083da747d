// The stock page's trade panel: one security traded on the classic trade
// layer in one screen. A segment bar switches between its five views: the
// buy and the sell one-view order forms, and the classic trade pages of the
// orders to cancel, today's fills and the positions. The forms get the
// security's code when it is set; a page loads when its view is shown.
//
// Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "ui/segmented_control.h"
#include "ui/view_controller.h"

class SessionMgrProtocol;

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
}

namespace trade {

class ClassicTradeWebView;
class EGetData;
class ZavMRMCView;

inline constexpr char kGGTradeScreenKey[] = "ZavGGTradeController";

class ZavGGTradeController : public ui::ViewController {
public:
    // The views of the panel, in the bar's order.
    enum Page { kBuy = 0, kSell, kCancel, kFills, kPositions };

    ZavGGTradeController(core::ZAVCoreSDKDelegate* locator, std::shared_ptr<EGetData> data,
                         SessionMgrProtocol* bridge);
    ~ZavGGTradeController() override;

    void viewDidLoad() override;
    // "code" or "code:market": both forms take it.
    void SetGpInfo(const std::string& text);
    // Shows one of the five views.
    void SelectPage(int page);

    int page() const { return m_page; }
    ZavMRMCView* form(int viewType) const { return m_forms[viewType == 2 ? 1 : 0].get(); }
    ClassicTradeWebView* web() const { return m_web.get(); }
    const std::string& loadedPage() const { return m_loaded; }
    ui::SegmentedControl* bar() const { return m_bar.get(); }

private:
    void Layout();

    core::ZAVCoreSDKDelegate* m_locator;
    std::shared_ptr<EGetData> m_data;
    SessionMgrProtocol* m_bridge;
    std::string m_code;
    int m_page = kBuy;
    std::string m_loaded;
    std::shared_ptr<ui::SegmentedControl> m_bar;
    std::array<std::shared_ptr<ZavMRMCView>, 2> m_forms;
    std::shared_ptr<ClassicTradeWebView> m_web;
};

// Registers the panel: route parameters "code" ("code" or "code:market")
// and "page" (0 to 4). The classic trade data object comes from `data`.
void RegisterGGTradeScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                           SessionMgrProtocol* bridge,
                           std::function<std::shared_ptr<EGetData>()> data);

}  // namespace trade
