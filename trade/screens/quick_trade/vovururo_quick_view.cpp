#include "vovururo_quick_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "device/main_screen.h"
#include "frame_theme.h"
#include "order_manager_adapter.h"
#include "order_validation.h"
#include "quantity_step.h"
#include "popup_support.h"
#include "runloop/run_loop.h"
#include "stock_order_manager.h"
#include "trade_account_registry.h"
#include "ui/gesture.h"
#include "ui/keyboard_avoidance.h"
#include "ui/text.h"
#include "ui_factory.h"
#include "vovururo_quick_view_parts.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

using namespace quickview;

namespace {

float QuickFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

std::string QuickFormat(const std::string& format, double value) {
    char buffer[64];
    // The manager's price formats are "%.2f" and "%.3f"; anything else
    // would not be a number format of one double.
    const bool sane = format.size() == 4 && format[0] == '%' && format[1] == '.' &&
                      format[2] >= '0' && format[2] <= '6' && format[3] == 'f';
    std::snprintf(buffer, sizeof buffer, sane ? format.c_str() : "%.2f", value);
    return buffer;
}

constexpr double kShowSeconds = 0.25;
constexpr double kHideSeconds = 0.2;

}  // namespace

VovUruroQuickView::Sizes VovUruroQuickView::SizesFor(double longSide, bool pad) {
    Sizes s;
    double factor = 1;
    if (longSide < 568)
        factor = 480.0 / 568;
    else if (longSide == 667)
        factor = 667.0 / 568;
    else if (longSide == 736)
        factor = 736.0 / 568;
    else if (pad)
        factor = 1024.0 / 568;
    s.itemFont *= factor;
    s.margin *= factor;
    s.textFont *= factor;
    s.fieldHeight *= factor;
    s.viewHeight *= factor;
    return s;
}

VovUruroQuickView::VovUruroQuickView() : VovUruroQuickView(TradeAccountRegistry::Shared()) {}

VovUruroQuickView::VovUruroQuickView(TradeAccountRegistry& registry) : m_registry(registry) {}

VovUruroQuickView::~VovUruroQuickView() {
    platform::RunLoop::Main().CancelDelayed(this);
    if (m_keyboardObserver >= 0) ui::RemoveKeyboardObserver(m_keyboardObserver);
    if (m_manager) m_manager->cleandata();
}

ui::ImagePtr VovUruroQuickView::Skin(const char* name) const {
    return m_sdkdelegate ? m_sdkdelegate->GetZavSkinImg2("ZavJyPlugin_Resource", name) : nullptr;
}

bool VovUruroQuickView::IsBuy() const { return !m_manager || m_manager->vtype == 1; }

// ---- Preparing and building ----

void VovUruroQuickView::initOnTradeGp(const platform::Array& securities) {
    if (m_manager) return;
    const platform::Dictionary first = !securities.empty() && securities.front().IsDictionary()
                                           ? securities.front().Dict()
                                           : platform::Dictionary();
    // Notices by name from any manager: the handlers read this pop-up's own.
    auto& centre = platform::NotificationCenter::Default();
    m_quotes =
        centre.AddObserver(this, kManagerShuaXin, [this](const auto&) { Manager_ShuaXin(); });
    m_data = centre.AddObserver(this, kManagerGotData, [this](const auto&) { Manager_GotData(); });
    std::weak_ptr<View> weak = weak_from_this();
    m_keyboardObserver = ui::AddKeyboardObserver([weak](const ui::KeyboardChange& change) {
        auto self = std::static_pointer_cast<VovUruroQuickView>(weak.lock());
        if (!self || !self->superview() || !self->built()) return;
        const ui::Size screen = quotes::MainScreenSize();
        const double y = change.shown ? screen.height - self->m_viewHeight
                                      : screen.height - 6 * self->m_margin - self->m_fieldHeight;
        self->SlideTo(y, kHideSeconds);
    });

    // Host type, security type and side before the code: the manager
    // derives the credit kind and the security class from them.
    m_manager = ZavAStockManager::Create(m_registry);
    m_manager->setHostType(hostType);
    m_manager->setSttype(stockType);
    m_manager->vtype = viewType == 2 ? 2 : 1;
    m_manager->setCode(first["ZQCODE"].StringValue());
    m_manager->exchangeNameCode = int32_t(first["ZQSETCODE"].IntegerValue());
    m_manager->qtype_h = 1;
    m_manager->setM_sdkdelegate(m_sdkdelegate);
    m_formManager = std::make_shared<StockOrderFormManager>(
        m_manager, m_registry, m_sdkdelegate ? m_sdkdelegate->GetSessionMgr() : nullptr,
        m_sdkdelegate);
    if (OrderPlacementFlow* flow = m_formManager->flow()) flow->qtype_h = 1;

    const platform::MainScreen screen = platform::GetMainScreen();
    const Sizes s = SizesFor(screen.LongSide(), !screen.IsPhoneClass());
    m_itemFont = s.itemFont;
    m_margin = s.margin;
    m_textFont = s.textFont;
    m_fieldHeight = s.fieldHeight;
    m_viewHeight = s.viewHeight;

    // Built once the creator has shown the pop-up.
    platform::RunLoop::Main().PostDelayed(
        0, [this] { initView(); }, this);
    if (viewType == 1 || viewType == 2) {
        m_manager->b_timerStart = true;
        m_manager->b_getSCCode = true;
        m_manager->startData();
    }
    const ui::Size size = quotes::MainScreenSize();
    setFrame({0, size.height, size.width, m_viewHeight});
    // Across the whole screen and at its foot, at any size the window takes
    // while the pop-up shows (its parts are placed again: layoutSubviews).
    setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleTopMargin);
    m_isfirstPrice = false;
}

// ---- Showing and hiding ----

void VovUruroQuickView::SlideTo(double y, double duration, std::function<void()> done) {
    const ui::Size screen = quotes::MainScreenSize();
    auto self = std::static_pointer_cast<VovUruroQuickView>(shared_from_this());
    View::animate(
        duration,
        [self, y, screen] {
            self->setFrame({0, y, screen.width, self->m_viewHeight});
        },
        [done = std::move(done)](bool) {
            if (done) done();
        });
}

void VovUruroQuickView::VovUruroQuickViewShow() {
    resignKeyBoard();
    ui::View* window = quotes::KeyWindowRoot();
    if (!window) return;
    for (const ui::ViewPtr& view : window->subviews())
        if (view->className() == className()) return;
    window->addSubview(shared_from_this());
    SlideTo(quotes::MainScreenSize().height - m_viewHeight, kShowSeconds);
}

void VovUruroQuickView::VovUruroQuickViewShowAgain() {
    if (m_amountField) m_amountField->becomeFirstResponder();
    SlideTo(quotes::MainScreenSize().height - m_viewHeight, kShowSeconds);
}

void VovUruroQuickView::VovUruroQuickViewHide() {
    if (vcdelegate) vcdelegate({{"MSGTYPE", "SDJYHIDE"}});
    resignKeyBoard();
    std::weak_ptr<View> weak = weak_from_this();
    SlideTo(quotes::MainScreenSize().height, kHideSeconds, [weak] {
        if (auto self = std::static_pointer_cast<VovUruroQuickView>(weak.lock())) self->cleanData();
    });
}

void VovUruroQuickView::cleanData() {
    removeFromSuperview();
    if (m_manager) m_manager->cleandata();
    m_quotes.Reset();
    m_data.Reset();
    if (m_keyboardObserver >= 0) ui::RemoveKeyboardObserver(m_keyboardObserver);
    m_keyboardObserver = -1;
}

void VovUruroQuickView::resignKeyBoard() {
    for (ui::TextField* field : {m_priceField, m_amountField})
        if (field && field->isFirstResponder()) field->resignFirstResponder();
}

void VovUruroQuickView::quitBtnClick() {
    resignKeyBoard();
    VovUruroQuickViewHide();
}

bool VovUruroQuickView::keyCommand(const ui::KeyEvent& key) {
    if (!superview() || key.modifiers != ui::kModifierNone) return false;
    if (key.code == ui::KeyCode::kEscape) {
        quitBtnClick();
        return true;
    }
    if (key.code == ui::KeyCode::kReturn && built()) {
        sureBtnClick();
        return true;
    }
    return false;
}

bool VovUruroQuickView::textFieldShouldBeginEditing(ui::TextField& field) {
    if (m_inputView)
        m_inputView->setTarget(std::static_pointer_cast<ui::TextField>(field.shared_from_this()));
    return true;
}

bool VovUruroQuickView::textFieldShouldEndEditing(ui::TextField&) {
    if (m_inputView) m_inputView->setTarget(nullptr);
    return true;
}

// ---- What the manager tells ----

void VovUruroQuickView::Manager_ShuaXin() {
    if (!m_manager || !m_ztLable) return;
    if (!m_isfirstPrice && QuickFloat(m_manager->presentPrice) != 0) {
        m_priceField->setText(m_manager->presentPrice);
        m_isfirstPrice = true;
        changeNeedMoney();
    }
    const std::string down = m_manager->summaryData[ShownText("跌停")].StringValue();
    const std::string up = m_manager->summaryData[ShownText("涨停")].StringValue();
    m_dtLable->setAttributedText(getAttributedString(down, 0));
    m_ztLable->setAttributedText(getAttributedString(up, 1));
    m_dieTNum = down;
    m_zhangTNum = up;
    PlaceLimitLabels();
}

void VovUruroQuickView::PlaceLimitLabels() {
    const std::string& down = m_dieTNum;
    const std::string& up = m_zhangTNum;
    const double m = m_margin, half = (Width() - 3 * m) / 2;
    m_dtLable->setFrame(
        {QuickLimitDownX(half, m, TextWidth(QuickF("跌停 ") + (down.empty() ? "0" : down))), m + 18,
         half / 2, 3 * m});
    m_ztLable->setFrame({m, m + 18, half / 2, 3 * m});
    m_ztView->setFrame(
        {TextWidth(QuickF("涨停 ") + (up.empty() ? "0" : up)) + 1.2 * m, 2 * m + 18, 0.75 * m, m});
}

void VovUruroQuickView::RefreshKeypadOrder() {
    if (!m_manager) return;
    m_keypadOrder->vtype = m_manager->vtype;
    m_keypadOrder->hostType = m_manager->hostType;
    m_keypadOrder->sttype = m_manager->sttype;
    m_keypadOrder->labelMaxNum = m_manager->labelMaxNum;
    m_keypadOrder->m_strMSGS = m_manager->m_strMSGS;
}

void VovUruroQuickView::Manager_GotData() {
    if (!m_manager) return;
    m_minMQChangePrice = m_manager->m_minMQChangePrice;
    m_minMRChangePrice = m_manager->m_minMRChangePrice;
    m_strMSGS = m_manager->m_strMSGS;
    RefreshKeypadOrder();
    if (!m_kmLabel) return;
    const bool buy = m_manager->vtype == 1;
    int index = -1;
    switch (m_manager->stype_h) {
        case kKindStock:
            if (m_manager->hostType == 0 || !buy)
                index = buy ? 3 : 5;
            else
                index = m_manager->sttype == 5 ? 6 : 3;
            break;
        case kKindHongKong:
        case kKindBond:
            index = buy ? 3 : 5;
            break;
        default:
            break;
    }
    if (index >= 0)
        m_kmLabel->setAttributedText(getAttributedString(m_manager->labelMaxNum, index));
    // A longer figure moves the order value's badge on.
    if (m_moneyBtn && !m_moneyBtn->isHidden()) changeNeedMoney();
}

ui::AttributedString VovUruroQuickView::getAttributedString(const std::string& value,
                                                            int index) const {
    static const char* const formats[] = {"跌停 ", "涨停 ", "",          "可买 ", "可用 ",
                                          "可卖 ", "可融 ", "参考汇率 ", "利息 ", "全价 "};
    const std::string shown = value.empty() ? "0" : value;
    const std::string caption = QuickF(index >= 0 && index < 10 ? formats[index] : "");
    std::optional<ui::Color> colour;
    switch (index) {
        case 0:
        case 8:
            colour = shell::SchemeColor("Default", "Down");
            break;
        case 1:
        case 9:
            colour = shell::SchemeColor("Default", "Up");
            break;
        case 3:
        case 6:
            colour = QuickBox("Buy");
            break;
        case 5:
            colour = QuickBox("Sell");
            break;
        default:
            break;
    }
    const ui::Color sub = shell::SchemeColor("TradeBar", "SubTxtColor");
    ui::AttributedString text(caption, ui::Font::SystemFont(m_itemFont), sub);
    text.Append(shown, ui::Font::Named("Arial", m_itemFont), colour.value_or(sub));
    return text;
}

// ---- Steps, limits and outside prices ----

float VovUruroQuickView::getPrice(float price, bool add) const {
    const float step = QuickFloat(IsBuy() ? m_minMRChangePrice : m_minMQChangePrice);
    if (add) return price + step;
    const float down = price - step;
    return down <= 0 ? 0.0f : down;
}

void VovUruroQuickView::AddCutbuttonClick(int tag) {
    if (!m_amountField || !m_priceField || !m_manager) return;
    if (m_amountField->text().empty()) m_amountField->setText("0");
    switch (tag) {
        case kAmountMinusTag:
        case kAmountPlusTag:
            m_amountField->setText(order::SteppedQuantity(
                m_amountField->text(), m_strMSGS, tag == kAmountPlusTag,
                m_manager ? order::StepMaximum(m_manager->labelMaxNum) : std::nullopt));
            changeNeedMoney();
            break;
        case kPriceMinusTag:
        case kPricePlusTag:
            m_priceField->setText(
                QuickFormat(m_manager->numDigitsFormat,
                            getPrice(QuickFloat(m_priceField->text()), tag == kPricePlusTag)));
            changeNeedMoney();
            changeBuyAmount();
            break;
        default:
            break;
    }
}

void VovUruroQuickView::ZDLabelClick(bool limitUp) {
    if (!m_priceField || !m_manager) return;
    m_priceField->setText(
        QuickFormat(m_manager->numDigitsFormat, QuickFloat(limitUp ? m_zhangTNum : m_dieTNum)));
    textFieldAnimation(*m_priceField);
    changeNeedMoney();
    changeBuyAmount();
}

void VovUruroQuickView::setPrice(const std::string& price) {
    if (!m_priceField) return;
    m_priceField->setText(price);
    textFieldAnimation(*m_priceField);
    changeNeedMoney();
    changeBuyAmount();
}

void VovUruroQuickView::textFieldAnimation(ui::View& field) {
    std::weak_ptr<View> weak = field.weak_from_this();
    View::animate(
        0.2, [&field] { field.setTransform(ui::AffineTransform::Scale(1.3, 1.3)); },
        [weak](bool) {
            platform::RunLoop::Main().PostDelayed(300, [weak] {
                if (auto f = weak.lock())
                    View::animate(0.2, [&] { f->setTransform(ui::AffineTransform::Identity()); });
            });
        });
}

void VovUruroQuickView::changeNeedMoney() {
    if (!m_moneyBtn || !m_priceField || !m_amountField) return;
    const float product = QuickFloat(m_priceField->text()) * QuickFloat(m_amountField->text());
    if (product == 0) {
        m_moneyBtn->setHidden(true);
        return;
    }
    char title[64];
    std::snprintf(title, sizeof title, "%0.2f", double(product));
    ShowOrderValueBadge(title);
}

void VovUruroQuickView::ShowOrderValueBadge(const std::string& title) {
    const double W = Width();
    const double m = m_margin, half = (W - 3 * m) / 2;
    const double tv = TextWidth(title);
    m_moneyBtn->setHidden(false);
    m_moneyBtn->setTitle(title, ui::kControlStateNormal);
    const ui::Rect frame(half + 2 * m + (half / 2 - tv - 2 * m) / 2, 1.5 * m + 18, tv + m, 2.2 * m);
    m_moneyBtn->setFrame(OrderValueBadgeFrame(frame));
}

ui::Rect VovUruroQuickView::OrderValueBadgeFrame(const ui::Rect& placed) const {
    // The badge shares its line with the available amount ("可买 …"): it
    // never covers that figure. Past the figure's end when the line has
    // room before the close area (the top right corner, 4m wide), else above
    // the line, left of that area.
    const double W = Width(), m = m_margin;
    const double textEnd =
        m_kmLabel
            ? m_kmLabel->frame().x() + ui::MeasureAttributedText(m_kmLabel->attributedText()).width
            : 0;
    if (placed.x() >= textEnd + 0.5 * m) return placed;
    ui::Rect after = placed;
    after.origin.x = textEnd + 0.5 * m;
    if (after.MaxX() <= W - 4 * m) return after;
    const double half = (W - 3 * m) / 2;
    ui::Rect above = placed;
    above.origin.y = std::max(0.0, placed.y() - placed.height() - 0.2 * m);
    above.origin.x = std::max(half + 2 * m, W - 4 * m - placed.width());
    return above;
}

void VovUruroQuickView::changeBuyAmount() {
    if (!m_manager || !m_priceField) return;
    m_manager->presentPrice = m_priceField->text();
    if (m_formManager) m_formManager->data.presentPrice = m_manager->presentPrice;
    if (m_manager->stype_h == kKindHongKong) {
        const std::string tick = ZavAStockManager::getminMRChangePrice(m_priceField->text());
        m_manager->m_minMRChangePrice = tick;
        m_manager->m_minMQChangePrice = tick;
        Manager_GotData();
        m_manager->sendAgreementGGT();
    }
    if (m_manager->vtype == 2 && m_manager->sttype == 6) return;
    if (m_manager->stype_h == kKindStock)
        m_manager->sendAgreementAG();
    else if (m_manager->stype_h == kKindBond)
        m_manager->sendAgreementZQ();
}

// ---- Confirming ----

std::string VovUruroQuickView::OperationName() const {
    const ZavAStockManager& m = *m_manager;
    const bool buy = m.vtype == 1;
    if (m.stype_h == kKindHongKong) return buy ? "港股通买入" : "港股通卖出";
    const bool credit = m.hostType == 1;
    if (credit) {
        if (buy && m.xyMRType == 1) return QuickF("融资买入");
        if (buy && m.xyMRType == 2) return QuickF("担保品买入");
        if (!buy && m.xyMRType == 3) return "融券卖出";
        if (!buy && m.xyMRType == 4) return "担保品卖出";
    }
    if (m.stype_h == kKindBond) return buy ? "买入" : "卖出";
    return buy ? QuickF("普通买入") : "普通卖出";
}

void VovUruroQuickView::sureBtnClick() {
    if (!m_manager) return;
    const int32_t kind = m_manager->stype_h;
    if (kind == kKindStock || kind == kKindHongKong || kind == kKindBond) clickOK(OperationName());
    resignKeyBoard();
}

void VovUruroQuickView::clickOK(const std::string& operation) {
    // The same checks as the order form: a price above zero on the
    // security's tick, a whole amount above zero in whole lots for a buy.
    order::EntryToCheck entry;
    entry.hasSecurity = m_manager->code.size() >= 4;
    entry.buy = IsBuy();
    entry.priceText = m_priceField->text();
    entry.quantityText = m_amountField->text();
    entry.tick = entry.buy ? m_minMRChangePrice : m_minMQChangePrice;
    entry.lot = m_strMSGS;
    if (const std::optional<order::Refusal> refusal = order::CheckOrderEntry(entry)) {
        ShowRefusal(refusal->message);
        return;
    }
    showDetaiinformby(operation);
}

void VovUruroQuickView::ShowRefusal(const std::string& message) {
    if (m_refusal) m_refusal->ZavRisingHide();
    m_refusal = quotes::ZavRisingView::WithMessage(QuickF("确认"), "", QuickF(message),
                                                   Skin("failHook_type2"));
    m_refusal->ZavRisingShow();
}

void VovUruroQuickView::showDetaiinformby(const std::string& operation) {
    const ZavAStockManager& m = *m_manager;
    const ui::Color side = QuickBox(IsBuy() ? "Buy" : "Sell");
    const ui::Color name = QuickBox("SubTxtColor"), plain = QuickBox("TxtColor");
    auto row = [&](const char* title, const std::string& contents, ui::Color colour) {
        auto item = quotes::ListItem::Make(QuickF(title), QuickF(contents));
        item->nameColor = name;
        item->contentsColor = colour;
        return item;
    };
    std::vector<quotes::ListItemPtr> rows = {
        row("证券", m.m_labelZQName, plain),
        row("价格", m_priceField->text() + m.MoneyUnitStr, side),
        row("代码", m.code, plain),
        row("数量", m.SentQuantity(m_amountField->text()) + m.GPUnit, side),
        row("股东", m.m_lstrGDDM, plain),
    };
    rows.back()->isdrag = true;
    rows.back()->GDDM = m.m_arrGDDM;
    if (m_box) m_box->ZavRisingHide();
    m_box = quotes::ZavRisingView::WithTips(operation, QuickF("取消"), rows);
    m_box->setTag(kConfirmBoxTag);
    m_box->SureColor = side;
    m_box->QuitColor = QuickBox("TxtCancelColor");
    m_box->bgColor = QuickBox("BackColor");
    m_box->subbgColor = QuickBox("BackColor3");
    m_box->lineColor = QuickBox("DivideColor");
    m_box->ClickColor = QuickBox("BackColor3_sel");
    m_box->delegate = this;
    // The pop-up slides away first; the box rises when it is gone.
    std::weak_ptr<quotes::ZavRisingView> box = m_box;
    // The box closed beside it (a tap on the dimmed area, Escape) is its
    // 取消: the pop-up comes back with its keypad and buy or sell key,
    // rather than staying down with neither in view.
    std::weak_ptr<View> weakSelf = weak_from_this();
    m_box->closedUnanswered = [weakSelf, box] {
        auto self = std::static_pointer_cast<VovUruroQuickView>(weakSelf.lock());
        if (auto b = box.lock(); self && b) self->clickedButtonAtIndex(*b, 0);
    };
    SlideTo(quotes::MainScreenSize().height, kHideSeconds, [box] {
        if (auto b = box.lock()) b->ZavRisingShow();
    });
}

void VovUruroQuickView::clickedButtonAtIndex(quotes::ZavRisingView& box, int index) {
    // The box answers once: a second tap on its buttons finds no box.
    if (box.tag() != kConfirmBoxTag || &box != m_box.get()) return;
    auto keep = m_box;
    m_box.reset();
    if (index == 0) {
        VovUruroQuickViewShowAgain();
        return;
    }
    SendConfirmed();
    VovUruroQuickViewHide();
}

void VovUruroQuickView::SendConfirmed() {
    if (!m_formManager || !m_manager) return;
    OrderFormData& d = m_formManager->data;
    m_formManager->Pull();
    d.quantityToSend = m_amountField->text();
    d.presentPrice = m_priceField->text();
    const std::string price =
        order::LeadingQuantity(m_manager->priceWT) != 0 ? "1.00" : m_priceField->text();
    switch (m_manager->stype_h) {
        case kKindStock:
            m_formManager->GetMRMCFlag();
            m_formManager->SendOrder(d.mrmcFlag, price, "0");
            break;
        case kKindHongKong:
            m_formManager->SendOrderGGT(IsBuy() ? "0" : "1", m_priceField->text());
            break;
        case kKindBond:
            m_formManager->GetMRMCFlag();
            m_formManager->SendOrderZQ(d.mrmcFlag, price, "2");
            break;
        default:
            break;
    }
}

void VovUruroQuickView::dragSelect(quotes::ZavRisingView&, const std::string& choice) {
    if (!m_manager) return;
    m_manager->m_lstrGDDM = choice;
    const size_t blank = choice.find(' ');
    std::string code = blank == std::string::npos ? "" : choice.substr(blank + 1);
    const size_t next = code.find(' ');
    if (next != std::string::npos) code.resize(next);
    m_manager->m_strGDDM = code;
}

void VovUruroQuickView::passCellData(const platform::Dictionary& record) {
    if (positionChosen) positionChosen(record);
}

}  // namespace trade
