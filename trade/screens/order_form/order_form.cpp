// The order form's behaviour: the market profile, the manager's notices,
// the label texts, price and quantity entry, the keypad, and the price-type
// and credit-product choosers.
#include "order_form.h"

#include <cstdio>
#include <cstdlib>

#include "frame_theme.h"
#include "order_form_numbers.h"
#include "order_form_text.h"
#include "order_validation.h"
#include "quantity_step.h"
#include "ui/responder.h"
#include "ui_factory.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

namespace order_form_detail {

size_t CodeCharacterCount(const std::string& text) {
    size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Formats a number with a manager's printf format of one double ("%.2f").
std::string Formatted(const std::string& format, double value) {
    int decimals = 2;
    if (format.size() == 4 && format[0] == '%' && format[1] == '.' && format[3] == 'f' &&
        format[2] >= '0' && format[2] <= '9')
        decimals = format[2] - '0';
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

std::string Entry(const std::map<std::string, std::string>& summary, const char* caption) {
    auto it = summary.find(F(caption));
    if (it == summary.end()) it = summary.find(caption);
    return it == summary.end() ? std::string() : it->second;
}

constexpr const char* kFormats[] = {"涨幅 %@", "跌停 %@", "涨停 %@",     "可买 %@", "可用 %@",
                                    "可卖 %@", "可融 %@", "参考汇率 %@", "利息 %@", "全价 %@"};

}  // namespace order_form_detail
using namespace order_form_detail;
using orderform::F;

OrderForm::OrderForm(core::ZAVCoreSDKDelegate* locator) : m_locator(locator) {}

OrderForm::~OrderForm() { cleandata(); }

void OrderForm::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setAutoresizingMask(0);
    // The form lies on the screen's own background: its rows are light
    // tints over it and their titles take the skin's text colours.
    view()->setBackgroundColor(ui::Color::Clear());
}

bool OrderForm::IsAShare() const { return m_manager && m_manager->data.stype_h == 1; }
bool OrderForm::IsHongKong() const { return m_manager && m_manager->data.stype_h == 2; }
bool OrderForm::IsBond() const {
    return m_manager && (m_manager->data.stype_h == 31 || m_manager->data.stype_h == 32);
}
bool OrderForm::IsBuy() const { return !m_manager || m_manager->data.vtype == 1; }

ui::AttributedString OrderForm::getAttributedString(const std::string& value, int index) const {
    const std::string shownValue = value.empty() ? "0" : value;
    std::string format = index >= 0 && index < 10 ? kFormats[index] : "%@";
    const size_t at = format.find("%@");
    const std::string caption = F(format.substr(0, at));
    ui::Color colour = shell::SchemeColor("TradeBar", "NoteTxtColor");
    switch (index) {
        case 0:
            colour =
                shell::SchemeColor("Default", order::LeadingPrice(shownValue) < 0 ? "Down" : "Up");
            break;
        case 1:
        case 8:
            colour = shell::SchemeColor("Default", "Down");
            break;
        case 2:
        case 9:
            colour = shell::SchemeColor("Default", "Up");
            break;
        default:
            break;
    }
    ui::AttributedString text(caption, ui::Font::Named("Arial", m_LFONT),
                              shell::SchemeColor("TradeBar", "SubTxtColor"));
    text.Append(shownValue, ui::Font::Named("Arial", m_LFONT), colour);
    return text;
}

void OrderForm::SetLabel(ui::Label* label, const std::string& value, int index) {
    if (label != nullptr) label->setAttributedText(getAttributedString(value, index));
}

void OrderForm::initData() {
    if (!m_manager) return;
    view();
    BuildViews();
    OrderFormData& d = m_manager->data;
    m_code->setText(CodeCharacterCount(d.code) < 4 ? F("请输入股票代码") : d.code);
    m_name->setText("");
    m_quantity->setText("");
    m_price->setText("");
    m_funds->setText("");
    m_customXY.clear();
    m_limitDown->setUserInteractionEnabled(true);
    m_limitUp->setUserInteractionEnabled(true);
    m_firstPrice = false;
    m_price->setEnabled(true);
    BuildPriceTypeSheet();

    const bool buy = IsBuy();
    SetStepper(m_pricePlus, buy ? "add_type2" : "addsell_quick", true);
    SetStepper(m_quantityPlus, buy ? "add_type2" : "addsell_quick", true);
    SetStepper(m_priceMinus, buy ? "jian_type2" : "downsell_quick", false);
    SetStepper(m_quantityMinus, buy ? "jian_type2" : "downsell_quick", false);
    ApplySideBackgrounds();
    ApplyMarketRow();
    if (IsAShare() && d.hostType != 0 && d.hostType != 1) return;  // market row only
    ApplySideRow();
    if (d.hostType == 1 && (IsAShare() || IsBond())) ApplyCreditAccount();
}

void OrderForm::ApplyMarketRow() {
    const bool hk = IsHongKong();
    if (IsAShare()) {
        if (m_manager->data.hostType == 0) m_GPType = 1;
        if (m_manager->data.hostType == 1) m_GPType = 5;
    } else if (hk) {
        m_GPType = 2;
    }
    m_priceType->setTitle(F(hk ? "增强限价盘" : "限价委托"), ui::kControlStateNormal);
    m_priceType->setTitle(F(hk ? "增强限价盘" : "限价委托"), ui::kControlStateHighlighted);
    m_limitDown->setHidden(hk);
    m_limitUp->setHidden(hk);
    m_rate->setHidden(!hk);
    for (ui::Label* label : {m_priceTickDown, m_priceTickUp, m_unitDown, m_unitUp})
        label->setHidden(!hk);
    if (IsBond()) m_limitDown->setUserInteractionEnabled(false);
    if (hk) {
        const bool buy = IsBuy();
        SetStepper(m_pricePlus, buy ? "GGTup_type2" : "GGTup_type2_Sell", true);
        SetStepper(m_quantityPlus, buy ? "GGTup_type2" : "GGTup_type2_Sell", true);
        SetStepper(m_priceMinus, buy ? "GGTdown_type2" : "GGTdown_type2_Sell", false);
        SetStepper(m_quantityMinus, buy ? "GGTdown_type2" : "GGTdown_type2_Sell", false);
    }
}

void OrderForm::ApplySideRow() {
    const OrderFormData& d = m_manager->data;
    const bool buy = IsBuy();
    std::string title;
    if (IsHongKong()) {
        title = buy ? "港股通买入" : "港股通卖出";
    } else if (IsBond() && d.hostType == 1) {
        title = buy ? (d.xyMRType == 1   ? "融资买入"
                       : d.xyMRType == 2 ? "担保品买入"
                                         : "买入")
                    : (d.xyMRType == 3   ? "融券卖出"
                       : d.xyMRType == 4 ? "担保品卖出"
                                         : "卖出");
    } else {
        title = buy ? (IsAShare() && d.hostType == 0 ? F("买入") : "买入") : "卖出";
    }
    m_order->setHidden(false);
    m_product->setHidden(true);
    m_order->setTitle(title, ui::kControlStateNormal);
    m_order->setTitle(title, ui::kControlStateHighlighted);
    const ui::ImagePtr back = Skin(buy ? "buy_back_type2" : "sure_blue");
    m_order->setBackgroundImage(back, ui::kControlStateNormal);
    m_order->setBackgroundImage(back, ui::kControlStateHighlighted);
    bool funds = buy;
    if (buy && IsAShare() && d.hostType == 1 && d.sttype != 6) funds = m_settings.isShowRZKY;
    m_funds->setHidden(!funds);
    m_quantity->setPlaceholder(F(buy ? "买入量" : "卖出量"));
    m_price->setPlaceholder(F(buy ? "买入价" : "卖出价"));
}

void OrderForm::ApplyCreditAccount() {
    const OrderFormData& d = m_manager->data;
    const double W = view()->bounds().size.width;
    const bool buy = IsBuy();
    m_product->setHidden(false);
    ui::Rect frame = m_order->frame();
    frame.origin.x = (W - 10) * 0.618 + 10;
    frame.size.width = (W - 10) * 0.382;
    m_order->setFrame(frame);
    m_customXY = buy ? std::vector<std::string>{F("融资买入"), F("担保品买入")}
                     : std::vector<std::string>{F("融券卖出"), F("担保品卖出")};
    const std::string product = buy ? F(d.sttype == 6 ? "担保品买入" : "融资买入")
                                    : F(d.sttype == 6 ? "担保品卖出" : "融券卖出");
    m_product->setTitle(product, ui::kControlStateNormal);
    m_product->setTitle(product, ui::kControlStateHighlighted);
    if (m_settings.isHiddenDBPtoRZ) {
        m_product->setHidden(true);
        frame.origin.x = 0;
        frame.size.width = W;
        m_order->setFrame(frame);
        m_order->setTitle(product, ui::kControlStateNormal);
        m_order->setTitle(product, ui::kControlStateHighlighted);
    } else {
        m_order->setTitle(buy ? "买入" : "卖出", ui::kControlStateNormal);
        m_order->setTitle(buy ? "买入" : "卖出", ui::kControlStateHighlighted);
    }
}

void OrderForm::setNotification() {
    if (m_observing) return;
    m_observing = true;
    auto& centre = platform::NotificationCenter::Default();
    centre.AddObserver(this, "Manager_ShuaXin", [this](const auto&) { Manager_ShuaXin(); })
        .Detach();
    centre.AddObserver(this, "Manager_GotData", [this](const auto&) { Manager_GotData(); })
        .Detach();
}

void OrderForm::cleandata() {
    resignkeyboard();
    // Dialogs keep themselves alive while they show or wait: none may call
    // back into a form that is gone.
    if (m_alert) {
        m_alert->delegate = nullptr;
        m_alert->ZavAlertHide();
    }
    m_alert.reset();
    if (m_riskAlert) {
        m_riskAlert->setDelegate(nullptr);
        m_riskAlert->dismissWithClickedButtonIndex(m_riskAlert->cancelButtonIndex(), false);
    }
    m_riskAlert.reset();
    for (const auto& sheet : {m_priceTypeSheet, m_productSheet})
        if (sheet) sheet->setDelegate(nullptr);
    if (m_observing) {
        platform::NotificationCenter::Default().RemoveObserver(this);
        m_observing = false;
    }
}

void OrderForm::Manager_ShuaXin() {
    if (!m_manager || m_code == nullptr) return;
    const OrderFormData& d = m_manager->data;
    // The notice comes from any form's manager: a form whose own security
    // has had no quote yet keeps its lines at "0.00" rather than showing
    // the other side's refresh as empty values.
    const bool quoted = !d.summary.empty();
    if (quoted) {
        m_zhangTNum = Entry(d.summary, "涨停");
        m_dieTNum = Entry(d.summary, "跌停");
    }
    if (!d.name.empty()) m_name->setText(d.name);
    if (!m_firstPrice && !d.presentPrice.empty() && order::LeadingPrice(d.presentPrice) != 0) {
        m_price->setText(d.presentPrice);
        m_firstPrice = true;
    }
    m_order->setUserInteractionEnabled(true);
    if (!quoted) return;
    SetLabel(m_change, Entry(d.summary, "涨幅"), 0);
    if (d.stype_h == 32) {
        SetLabel(m_limitDown, Entry(d.summary, "利息"), 8);
        SetLabel(m_limitUp, Entry(d.summary, "全价"), 9);
    } else {
        SetLabel(m_limitDown, Entry(d.summary, "跌停"), 1);
        SetLabel(m_limitUp, Entry(d.summary, "涨停"), 2);
    }
}

void OrderForm::Manager_GotData() {
    if (!m_manager || m_code == nullptr) return;
    const OrderFormData& d = m_manager->data;
    m_priceType->setUserInteractionEnabled(true);
    m_minMQChangePrice = d.minMQChangePrice;
    m_minMRChangePrice = d.minMRChangePrice;
    m_strMSGS = d.tradingUnit;
    const bool buy = IsBuy();
    if (!IsAShare() && m_GPType == 2) {
        m_unitDown->setText(F(m_strMSGS));
        m_unitUp->setText(F(m_strMSGS));
        if (d.exchangeRateText.empty()) return;
        SetLabel(m_rate, d.exchangeRateText, 7);
        const std::string tick = F(buy ? m_minMRChangePrice : m_minMQChangePrice);
        if (buy) {
            SetLabel(m_funds, d.purchasingPower, 4);
            SetLabel(m_capacity, d.maxQuantity, 3);
        } else {
            SetLabel(m_capacity, d.maxQuantity, 5);
        }
        m_priceTickDown->setText(tick);
        m_priceTickUp->setText(tick);
        return;
    }
    if (!IsBond() && !(IsAShare() && (m_GPType == 1 || m_GPType == 5))) return;
    if (buy) {
        SetLabel(m_funds, d.purchasingPower, 4);
        const bool margin = IsAShare() && m_GPType == 5 && d.sttype == 5;
        SetLabel(m_capacity, d.maxQuantity, margin ? 6 : 3);
    } else {
        SetLabel(m_capacity, d.maxQuantity, 5);
    }
}

float OrderForm::getPrice(float price, bool add) const {
    const double tick = order::LeadingPrice(IsBuy() ? m_minMRChangePrice : m_minMQChangePrice);
    if (add) return price + static_cast<float>(tick);
    const float lower = price - static_cast<float>(tick);
    return lower <= 0 ? 0 : lower;
}

void OrderForm::buttonClick(int tag) {
    if (m_quantity->text().empty()) m_quantity->setText("0");
    resignkeyboard();
    if (!m_manager) return;
    OrderFormData& d = m_manager->data;
    if (tag == kPriceMinusTag || tag == kPricePlusTag) {
        if (IsAShare() && m_priceType->currentTitle() != F("限价委托")) return;
        const float price = getPrice(static_cast<float>(order::LeadingPrice(m_price->text())),
                                     tag == kPricePlusTag);
        m_price->setText(Formatted(d.numDigitsFormat, price));
        m_price->setEnabled(true);
        d.presentPrice = m_price->text();
        sendAgreement();
        return;
    }
    if (tag != kQuantityPlusTag && tag != kQuantityMinusTag) return;
    m_quantity->setText(order::SteppedQuantity(
        m_quantity->text(), m_strMSGS, tag == kQuantityPlusTag, order::StepMaximum(d.maxQuantity)));
}

void OrderForm::setPricetext(double price) {
    resignkeyboard();
    if (!m_manager || m_price->text() == F("市价委托")) return;
    m_price->setText(Formatted(m_manager->data.numDigitsFormat, price));
    Pulse(*m_price);
    m_manager->data.presentPrice = m_price->text();
    sendAgreement();
}

void OrderForm::Pulse(ui::View& view) {
    std::weak_ptr<ui::View> weak = view.shared_from_this();
    ui::View::animate(
        0.2, [&view] { view.setTransform(ui::AffineTransform::Scale(1.4, 1.4)); },
        [weak](bool) {
            // Back to its size after a short hold.
            if (auto v = weak.lock())
                ui::View::animate(0.2, [v] { v->setTransform(ui::AffineTransform::Identity()); });
        });
}

void OrderForm::label_Click(int tag) {
    if (!m_manager || m_manager->data.stype_h == 32) return;
    setPricetext(order::LeadingPrice(tag == kLimitUpTag ? m_zhangTNum : m_dieTNum));
}

void OrderForm::resignkeyboard() {
    if (ui::Responder* first = ui::Responder::Current()) first->resignFirstResponder();
}

void OrderForm::cleanScreen() {
    if (m_code == nullptr) return;
    m_name->setText(" ");
    SetLabel(m_change, "0.00", 0);
    SetLabel(m_limitDown, "0.00", 1);
    SetLabel(m_limitUp, "0.00", 2);
    SetLabel(m_capacity, "0", 3);
}

bool OrderForm::shouldChangeCharactersInRange(ui::TextField& field, size_t location, size_t length,
                                              const std::string& replacement) {
    (void)length;
    if (!m_manager) return true;
    // The candidate: the replacement inserted at the start of the range
    // (ranges count characters).
    const std::string& text = field.text();
    size_t byte = 0;
    for (size_t chars = 0; byte < text.size() && chars < location; ++chars) {
        ++byte;
        while (byte < text.size() && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80)
            ++byte;
    }
    const std::string candidate = text.substr(0, byte) + replacement + text.substr(byte);
    const size_t point = candidate.rfind('.');
    if (point == std::string::npos) return true;
    return candidate.size() - point - 1 <= size_t(std::max(0, m_manager->data.numlimit));
}

void OrderForm::textFieldDidBeginEditing(ui::TextField&) {
    if (m_manager) m_manager->SetTimerStart(false);
}

void OrderForm::textFieldDidEndEditing(ui::TextField& field) {
    if (!m_manager) return;
    if (field.tag() == kPriceTag) {
        m_manager->data.presentPrice = m_price->text();
        sendAgreement();
    }
    m_manager->SetTimerStart(true);
}

std::optional<std::string> OrderForm::getAmountValueby(const std::string& maximum,
                                                       int32_t divisor) {
    if (!m_manager || m_manager->data.tradingUnit.empty()) return std::nullopt;
    const int32_t amount = order::ShareOfMaximum(maximum, m_manager->data.tradingUnit, divisor);
    Pulse(*m_quantity);
    return std::to_string(amount);
}

void OrderForm::SetQuantity(const std::string& text) { m_quantity->setText(text); }

void OrderForm::DidSelectKey(int16_t code, quotes::ZavKeyBoardView&) {
    if (!m_manager) return;
    switch (code) {
        case 0:
            if (order::LeadingQuantity(m_quantity->text()) >= 1 &&
                order::LeadingMillis(m_price->text()) > 0) {
                BuyBtnClick();
            } else {
                resignkeyboard();
            }
            break;
        case 3:
            resignkeyboard();
            break;
        case 11:
            SetQuantity("");
            break;
        case 15:
        case 16:
        case 17:
        case 18:
        case 19: {
            SetQuantity(getAmountValueby(m_manager->data.maxQuantity, code - 14).value_or(""));
            break;
        }
        case 20:
            SetQuantity(m_quantity->text() + "00");
            break;
        default:
            break;
    }
}

void OrderForm::ShowKeyValue(const std::string& text, uint8_t) {
    SetQuantity(text == "999999" || text == "399001" ? text : m_quantity->text() + text);
}

void OrderForm::DeleteWithKeyType(uint8_t) {
    std::string text = m_quantity->text();
    if (text.empty()) return;
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    SetQuantity(text.substr(0, end));
}

void OrderForm::BuildPriceTypeSheet() {
    std::vector<std::string> titles;
    if (m_manager)
        for (const std::string& name : m_manager->data.priceTypeNames) titles.push_back(F(name));
    m_priceTypeSheet =
        std::make_shared<ui::ActionSheet>(F("报价方式"), this, F("取消"), "", titles);
}

void OrderForm::codeLabelTouch() {
    if (m_host.showSearchController) m_host.showSearchController();
}

void OrderForm::XjBtnClick() {
    resignkeyboard();
    BuildPriceTypeSheet();
    m_priceTypeSheet->showInView(*view());
}

void OrderForm::XYBtnClick() {
    resignkeyboard();
    m_productSheet =
        std::make_shared<ui::ActionSheet>(F("信用产品选择"), this, F("取消"), "", m_customXY);
    m_productSheet->showInView(*view());
}

void OrderForm::ApplyPriceType(int i) {
    OrderFormData& d = m_manager->data;
    const int n = int(d.priceTypeNames.size());
    if (i < 0 || i >= n) return;
    m_priceType->setTitle(F(d.priceTypeNames[size_t(i)]), ui::kControlStateNormal);
    m_priceType->setTitle(F(d.priceTypeNames[size_t(i)]), ui::kControlStateHighlighted);
    if (IsHongKong()) {
        if (i == 0) d.priceWT = "3";
        if (i == 1) d.priceWT = "2";
        m_price->setEnabled(true);
        m_manager->ChoicesChanged();
        return;
    }
    if (i == 0) {
        d.priceWT = "0";
        m_price->setText(d.presentPrice);
        m_price->setEnabled(true);
    } else {
        std::string code;
        if (d.exchangeNameCode == 0) {
            if (i <= 5) code = std::to_string(i);
        } else if (i == 1) {
            code = "4";
        } else if (i == 2) {
            code = "6";
        }
        if (code.empty()) return;
        d.priceWT = code;
        m_price->setText(F("市价委托"));
        m_price->setEnabled(false);
    }
    sendAgreement();
}

void OrderForm::ApplyProduct(int i) {
    OrderFormData& d = m_manager->data;
    if (i < 0 || i >= int(m_customXY.size())) return;
    m_product->setTitle(m_customXY[size_t(i)], ui::kControlStateNormal);
    m_product->setTitle(m_customXY[size_t(i)], ui::kControlStateHighlighted);
    d.priceWT = "0";
    if (!m_priceTypeSheet) BuildPriceTypeSheet();
    ApplyPriceType(0);
    m_priceType->setTitle(F("限价委托"), ui::kControlStateNormal);
    m_priceType->setTitle(F("限价委托"), ui::kControlStateHighlighted);
    m_price->setEnabled(true);
    m_quantity->setText("");
    const bool buy = IsBuy();
    d.sttype = i == 0 ? 5 : 6;
    d.xyMRType = i == 0 ? (buy ? 1 : 3) : (buy ? 2 : 4);
    m_manager->GetMRMCFlag();
    m_manager->SendAgreementData(d.code, d.mrmcFlag);
}

void OrderForm::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (!m_manager || index == sheet.cancelButtonIndex()) return;
    const int entry = index - sheet.firstOtherButtonIndex();
    if (&sheet == m_priceTypeSheet.get()) {
        ApplyPriceType(entry);
    } else {
        ApplyProduct(entry);
    }
}

void OrderForm::sendAgreement() {
    if (!m_manager) return;
    OrderFormData& d = m_manager->data;
    // Every change that asks for a new maximum is a choice of the user's;
    // the manager holds it also where no request follows.
    m_manager->ChoicesChanged();
    if (IsHongKong()) {
        const std::string tick = m_manager->GetMinMRChangePrice(d.presentPrice);
        d.minMQChangePrice = tick;
        d.minMRChangePrice = tick;
        Manager_GotData();
        m_manager->SendAgreementGGT();
    }
    if (d.vtype == 2 && d.sttype == 6) return;
    if (IsAShare()) {
        m_manager->SendAgreementAG();
    } else if (IsBond()) {
        m_manager->SendAgreementZQ();
    }
}

}  // namespace trade
