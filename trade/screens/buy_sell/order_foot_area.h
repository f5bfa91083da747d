// The lower part of the buy/sell screen: two pages side by side, the
// account's positions and the small intraday chart of the security being
// entered, with two dots under them while a security is set. The pages are
// made anew for every security; the chart is fed once the order data
// manager has learnt the security's market and refreshed on a timer; a
// tapped position goes back to the buy/sell screen, whose form takes it.
#pragma once

#include <memory>
#include <vector>

#include "notify/notification_center.h"
#include "page_dots.h"
#include "position_list_view.h"
#include "runloop/run_loop.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace quotes {
class ZavZstView;
}
namespace shell {
class ZavVCProtocol;
}

namespace trade {

class ZavAStockManager;

class ZavMRMCFootControllerdelegate {
public:
    virtual ~ZavMRMCFootControllerdelegate() = default;
    virtual void bringCodeToMRMC(const platform::Dictionary& position) = 0;
};

class ZavMRMCFootController : public ui::ViewController,
                              ui::ScrollViewDelegate,
                              StockDisplayListViewDelegate {
public:
    ZavMRMCFootController() = default;
    ~ZavMRMCFootController() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void setM_sdkdelegate(core::ZAVCoreSDKDelegate* locator) { m_locator = locator; }
    void setNotification();
    void initData();
    void Manager_footViewGotData();
    void startData();
    void timerUpdate();
    void requestData();
    void passCellData(const platform::Dictionary& record) override;
    void pageMove(PageDots& dots);
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override { resignkeyboard(); }
    void resignkeyboard();
    void cleanScreen();
    void cleandata();

    void setHostType(uint64_t hostType) { m_hostType = hostType; }
    void setManager(std::shared_ptr<ZavAStockManager> manager) { m_manager = std::move(manager); }
    void setZqinfos(platform::Array zqinfos) { m_zqinfos = std::move(zqinfos); }
    void setMuneHeight(double height) { m_muneHeight = height; }
    void setDelegate(ZavMRMCFootControllerdelegate* delegate) { m_delegate = delegate; }
    void setVcdelegate(std::weak_ptr<shell::ZavVCProtocol> router) {
        m_vcdelegate = std::move(router);
    }
    void setB_timerStart(bool on) { m_timerOn = on; }
    // The registry the positions list takes its account from (tests).
    void setRegistry(TradeAccountRegistry* registry) { m_registry = registry; }

    ui::ScrollView* myScrollView() const { return m_scroll.get(); }
    PageDots* page() const { return m_page.get(); }
    StockDisplayListView* positions() const { return m_list.get(); }
    quotes::ZavZstView* chart() const { return m_zstview.get(); }
    bool b_timerStart() const { return m_timerOn; }
    const std::shared_ptr<platform::Timer>& timer() const { return m_timer; }

private:
    void MakeScrollOrChart();
    void RemoveCharts();
    // The list's pages and columns by the account and the security.
    void ChooseListColumns(StockDisplayListView& list) const;

    core::ZAVCoreSDKDelegate* m_locator = nullptr;
    TradeAccountRegistry* m_registry = nullptr;
    std::shared_ptr<ui::ScrollView> m_scroll;
    std::shared_ptr<PageDots> m_page;
    std::shared_ptr<StockDisplayListView> m_list;
    std::shared_ptr<quotes::ZavZstView> m_zstview;
    std::shared_ptr<platform::Timer> m_timer;
    bool m_timerOn = false;
    platform::Array m_zqinfos;
    std::shared_ptr<ZavAStockManager> m_manager;
    uint64_t m_hostType = 0;
    double m_muneHeight = 0;
    std::weak_ptr<shell::ZavVCProtocol> m_vcdelegate;
    ZavMRMCFootControllerdelegate* m_delegate = nullptr;
    platform::Observation m_observation;
};

}  // namespace trade
