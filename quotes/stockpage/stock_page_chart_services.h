// What the stock page's full-screen charts ask of their host: the
// trading-time answers over the locator's table, the Hong Kong real-time
// flag, indicator parameters, and the chart switches, re-requests and
// older bars, which go to the page controller. The host holds the
// controller plainly and is told to forget it when the controller goes.
#pragma once

#include <memory>

#include "ezav_fxt_view.h"
#include "zst_trading_times.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace quotes {

class EZavGgMainViewController;

class StockPageChartHost : public charts::ZstTradingTimesHost, public charts::FxtDelegate {
public:
    StockPageChartHost(EZavGgMainViewController* owner, core::ZAVCoreSDKDelegate& locator);
    void Forget() { m_owner = nullptr; }

    // ---- Both charts ----
    bool IsRealGgHq() override;
    bool IsAppInBackGround() override { return false; }

    // ---- Intraday chart ----
    bool IsGpDetail() override { return false; }
    bool RespondsToDealTheDirection() const override { return true; }
    void dealTheDirection(bool direction) override;
    void switchToFxt() override;
    void switchToFxt2(int32_t periodIndex) override;
    void OnZstDoubleClick() override;
    void Refresh() override;

    // ---- K-line chart ----
    std::shared_ptr<core::Zbxxmx> getZbmxfromZbType(int32_t type) override;
    void changeFXTPara() override;
    void getMoreFXTData() override;
    void switchToHisZst(int32_t date) override;
    void switchToZst() override;
    void switchToZst2() override;
    void OnFxtDoubleClick() override;

private:
    EZavGgMainViewController* m_owner;
    core::ZAVCoreSDKDelegate& m_locator;
};

}  // namespace quotes
