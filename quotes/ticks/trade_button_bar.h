// A bar of five equal trade buttons for the foot of a quote screen: buy,
// sell, cancel an order, query and positions. A tap sends the button's
// index (0 to 4, left to right) to the bar's trade delegate, which decides
// what to open. ZZGGBottomControl is the stock page's variant, with the
// same titles set again after the base creation.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/view.h"

namespace quotes {

class TransactionMoneyBottomView : public ui::View {
public:
    explicit TransactionMoneyBottomView(const ui::Rect& frame);
    std::string className() const override { return "TransactionMoneyBottomView"; }

    // The receiver of TradeIt (button index); nothing happens without one.
    std::function<void(int32_t)> tradeDelegate;

    void OnBuy() { TradeIt(0); }
    void OnSell() { TradeIt(1); }
    void OnCd() { TradeIt(2); }
    void OnQuery() { TradeIt(3); }
    void OnCc() { TradeIt(4); }

    void setBackgroundColors(ui::Color colour) { setBackgroundColor(colour); }
    void SetTitleColors(ui::Color colour);
    void SetTitleSelColors(ui::Color colour);
    // Indexes outside 0 to 4 change nothing; titles pass through the
    // traditional-Chinese display conversion.
    void setBkgroundColor(ui::Color colour, int32_t index);
    void SetTitle(const std::string& title, int32_t index);
    void SetFont(const ui::Font& font);
    void layoutSubviews() override;

    ui::Button& button(int index) const { return *m_buttons[size_t(index)]; }

private:
    void TradeIt(int32_t index) {
        if (tradeDelegate) tradeDelegate(index);
    }
    std::array<std::shared_ptr<ui::Button>, 5> m_buttons;
};

class ZZGGBottomControl : public TransactionMoneyBottomView {
public:
    explicit ZZGGBottomControl(const ui::Rect& frame);
    std::string className() const override { return "ZZGGBottomControl"; }
};

}  // namespace quotes
