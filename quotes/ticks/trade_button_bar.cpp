#include "trade_button_bar.h"

#include "zav_util.h"

namespace quotes {

namespace {

const char* const kTradeTitles[] = {"买入", "卖出", "撤单", "查询", "持仓"};

std::string DisplayTitle(const std::string& title) {
    auto converted = core::ZavUtil::F(title);
    return converted ? *converted : title;
}

// The bar's title font: "Effra" where the system has it, else the system
// font of the same size.
ui::Font TradeTitleFont() { return ui::Font::Named("Effra", 18); }

}  // namespace

TransactionMoneyBottomView::TransactionMoneyBottomView(const ui::Rect& frame) : ui::View(frame) {
    for (int i = 0; i < 5; ++i) {
        auto button = ui::MakeView<ui::Button>();
        button->setTitle(DisplayTitle(kTradeTitles[i]), ui::kControlStateNormal);
        button->setTitleFont(TradeTitleFont());
        button->setBackgroundColor(ui::Color::Clear());
        button->setTitleColor(ui::Color::FromRgb(254 / 255.0, 254 / 255.0, 254 / 255.0, 1),
                              ui::kControlStateNormal);
        button->addTarget([this, i](ui::Button&) { TradeIt(i); }, ui::kControlEventTouchUpInside);
        addSubview(button);
        m_buttons[size_t(i)] = std::move(button);
    }
    setBackgroundColor(ui::Color::FromRgb(0, 43 / 255.0, 73 / 255.0, 1));
}

void TransactionMoneyBottomView::SetTitleColors(ui::Color colour) {
    for (auto& b : m_buttons) b->setTitleColor(colour, ui::kControlStateNormal);
}

void TransactionMoneyBottomView::SetTitleSelColors(ui::Color colour) {
    for (auto& b : m_buttons) b->setTitleColor(colour, ui::kControlStateSelected);
}

void TransactionMoneyBottomView::setBkgroundColor(ui::Color colour, int32_t index) {
    if (index < 0 || index > 4) return;
    m_buttons[size_t(index)]->setBackgroundColor(colour);
}

void TransactionMoneyBottomView::SetTitle(const std::string& title, int32_t index) {
    if (index < 0 || index > 4) return;
    m_buttons[size_t(index)]->setTitle(DisplayTitle(title), ui::kControlStateNormal);
}

void TransactionMoneyBottomView::SetFont(const ui::Font& font) {
    for (auto& b : m_buttons) b->setTitleFont(font);
}

void TransactionMoneyBottomView::layoutSubviews() {
    const ui::Rect b = bounds();
    const double slice = b.width() / 5;
    for (int i = 0; i < 4; ++i)
        m_buttons[size_t(i)]->setFrame({b.x() + slice * i, b.y(), slice, b.height()});
    m_buttons[4]->setFrame({b.x() + slice * 4, b.y(), b.width() - slice * 4, b.height()});
}

ZZGGBottomControl::ZZGGBottomControl(const ui::Rect& frame) : TransactionMoneyBottomView(frame) {
    for (int i = 0; i < 5; ++i) SetTitle(kTradeTitles[i], i);
}

}  // namespace quotes
