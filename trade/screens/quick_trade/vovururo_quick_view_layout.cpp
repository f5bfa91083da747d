// The quick-trade pop-up's parts: built once it shows, and placed again
// across the width it takes when the window is resized while it shows.
#include <algorithm>

#include "popup_support.h"
#include "ui/gesture.h"
#include "ui/text.h"
#include "ui_factory.h"
#include "vovururo_quick_view.h"
#include "vovururo_quick_view_parts.h"

namespace trade {

using namespace quickview;

double VovUruroQuickView::Width() const {
    const double width = bounds().width();
    return width > 0 ? width : quotes::MainScreenSize().width;
}

void VovUruroQuickView::initView() {
    const double W = Width(), m = m_margin, V = m_viewHeight;
    // Built for this width: placed again only when it changes.
    m_placedWidth = W;
    if (subviews().empty()) {
        auto bg = std::make_shared<ui::ImageView>(ui::Rect(0, 0, W, V));
        if (ui::ImagePtr image = Skin("bg_quick"))
            bg->setImage(image->ResizableImage(ui::EdgeInsets{74, 126, 76, 178}));
        bg->setBackgroundColor(shell::SchemeColor("TradeBar", "BackColor"));
        addSubview(bg);
        m_background = bg.get();
        std::weak_ptr<View> weak = weak_from_this();
        Factory::Button({W - 4 * m, 0.5 * m, 4 * m, 3 * m}, kCloseTag, *this, [weak](ui::Button&) {
            if (auto self = std::static_pointer_cast<VovUruroQuickView>(weak.lock()))
                self->quitBtnClick();
        });
    }
    const ui::Rect content(0, 3.5 * m, W, V - 3.5 * m);
    if (viewType == 4) {
        if (m_positions || !m_sdkdelegate) return;
        m_positions = std::make_shared<StockDisplayListView>(content, *m_sdkdelegate);
        m_positions->setRegistry(&m_registry);
        m_positions->setDelegate(this);
        addSubview(m_positions);
        m_positions->setHostType(int32_t(hostType));
        return;
    }
    if (viewType == 3) {
        if (m_web) return;
        if (makeWebContent) m_web = makeWebContent(content, "jyhtml/cd.html", hostType);
        if (m_web) addSubview(m_web);
        return;
    }
    if (!m_ztLable) BuildOrderPanel();
}

double VovUruroQuickView::TextWidth(const std::string& text) const {
    const double half = (Width() - 3 * m_margin) / 2;
    return ui::MeasureText(text, ui::Font::SystemFont(m_itemFont), half / 2).width;
}

void VovUruroQuickView::BuildOrderPanel() {
    const double W = Width(), m = m_margin, f = m_fieldHeight, V = m_viewHeight;
    const double half = (W - 3 * m) / 2;

    m_inputView = std::make_shared<ZavQuickInputView>(ui::Rect(0, 5.5 * m + f, W, V - 6 * m - f));
    m_inputView->magin = 0.5 * m;
    m_inputView->m_sdkdelegate = m_sdkdelegate;
    m_inputView->manager = m_keypadOrder;
    std::weak_ptr<View> weak = weak_from_this();
    m_inputView->sureBtnClick = [weak] {
        if (auto self = std::static_pointer_cast<VovUruroQuickView>(weak.lock()))
            self->sureBtnClick();
    };
    m_inputView->valueDidChange = [weak] {
        if (auto self = std::static_pointer_cast<VovUruroQuickView>(weak.lock()))
            self->valueDidChange();
    };
    m_inputView->closeRequested = [weak] {
        if (auto self = std::static_pointer_cast<VovUruroQuickView>(weak.lock()))
            self->quitBtnClick();
    };
    RefreshKeypadOrder();

    const ui::Font font = ui::Font::SystemFont(m_itemFont);
    const ui::Color sub = shell::SchemeColor("TradeBar", "SubTxtColor");
    const std::string up = QuickF("涨停 0.00"), down = QuickF("跌停 0.00");
    m_ztLable = Factory::Label({m, m + 18, TextWidth(up), 3 * m}, *this, kLimitUpTag, up, font, sub,
                               ui::TextAlignment::kLeft);
    m_dtLable =
        Factory::Label({QuickLimitDownX(half, m, TextWidth(down)), m + 18, TextWidth(down), 3 * m},
                       *this, kLimitDownTag, down, font, sub, ui::TextAlignment::kLeft);
    for (ui::Label* label : {m_ztLable, m_dtLable}) {
        label->setUserInteractionEnabled(true);
        const bool limitUp = label == m_ztLable;
        label->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak, limitUp](auto&) {
                if (auto self = std::static_pointer_cast<VovUruroQuickView>(weak.lock()))
                    self->ZDLabelClick(limitUp);
            }));
    }
    m_ztView = Factory::ImageView(Skin("up_quick"), kUpArrowTag,
                                  {TextWidth(up) + 1.2 * m, 2 * m + 18, 0.75 * m, m}, *this);
    Factory::ImageView(Skin("down_quick"), kDownArrowTag,
                       {half + 0.25 * m, 2 * m + 18, 0.75 * m, m}, *this);
    m_kmLabel = Factory::Label({half + 2 * m, 1.5 * m + 18, half, 2 * m}, *this, kAmountLabelTag,
                               "", font, sub, ui::TextAlignment::kLeft);
    m_kmLabel->setAttributedText(getAttributedString(QuickF("0股"), 3));

    const bool buy = IsBuy();
    m_moneyBtn = Factory::Button({half + 2.5 * m, 1.5 * m + 18, TextWidth("0.00") + m, 2.2 * m},
                                 kMoneyTag, *this, [](ui::Button&) {});
    if (ui::ImagePtr badge = Skin(buy ? "orangecell_quick" : "blue_quick")) {
        ui::ImagePtr tiled = badge->ResizableImage(ui::EdgeInsets{8, 66, 38, 64});
        m_moneyBtn->setBackgroundImage(tiled, ui::kControlStateNormal);
        m_moneyBtn->setBackgroundImage(tiled, ui::kControlStateHighlighted);
    }
    m_moneyBtn->setBackgroundColor(buy ? shell::SchemeColor("Default", "Up")
                                       : ui::Color::FromBytes(63, 119, 185));
    m_moneyBtn->setTitle("0.00", ui::kControlStateNormal);
    m_moneyBtn->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    m_moneyBtn->setTitleFont(font);
    m_moneyBtn->setHidden(true);

    BuildRow(m, true);
    BuildRow(half + 2 * m, false);
    m_amountField->becomeFirstResponder();
}

void VovUruroQuickView::BuildRow(double x, bool price) {
    const double m = m_margin, f = m_fieldHeight, half = (Width() - 3 * m) / 2;
    const bool buy = IsBuy();
    auto row = std::make_shared<ui::ImageView>(ui::Rect(x, 5.5 * m, half, f));
    ui::ImagePtr rowImage = Skin(buy ? "feild_quick" : "bgsell_quick");
    row->setImage(rowImage);
    // Without the skin's row picture the row is a framed box of the skin.
    if (!rowImage) {
        row->setBackgroundColor(shell::SchemeColor("GGFlaTrd", "BackColor"));
        row->setBorderWidth(1);
        row->setBorderColor(QuickBox(buy ? "Buy" : "Sell"));
        row->setCornerRadius(3);
    }
    row->setUserInteractionEnabled(true);
    addSubview(row);
    std::weak_ptr<View> weak = weak_from_this();
    auto step = [weak](int tag) {
        return [weak, tag](ui::Button&) {
            if (auto self = std::static_pointer_cast<VovUruroQuickView>(weak.lock()))
                self->AddCutbuttonClick(tag);
        };
    };
    const int minusTag = price ? kPriceMinusTag : kAmountMinusTag;
    const int plusTag = price ? kPricePlusTag : kAmountPlusTag;
    ui::ImagePtr minusImage = Skin(buy ? "cut_quick" : "downsell_quick");
    ui::ImagePtr plusImage = Skin(buy ? "add_quick" : "addsell_quick");
    ui::Button* minus =
        Factory::ImageButton({0, 0, f, f}, minusImage, nullptr, minusTag, *row, step(minusTag));
    ui::Button* plus =
        Factory::ImageButton({half - f, 0, f, f}, plusImage, nullptr, plusTag, *row, step(plusTag));
    // Without the skin's pictures the steppers still say what they do.
    for (auto [button, image, text] :
         {std::tuple{minus, minusImage, "-"}, std::tuple{plus, plusImage, "+"}}) {
        if (image) continue;
        button->setTitle(text, ui::kControlStateNormal);
        button->setTitleFont(ui::Font::SystemFont(m_textFont * 1.4));
        button->setTitleColor(QuickBox(buy ? "Buy" : "Sell"), ui::kControlStateNormal);
    }
    Factory::FieldStyle style;
    style.font = ui::Font::SystemFont(m_textFont);
    style.colour = shell::SchemeColor("GGFlaTrd", "TxtColor");
    style.alignment = ui::TextAlignment::kCenter;
    style.delegate = this;
    const std::string placeholder =
        QuickF(price ? (buy ? "买入价" : "卖出价") : (buy ? "买入量" : "卖出量"));
    ui::TextField* field =
        Factory::TextField({f, 0, half - 2 * f, f}, *row, price ? kPriceFieldTag : kAmountFieldTag,
                           placeholder, style);
    field->setInputView(m_inputView);
    // A click into the field (or the amount's focus on showing) chooses the
    // price or amount shown whole: what a desk types replaces it rather
    // than going into the middle of it.
    field->setSelectsAllOnFocus(true);
    // Typed at a desk as well as on the keypad, the order's value follows.
    field->onEditingChanged = [weak](ui::TextField&) {
        if (auto self = std::static_pointer_cast<VovUruroQuickView>(weak.lock()))
            self->changeNeedMoney();
    };
    (price ? m_priceField : m_amountField) = field;
}

void VovUruroQuickView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (subviews().empty() || Width() == m_placedWidth) return;
    PlacePanel();
}

void VovUruroQuickView::PlacePanel() {
    // The window resized while the pop-up shows: its parts stand across its
    // new width as they were built (their sizes stay those of the screen
    // class it was made for), the close area in its top right corner.
    const double W = Width(), m = m_margin, f = m_fieldHeight, V = m_viewHeight;
    m_placedWidth = W;
    if (m_background) m_background->setFrame({0, 0, W, V});
    if (ui::View* close = viewWithTag(kCloseTag))
        close->setFrame({W - 4 * m, 0.5 * m, 4 * m, 3 * m});
    const ui::Rect content(0, 3.5 * m, W, V - 3.5 * m);
    if (m_positions) m_positions->setFrame(content);
    if (m_web) m_web->setFrame(content);
    if (!m_ztLable) return;
    const double half = (W - 3 * m) / 2;
    PlaceLimitLabels();
    if (ui::View* down = viewWithTag(kDownArrowTag))
        down->setFrame({half + 0.25 * m, 2 * m + 18, 0.75 * m, m});
    m_kmLabel->setFrame({half + 2 * m, 1.5 * m + 18, half, 2 * m});
    for (ui::TextField* field : {m_priceField, m_amountField}) {
        ui::View* row = field->superview();
        const bool price = field == m_priceField;
        row->setFrame({price ? m : half + 2 * m, 5.5 * m, half, f});
        if (ui::View* minus = row->viewWithTag(price ? kPriceMinusTag : kAmountMinusTag))
            minus->setFrame({0, 0, f, f});
        field->setFrame({f, 0, half - 2 * f, f});
        if (ui::View* plus = row->viewWithTag(price ? kPricePlusTag : kAmountPlusTag))
            plus->setFrame({half - f, 0, f, f});
    }
    if (!m_moneyBtn->isHidden()) changeNeedMoney();
}

}  // namespace trade
