// The order button's flow: the entry checks, the risk prompt of normal
// A-share buys, the confirmation dialog showing what will be sent, and the
// hand-over of the confirmed order to the manager. Each step ends the flow
// when it fails or waits for the user; nothing is queued, and the entries
// stay as they are whenever a dialog stops the flow.
#include <cstdlib>

#include "frame_theme.h"
#include "order_form_text.h"
#include "order_form.h"
#include "quantity_step.h"
#include "order_validation.h"

namespace trade {

namespace order_confirmation_detail {

// The title of an order by market, side and credit kind.
std::string OperationTitle(const OrderFormData& d) {
    if (d.stype_h == 2) return d.vtype == 1 ? "港股通买入" : "港股通卖出";
    if (d.hostType == 1) {
        switch (d.xyMRType) {
            case 1:
                return "融资买入";
            case 2:
                return "担保品买入";
            case 3:
                return "融券卖出";
            case 4:
                return "担保品卖出";
            default:
                break;
        }
    }
    return d.vtype == 1 ? "普通买入" : "普通卖出";
}

bool MarketPrice(const OrderFormData& d) { return order::LeadingQuantity(d.priceWT) != 0; }

}  // namespace order_confirmation_detail
using namespace order_confirmation_detail;
using orderform::F;

void OrderForm::ShowNotice(const std::string& title, const std::string& message,
                           const std::string& button) {
    m_notice = quotes::ZavAlertView::WithSingle(F(title), F(button), F(message));
    m_notice->ZavAlertShow();
}

bool OrderForm::checkTextfield() {
    const OrderFormData& d = m_manager->data;
    order::EntryToCheck entry;
    entry.hasSecurity = m_code->text() != F("请输入股票代码");
    entry.buy = IsBuy();
    entry.marketPrice = !IsHongKong() && MarketPrice(d);
    entry.priceText = m_price->text();
    entry.quantityText = m_quantity->text();
    entry.tick = entry.buy ? m_minMRChangePrice : m_minMQChangePrice;
    entry.lot = m_strMSGS;
    if (const std::optional<order::Refusal> refusal = order::CheckOrderEntry(entry)) {
        ShowNotice(refusal->title, refusal->message, refusal->button);
        return false;
    }
    return true;
}

std::string OrderForm::PriceTextForOrder() const {
    const OrderFormData& d = m_manager->data;
    if (MarketPrice(d)) return F("市价委托");
    return m_price->text() + " " + d.moneyUnit;
}

void OrderForm::BuyBtnClick() {
    resignkeyboard();
    if (!m_manager) return;
    const OrderFormData& d = m_manager->data;
    if (IsAShare()) {
        if (!checkTextfield()) return;
        if (d.hostType == 0 && alertRiskInfo()) return;
        showDetaiinformby(F(OperationTitle(d)), PriceTextForOrder());
    } else if (IsHongKong() || IsBond()) {
        if (!checkTextfield()) return;
        showDetaiinformby(F(OperationTitle(d)), m_price->text());
    }
}

bool OrderForm::alertRiskInfo() {
    const OrderFormData& d = m_manager->data;
    const order::RiskCheck check =
        order::CheckRiskAtOrder(d.riskInfo, d.vtype == 1, m_settings.risk, d.fxAlertInfo);
    if (check.prompt) {
        const order::RiskPrompt& p = *check.prompt;
        const std::string message = p.convertMessage ? F(p.message) : p.message;
        std::vector<std::string> others;
        for (size_t i = 1; i < p.buttons.size(); ++i) others.push_back(F(p.buttons[i]));
        m_riskAlert = std::make_shared<ui::AlertView>(
            F(p.title), message, p.tag != 0 ? this : nullptr, F(p.buttons.front()), others);
        m_riskAlert->setTag(p.tag);
        m_riskAlert->show();
    }
    return check.wait;
}

void OrderForm::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    resignkeyboard();
    if (!IsAShare() || index != 1) return;
    if (alert.tag() == kAgreementAlert) {
        if (m_host.switchTradeView)
            m_host.switchTradeView(4, "退市板块协议签署", "works/qtyw/xyqs.html");
    } else if (alert.tag() == kRiskConfirmAlert) {
        btnTSRiskClick();
    }
}

void OrderForm::btnTSRiskClick() { showDetaiinformby(F("普通买入"), PriceTextForOrder()); }

void OrderForm::showDetaiinformby(const std::string& operation, const std::string& price) {
    OrderFormData& d = m_manager->data;
    // The quantity shown is the one the order sends (bond quantities in the
    // exchange's unit when the broker counts them so).
    const order::OrderMarket market = order::MarketOfKind(d.stype_h);
    const std::string sent =
        order::SentQuantity(market, m_quantity->text(), d.exchangeNameCode,
                            m_settings.bondScaleShanghai, m_settings.bondScaleShenzhen)
            .value_or(m_quantity->text());

    order::ConfirmationInput in;
    in.operation = operation;
    in.codeText = m_name->text() + "  " + m_code->text();
    in.priceText = price;
    in.marketPrice = !IsHongKong() && MarketPrice(d);
    in.quantityText = sent + d.quantityUnit;
    in.priceTypeText = m_priceType->currentTitle();
    in.gddm = d.gddmChoice;
    in.limitUp = m_zhangTNum;
    in.limitDown = m_dieTNum;
    std::vector<quotes::ListItemPtr> items;
    for (const order::ConfirmationRow& row : order::ConfirmationRows(in)) {
        auto item = quotes::ListItem::Make(F(row.name), F(row.contents));
        if (row.highlight) item->contentsColor = ui::Color::FromBytes(155, 34, 34);
        item->isheight = row.tall;
        if (row.choice) {
            item->isdrag = true;
            item->GDDM = d.gddmChoices;
        }
        items.push_back(item);
    }
    m_shown = {d.priceWT, m_price->text()};
    if (m_alert) m_alert->ZavAlertHide();
    m_alert = quotes::ZavAlertView::WithTips(F("请确认以下信息"), F("确认"), F("取消"), items);
    m_alert->delegate = this;
    m_alert->ZavAlertShow();
}

void OrderForm::dragSelect(quotes::ZavAlertView&, const std::string& choice) {
    if (!m_manager) return;
    OrderFormData& d = m_manager->data;
    d.gddmChoice = choice;
    const size_t blank = choice.find(' ');
    d.gddm = blank == std::string::npos ? choice : choice.substr(blank + 1);
    const size_t next = d.gddm.find(' ');
    if (next != std::string::npos) d.gddm.resize(next);
    m_manager->ChoicesChanged();
}

void OrderForm::ZavAlertSureBtnClick() {
    resignkeyboard();
    // The dialog answers once: a second tap on its confirm button finds no
    // dialog and sends nothing. It closes as the order goes out, however
    // the confirm reached the form, so that the result shows alone.
    if (!m_manager || !m_alert) return;
    const std::shared_ptr<quotes::ZavAlertView> card = std::move(m_alert);
    card->delegate = nullptr;
    card->ZavAlertHide();
    OrderFormData& d = m_manager->data;
    d.quantityToSend = m_quantity->text();
    // The order is the one the dialog showed: its price type and price.
    d.priceWT = m_shown.priceWT;
    m_manager->ChoicesChanged();
    const std::string price = MarketPrice(d) ? "1.00" : m_shown.price;
    if (IsAShare()) {
        m_manager->GetMRMCFlag();
        m_manager->SendOrder(d.mrmcFlag, price, "0");
    } else if (IsHongKong()) {
        m_manager->SendOrderGGT(IsBuy() ? "0" : "1", m_shown.price);
    } else if (IsBond()) {
        m_manager->GetMRMCFlag();
        m_manager->SendOrderZQ(d.mrmcFlag, price, "2");
    }
}

}  // namespace trade
