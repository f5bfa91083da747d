// The stock page's strip of trade buttons (buy, sell, cancel, holdings) with
// an optional switch between ordinary and credit trading. A tap turns the
// button into a quick-trade message type, adds the page's security and hands
// it to the page's screen router; in credit mode buying and selling first
// ask, in a drop-down menu, for a collateral or a margin order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "popover_view.h"
#include "ui/button.h"
#include "ui/view.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ZavVCProtocol;
}

namespace trade {

class VovUruroTabbarView : public ui::View {
public:
    static constexpr int kBuyTag = 1234, kSellTag = 1235, kCancelTag = 1236, kHoldTag = 1237;

    // dict: the page's security ("ZQCODE", "ZQNAME", "ZQSETCODE", "TARGET").
    // supportsCredit: the broker's trade display setting that offers the
    // ordinary/credit switch.
    VovUruroTabbarView(core::ZAVCoreSDKDelegate* delegate, platform::Dictionary dict,
                       bool supportsCredit);
    std::string className() const override { return "VovUruroTabbarView"; }
    void layoutSubviews() override;

    // The page's screen router, not owned; none makes taps send nothing.
    void setVcdelegate(shell::ZavVCProtocol* router) { m_vcdelegate = router; }

    uint64_t hostType() const { return m_hostType; }
    double cellHeight() const { return m_cellHeight; }
    double cellFont() const { return m_cellFont; }
    double viewHeight() const { return m_viewHeight; }
    ui::Button* switchButton() const { return m_switch.get(); }
    // The name of the switch's picture ("Switchoff_quick" or "Switchon_quick").
    const std::string& switchImageName() const { return m_switchImage; }
    ui::Button* item(int tag) const;
    quotes::PopoverView* popView() const { return m_popView.get(); }

    void switchBtnClick();
    void itemBtnClick(ui::Button& button);
    void pushVCbyMSGTYPE(const std::string& type);

private:
    void suit();
    void initView(bool supportsCredit);
    void SetSwitchImage(const char* name);
    static void HidePopovers();

    core::ZAVCoreSDKDelegate* m_sdkdelegate;
    platform::Dictionary m_dict;
    shell::ZavVCProtocol* m_vcdelegate = nullptr;
    uint64_t m_hostType = 0;
    double m_cellHeight = 40, m_cellFont = 15, m_viewHeight = 0, m_itemFont = 0;
    std::shared_ptr<ui::Button> m_switch;
    std::string m_switchImage;
    std::shared_ptr<quotes::PopoverView> m_popView;
};

}  // namespace trade
