// The order form's view tree: built once, on the first layout pass or the
// first initData, with the width the form's view has then. Later passes
// change nothing; the form only shows, hides, retitles and refills it.
#include <algorithm>

#include "frame_theme.h"
#include "order_form_text.h"
#include "order_form.h"
#include "ui/gesture.h"
#include "ui_factory.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

namespace order_form_layout_detail {

constexpr const char* kGroup = "TradeComponent";

double SizeOr(const char* name, double fallback) {
    const double size = shell::SetSize(kGroup, name);
    return size > 0 ? size : fallback;
}

ui::Color Bar(const char* name) { return shell::SchemeColor("TradeBar", name); }

// A row background that takes touches: a tap runs the action.
ui::ImageView* Row(ui::View& parent, int tag, const ui::Rect& frame,
                   std::function<void()> tap = {}) {
    ui::ImageView* row =
        Factory::ImageView(nullptr, tag, frame, parent, std::nullopt, std::move(tap));
    row->setUserInteractionEnabled(true);
    return row;
}

// The arrangement's sizes: edge, space, small-line height and row height.
struct RowSizes {
    double E, S, L, H;
};

RowSizes ReadRowSizes() {
    // The small lines are at least one line of their font tall, so their
    // texts show whole.
    return {SizeOr("Edge", 10), SizeOr("Space", 8),
            std::max(SizeOr("LabelSpace", 20), SizeOr("FontSubHeight", 18)),
            SizeOr("ConfirmHeight", 44)};
}

}  // namespace order_form_layout_detail
using namespace order_form_layout_detail;
using orderform::F;

double OrderForm::RowsHeight() {
    const RowSizes r = ReadRowSizes();
    // From the code row's top to the order button's foot.
    return 2 * r.L + 2 * r.S + 5 * r.H;
}

void OrderForm::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    BuildViews();
}

void OrderForm::BuildKeypad(double width) {
    m_keypad = std::make_shared<quotes::ZavKeyBoardView>(
        ui::Rect(0, 176, width * 0.5 * 3 + 30, 216), 0, 0, 0, 0, 1);
    m_keypad->isPureNumKey = false;
    m_keypad->isShowSensitive = true;
    m_keypad->initKeyBoard();
    m_keypad->theDelegate = this;
    m_keypad->setBackgroundColor(ui::Color::FromBytes(183, 183, 183));
    m_keypad->setIsCapitalization(true);
}

void OrderForm::BuildViews() {
    if (m_code != nullptr) return;
    ui::View& root = *view();
    const double W = root.bounds().size.width;
    m_LFONT = SizeOr("FontSub", 12);
    m_CFONT = SizeOr("FontInput", 16);
    m_BFONT = SizeOr("FontConfirm", 18);
    const auto [E, S, L, H] = ReadRowSizes();
    BuildKeypad(W);

    const ui::Font small = ui::Font::Named("Arial", m_LFONT);
    const ui::Font input = ui::Font::SystemFont(m_CFONT);
    const ui::Color subText = Bar("SubTxtColor");

    // Code row.
    m_codeRow = Row(root, kCodeRowTag, ui::Rect(0, 0, W, H), [this] { codeLabelTouch(); });
    m_code = Factory::Label(ui::Rect(E, 0, W / 2, H), *m_codeRow, kCodeTag, F("请输入股票代码"),
                            input, Bar("CodeColor"), ui::TextAlignment::kLeft);
    // The hint is a line of half the row: where the font is wider than the
    // row has room for it is drawn smaller, never wrapped into a second
    // line the row's height cuts.
    m_code->setNumberOfLines(1);
    m_code->setAdjustsFontSizeToFitWidth(true);
    m_code->setMinimumFontSize(m_CFONT * 0.6);
    m_name = Factory::Label(ui::Rect(W / 2, 0, W / 2 - E, H), *m_codeRow, kNameTag, "", input,
                            Bar("NameColor"), ui::TextAlignment::kRight);

    // Price-type button with its indicator; it takes taps from the first
    // capacity refresh on.
    m_priceType = Factory::TitledButton(ui::Rect(0, S + H, W, H), F("限价委托"), input,
                                        Bar("QuotationsColor"), Bar("QuotationsColor"),
                                        kPriceTypeTag, root, [this](ui::Button&) { XjBtnClick(); });
    m_priceTypeIndicator = Factory::Button(ui::Rect(W - H, 0, H, H), kPriceTypeIndicatorTag,
                                           *m_priceType, [this](ui::Button&) { XjBtnClick(); });
    m_priceTypeIndicator->setBackgroundImage(Skin("drag_type2"), ui::kControlStateNormal);
    if (!Skin("drag_type2")) {
        m_priceTypeIndicator->setTitle("\u25BE", ui::kControlStateNormal);
        m_priceTypeIndicator->setTitleColor(Bar("SubTxtColor"), ui::kControlStateNormal);
    }
    m_priceType->setUserInteractionEnabled(false);

    // Price row.
    m_priceRow = Row(root, kPriceRowTag, ui::Rect(0, 2 * S + 2 * H, W, H));
    m_priceMinus =
        Factory::ImageButton(ui::Rect(0, 0, H, H), nullptr, nullptr, kPriceMinusTag, *m_priceRow,
                             [this](ui::Button&) { buttonClick(kPriceMinusTag); });
    m_priceTickDown =
        Factory::Label(ui::Rect(0, 2 * H / 3 - 2, H, H / 3), *m_priceMinus, kPriceTickDownTag,
                       F("0.01"), small, subText, ui::TextAlignment::kCenter);
    m_priceTickDown->setHidden(true);
    Factory::FieldStyle field;
    field.font = input;
    field.colour = Bar("TxtColor");
    field.alignment = ui::TextAlignment::kCenter;
    field.delegate = this;
    m_price = Factory::TextField(ui::Rect(H, 0, W - 2 * H, H), *m_priceRow, kPriceTag, F("买入价"),
                                 field);
    m_price->setKeyboardType(ui::KeyboardType::kDecimalPad);
    m_pricePlus =
        Factory::ImageButton(ui::Rect(W - H, 0, H, H), Skin("add_type2"), nullptr, kPricePlusTag,
                             *m_priceRow, [this](ui::Button&) { buttonClick(kPricePlusTag); });
    m_priceTickUp =
        Factory::Label(ui::Rect(0, 2 * H / 3 - 2, H, H / 3), *m_pricePlus, kPriceTickUpTag,
                       F("0.01"), small, subText, ui::TextAlignment::kCenter);
    m_priceTickUp->setHidden(true);

    // Limit line.
    const double limitY = 2 * S + 3 * H;
    m_change = Factory::Label(ui::Rect(0, limitY, W / 3, L), root, kChangeTag, "", small, subText,
                              ui::TextAlignment::kLeft);
    SetLabel(m_change, m_ZFNum, 0);
    m_limitDown = Factory::Label(ui::Rect(W / 3, limitY, W / 3, L), root, kLimitDownTag, "", small,
                                 subText, ui::TextAlignment::kCenter);
    SetLabel(m_limitDown, m_dieTNum, 1);
    m_limitUp = Factory::Label(ui::Rect(2 * W / 3, limitY, W / 3, L), root, kLimitUpTag, "", small,
                               subText, ui::TextAlignment::kRight);
    SetLabel(m_limitUp, m_zhangTNum, 2);
    for (ui::Label* limit : {m_limitDown, m_limitUp}) {
        limit->setUserInteractionEnabled(true);
        const int tag = limit->tag();
        limit->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([this, tag](ui::GestureRecognizer& r) {
                if (r.state() == ui::GestureRecognizer::State::kEnded) label_Click(tag);
            }));
    }
    m_rate = Factory::Label(ui::Rect(W / 3, limitY, 2 * W / 3, L), root, kRateTag, F("参考汇率"),
                            small, subText, ui::TextAlignment::kRight);
    m_rate->setHidden(true);

    // Quantity row, beneath all other views.
    m_quantityRow = Row(root, kQuantityRowTag, ui::Rect(0, L + 2 * S + 3 * H, W, H));
    root.sendSubviewToBack(m_quantityRow);
    m_quantityMinus = Factory::ImageButton(ui::Rect(0, 0, H, H), Skin("jian_type2"), nullptr,
                                           kQuantityMinusTag, *m_quantityRow,
                                           [this](ui::Button&) { buttonClick(kQuantityMinusTag); });
    m_unitDown = Factory::Label(ui::Rect(0, 2 * H / 3 - 2, H, H / 3), *m_quantityMinus,
                                kUnitDownTag, F("100"), small, subText, ui::TextAlignment::kCenter);
    m_unitDown->setHidden(true);
    m_quantity = Factory::TextField(ui::Rect(H, 0, W - 2 * H, H), *m_quantityRow, kQuantityTag,
                                    F("买入量"), field);
    m_quantity->setInputView(m_keypad);
    m_quantityPlus = Factory::ImageButton(ui::Rect(W - H, 0, H, H), Skin("add_type2"), nullptr,
                                          kQuantityPlusTag, *m_quantityRow,
                                          [this](ui::Button&) { buttonClick(kQuantityPlusTag); });
    m_unitUp = Factory::Label(ui::Rect(0, 2 * H / 3 - 2, H, H / 3), *m_quantityPlus, kUnitUpTag,
                              F("100"), small, subText, ui::TextAlignment::kCenter);
    m_unitUp->setHidden(true);

    // Capacity line.
    const double capacityY = L + 2 * S + 4 * H;
    m_capacity = Factory::Label(ui::Rect(0, capacityY, W / 2, L), root, kCapacityTag, "", small,
                                subText, ui::TextAlignment::kLeft);
    SetLabel(m_capacity, m_KMNum, IsBuy() ? 3 : 5);
    m_funds = Factory::Label(ui::Rect(W / 2, 1.1 * L + 2 * S + 4 * H, W / 2, 0.8 * L), root,
                             kFundsTag, "", small, subText, ui::TextAlignment::kRight);
    SetLabel(m_funds, m_KYNum, 4);

    // Order button and credit-product button.
    const double orderY = 2 * L + 2 * S + 4 * H;
    m_order = Factory::TwoColourButton(
        ui::Rect(0, orderY, W, H), F("买 入"), ui::Font::BoldSystemFont(m_BFONT),
        ui::Color::White(), ui::Color::White(), ui::Color::Clear(), ui::Color::Clear(), kOrderTag,
        root, [this](ui::Button&) { BuyBtnClick(); }, 4);
    m_order->setBackgroundImage(Skin("buy_back_type2"), ui::kControlStateNormal);
    m_order->setBackgroundImage(Skin("buy_back_type2"), ui::kControlStateHighlighted);
    // At a desk Return is the order button, from any field of the form and
    // with the quantity keypad up (whose 确定 closes the keypad alone on a
    // market-price order).
    setDefaultButton(std::static_pointer_cast<ui::Button>(m_order->shared_from_this()));
    const double productWidth = (W - 10) * 0.618;
    m_product = Factory::TitledButton(
        ui::Rect(0, orderY, productWidth, H), F("融资买入"), ui::Font::BoldSystemFont(m_BFONT),
        Bar("TxtColor"), Bar("TxtColor"), kProductTag, root, [this](ui::Button&) { XYBtnClick(); });
    m_product->setBackgroundImage(Skin("JYbg_type2"), ui::kControlStateNormal);
    ui::Button* productIndicator =
        Factory::Button(ui::Rect(productWidth - H, 0, H, H), kProductIndicatorTag, *m_product,
                        [this](ui::Button&) { XYBtnClick(); });
    productIndicator->setBackgroundImage(Skin("drag_type2"), ui::kControlStateNormal);
    if (!Skin("drag_type2")) {
        productIndicator->setTitle("\u25BE", ui::kControlStateNormal);
        productIndicator->setTitleColor(Bar("SubTxtColor"), ui::kControlStateNormal);
    }
    m_product->setHidden(true);

    ApplySideBackgrounds();
}

void OrderForm::ApplySideBackgrounds() {
    const ui::ImagePtr back = Skin(IsBuy() ? "JYbg_type2" : "bgsell_quick");
    m_priceType->setBackgroundImage(back, ui::kControlStateNormal);
    m_codeRow->setImage(back);
    m_priceRow->setImage(back);
    m_quantityRow->setImage(back);
}

ui::ImagePtr OrderForm::Skin(const std::string& name) const {
    if (m_locator != nullptr)
        if (ui::ImagePtr image = m_locator->GetZavSkinImg2("ZavJyPlugin_Resource", name))
            return image;
    // A skin without the trade images: plain fills in the skin's colours,
    // so the rows and the order button still show.
    const ui::Color blue = ui::Color::FromBytes(63, 119, 185);
    if (name == "buy_back_type2")
        return Factory::ImageWithSize(ui::Size(4, 4), shell::SchemeColor("Default", "Up"));
    if (name == "sure_blue") return Factory::ImageWithSize(ui::Size(4, 4), blue);
    if (name == "JYbg_type2" || name == "bgsell_quick") {
        ui::Color fill = name == "JYbg_type2" ? Bar("SubTxtColor") : blue;
        fill.a = 0.08;
        return Factory::ImageWithSize(ui::Size(4, 4), fill);
    }
    return nullptr;
}

void OrderForm::SetStepper(ui::Button* button, const std::string& image, bool plus) {
    ui::ImagePtr picture = Skin(image);
    button->setImage(picture, ui::kControlStateNormal);
    // Without its picture a stepper shows its sign in the side's colour.
    button->setTitle(picture ? "" : (plus ? "+" : "\u2212"), ui::kControlStateNormal);
    button->setTitleColor(
        IsBuy() ? shell::SchemeColor("Default", "Up") : ui::Color::FromBytes(63, 119, 185),
        ui::kControlStateNormal);
    button->setTitleFont(ui::Font::SystemFont(m_CFONT + 6));
}

}  // namespace trade
