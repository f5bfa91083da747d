// The stock page controller's More menu: a small bubble of rows under the
// navigation bar's right-hand button. It shows "更新数据", which scrolls the
// page back to its first row, and an untitled row; its buy and sell rows
// are built but stay hidden every time it opens, and only close it.
#include "colour_info.h"
#include "page_style.h"
#include "stock_page_controller.h"
#include "ui/button.h"
#include "ui/responder.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"

namespace quotes {

namespace {

constexpr double kMoreRowWidth = 100, kMoreRowHeight = 40, kMoreFontSize = 19;
// The menu shows its first two rows.
constexpr double kMoreShownHeight = 2 * kMoreRowHeight;

}  // namespace

void EZavGgMainViewController::BuildMoreMenu() {
    const auto colours = m_SDKDelegate.GetColorInfo();
    const ui::Color back =
        shell::TableColour(colours.get(), core::ColourProperty::grid_backColor, ui::Color::White());
    const ui::Color ink = shell::TableColour(
        colours.get(), core::ColourProperty::hq_title_TextColor, ui::Color::Black());
    auto menu = ui::MakeView<ui::View>(ui::Rect{0, 0, kMoreRowWidth, 4 * kMoreRowHeight});
    menu->setTag(kMoreMenuTag);
    menu->setBackgroundColor(back);
    struct Row {
        const char* title;
        int tag;
        void (EZavGgMainViewController::*action)();
    };
    const Row rows[] = {
        {"更新数据", 0, &EZavGgMainViewController::Flush},
        {"", kMoreBlankTag, nullptr},
        {"买入委托", kMoreBuyTag, &EZavGgMainViewController::OnBtnBuy},
        {"卖出委托", kMoreSellTag, &EZavGgMainViewController::OnBtnSell},
    };
    double y = 0;
    for (const Row& row : rows) {
        auto button = ui::MakeView<ui::Button>(ui::Rect{0, y, kMoreRowWidth, kMoreRowHeight});
        y += kMoreRowHeight;
        if (row.tag != 0) button->setTag(row.tag);
        button->setTitle(row.title, ui::kControlStateNormal);
        button->setTitleColor(ink, ui::kControlStateNormal);
        button->setTitleFont(shell::zavFontOfSize(kMoreFontSize, false));
        if (row.action) {
            auto action = row.action;
            button->addTarget([this, action](ui::Button&) { (this->*action)(); },
                              ui::kControlEventTouchUpInside);
        }
        menu->addSubview(button);
    }
    m_popTipView = ui::MakeView<PopTipView>(menu);
    m_popTipView->fillColor = back;
    // Closed by a tap outside: nothing more happens.
    m_popTipView->dismissedByUser = [](PopTipView&) {};
}

void EZavGgMainViewController::More(ui::View* sender) {
    if (!m_popTipView) BuildMoreMenu();
    ui::View* menu = m_popTipView->content();
    for (int tag : {kMoreBuyTag, kMoreSellTag})
        if (ui::View* row = menu->viewWithTag(tag)) row->setAlpha(0);
    ui::Rect f = menu->frame();
    f.size.height = kMoreShownHeight;
    menu->setFrame(f);
    // The navigation bar's right-hand button when the bar shows one.
    ui::View* anchor = sender;
    if (ui::NavigationController* nav = Navigation()) {
        ui::NavigationBar& bar = nav->navigationBar();
        ui::View* right = bar.rightCustomView() ? bar.rightCustomView() : bar.rightButton();
        if (right != nullptr && ui::IsReachable(*right)) anchor = right;
    }
    if (anchor == nullptr) anchor = view();
    m_popTipView->presentPointingAtView(*anchor, true);
}

void EZavGgMainViewController::CloseMoreMenu() {
    if (m_popTipView) m_popTipView->dismissAnimated(true);
}

void EZavGgMainViewController::Flush() {
    CloseMoreMenu();
    if (m_ggview) m_ggview->FlushHQ();
}

void EZavGgMainViewController::OnBtnBuy() { CloseMoreMenu(); }
void EZavGgMainViewController::OnBtnSell() { CloseMoreMenu(); }

}  // namespace quotes
