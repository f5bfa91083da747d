// One row of a ranking list on the market overview: the stock's name with
// its code beneath, its price and its change coloured by direction. A tap
// on a filled row (a touch that did not move) opens the stock's page
// through the delegate; every tap flashes the row in the selection colour
// for half a second. The option layout shows name, price and change in the
// option list's header fonts and colours, without the code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bk_table_delegate.h"
#include "runloop/run_loop.h"
#include "ui/label.h"
#include "ui/view.h"

namespace core {
class ZAVCoreSDKDelegate;
class ColourInfo;
class PositionInfo;
}  // namespace core

namespace quotes {

class ZavGgView : public ui::View {
public:
    // optionLayout: the option list's layout.
    ZavGgView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator, bool optionLayout = false);
    ~ZavGgView() override;
    std::string className() const override { return "ZavGgView"; }

    void SetFrame(const ui::Rect& frame);
    // Fills the row; an empty code empties it. colorflag 1 rise, 2 fall,
    // else unchanged; the price colour flag is accepted and not used.
    void SetGpInfo(const std::string& code, const std::string& name, const std::string& change,
                   const std::string& price, int32_t colorflag, int32_t priceColorflag,
                   int32_t setcode);
    void SetGpInfo2(const std::string& code, const std::string& name, const std::string& change,
                    const std::string& price, int32_t colorflag, int32_t priceColorflag,
                    int32_t setcode);
    void cleanscreen();
    void UpdateScheme();

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

    BkTableDelegate* m_delegate = nullptr;  // not owned
    int32_t setcode() const { return m_nsetcode; }
    bool optionLayout() const { return m_option; }
    bool flashing() const { return backgroundColor() != ui::Color::Clear(); }

    const ui::Label& nameLabel() const { return *m_name; }
    const ui::Label& codeLabel() const { return *m_code; }
    const ui::Label& priceLabel() const { return *m_price; }
    const ui::Label& changeLabel() const { return *m_change; }

private:
    void OnTime();

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::ColourInfo> m_colours;
    std::shared_ptr<core::PositionInfo> m_sizes;
    std::shared_ptr<ui::Label> m_name, m_code, m_price, m_change;
    std::shared_ptr<platform::Timer> m_flash;
    ui::Rect m_rect;
    int32_t m_nsetcode = 0;
    bool m_option = false;
    bool m_moved = false;
};

}  // namespace quotes
