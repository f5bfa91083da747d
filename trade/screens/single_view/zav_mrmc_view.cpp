#include "zav_mrmc_view.h"

#include <algorithm>

#include "ui/draw_context.h"
#include "frame_theme.h"
#include "single_view_replies.h"
#include "single_view_rules.h"
#include "trade_data_object.h"
#include "ui/image_view.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

namespace {

constexpr const char kPictureBundle[] = "VovUruroPluginPlusResource";
constexpr const char kCancel[] = "取消";

}  // namespace

// The destination of the form's requests. The answers come back through the
// trade data object to this small receiver, which keeps the form weakly: a
// form closed before its answers arrive takes none.
class ZavMRMCView::Replies : public asyncrecv {
public:
    Replies(std::weak_ptr<ZavMRMCView> form, std::weak_ptr<EGetData> data)
        : m_form(std::move(form)), m_data(std::move(data)) {}

    void OnGetZQXXData(const platform::Value& answer, const platform::Value&) {
        Process(kSecurityInfo, answer);
    }
    void OnGetZQXXCX(const platform::Value& answer, const platform::Value&) {
        Process(kPositions, answer);
    }
    void OnGetZQXX(const platform::Value& answer, const platform::Value&) {
        Process(kFunds, answer);
    }
    void OnGetZQXXMRMAX(const platform::Value& answer, const platform::Value&) {
        Process(kMaxQuantity, answer);
    }
    void OnGetResult(const platform::Value& answer, const platform::Value&) {
        Process(kOrder, answer);
    }

    bool OnReceiveData(int32_t nReqIndex, ParseRecv& parser) override {
        if (auto form = m_form.lock()) return form->OnReceiveData(nReqIndex, &parser);
        return true;
    }

    // Where each function's answer goes.
    static platform::Operation2 ActionOf(uint32_t function) {
        switch (function) {
            case kSecurityInfo:
                return {&Replies::OnGetZQXXData, "OnGetZQXXData"};
            case kPositions:
                return {&Replies::OnGetZQXXCX, "OnGetZQXXCX"};
            case kFunds:
                return {&Replies::OnGetZQXX, "OnGetZQXX"};
            case kMaxQuantity:
                return {&Replies::OnGetZQXXMRMAX, "OnGetZQXXMRMAX"};
            default:
                return {&Replies::OnGetResult, "OnGetResult"};
        }
    }

private:
    void Process(uint32_t function, const platform::Value& answer) {
        if (auto data = m_data.lock()) data->ProcessResultDict(int32_t(function), answer, this);
    }

    std::weak_ptr<ZavMRMCView> m_form;
    std::weak_ptr<EGetData> m_data;
};

std::shared_ptr<ZavMRMCView> ZavMRMCView::Create(const ui::Rect& frame,
                                                 std::shared_ptr<EGetData> data,
                                                 core::ZAVCoreSDKDelegate* locator) {
    std::shared_ptr<ZavMRMCView> form(new ZavMRMCView(frame));
    form->Build(std::move(data), locator);
    return form;
}

ZavMRMCView::ZavMRMCView(const ui::Rect& frame) : ui::View(frame) {}

ZavMRMCView::~ZavMRMCView() {
    if (m_confirm && m_confirm->delegate() == this) m_confirm->setDelegate(nullptr);
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void ZavMRMCView::Build(std::shared_ptr<EGetData> data, core::ZAVCoreSDKDelegate* locator) {
    m_locator = locator;
    m_eGetData = std::move(data);
    m_replies = std::make_shared<Replies>(std::static_pointer_cast<ZavMRMCView>(shared_from_this()),
                                          m_eGetData);

    const double W = frame().width();
    const double H = frame().height();
    width = W * 0.5;
    height = H;
    hCell = (H - 34) / 3 - 5;
    columnWidth = (width - 10) / 3;
    rowHeight = (H - 25) * 0.25;

    // The shareholder code of each market; a later account of a market
    // replaces an earlier one.
    if (m_eGetData && m_eGetData->clientinfos) {
        const GdInfo& accounts = m_eGetData->clientinfos->gdinfos;
        const size_t count =
            std::min(accounts.gddms.size(), size_t(std::max<int16_t>(accounts.m_gdcount, 0)));
        for (size_t i = 0; i < count; ++i)
            m_dicGDDM[accounts.gddms[i].GetWtTypeStr()] = accounts.gddms[i].gddm;
    }

    m_table = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, H));
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    addSubview(m_table);

    const ui::Color keyTitle = NameColour();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int tag = r * 3 + c + 1;
            auto key = std::make_shared<ui::Button>(
                ui::Rect(width + c * columnWidth, 15 + r * rowHeight, columnWidth, rowHeight));
            key->setTag(tag);
            if (tag <= 9) {
                key->setTitle(std::to_string(tag), ui::kControlStateNormal);
            } else if (tag == single_view::kZeroKey) {
                key->setTitle("0", ui::kControlStateNormal);
            } else {
                const bool dot = tag == single_view::kDotKey;
                ui::ImagePtr picture = Picture(dot ? "dot_keyboard" : "delete_keyboard");
                key->setBackgroundImage(picture, ui::kControlStateNormal);
                // Without the key pictures the keys still say what they do.
                if (!picture) key->setTitle(dot ? "." : "⌫", ui::kControlStateNormal);
            }
            key->setTitleColor(keyTitle, ui::kControlStateNormal);
            key->addTarget([this, tag](ui::Button&) { btnKeyboardClick(tag); },
                           ui::kControlEventTouchUpInside);
            addSubview(key);
            m_keys.push_back(std::move(key));
        }
    }
    setViewBackgroudColor(m_viewBackgroudColor);
}

ui::ImagePtr ZavMRMCView::Picture(const char* name) const {
    return m_locator ? m_locator->GetZavSkinImg2(kPictureBundle, name) : nullptr;
}

ui::Color ZavMRMCView::NameColour() const {
    // Before a colour set is read the entry is unset (clear): the keys and
    // figures then take a grey that reads on light and dark panels alike.
    const ui::Color unset = ui::Color::FromBytes(128, 128, 128);
    if (!m_eGetData || !m_eGetData->clientinfos) return unset;
    const ColorRef& entry = m_eGetData->clientinfos->colorcfg.SORT_NAME_COLOR;
    if (entry.red < 0 || entry.green < 0 || entry.blue < 0 || entry.alpha <= 0) return unset;
    return shell::ToUiColor(GetUIColor(entry));
}

ui::Button* ZavMRMCView::keyWithTag(int tag) const {
    return tag >= 1 && size_t(tag) <= m_keys.size() ? m_keys[size_t(tag - 1)].get() : nullptr;
}

void ZavMRMCView::setViewType(int32_t type) {
    m_viewType = type;
    if (m_okButton)
        m_okButton->setTitle(type == 1 ? "买   入" : "卖   出", ui::kControlStateNormal);
}

void ZavMRMCView::setViewBackgroudColor(ui::Color colour) {
    m_viewBackgroudColor = colour;
    setBackgroundColor(colour);
    if (m_table) m_table->setBackgroundColor(colour);
}

void ZavMRMCView::setLineColor(ui::Color colour) {
    m_lineColor = colour;
    setNeedsDisplay();
}

// ---- The security ------------------------------------------------------------

void ZavMRMCView::SetGpInfo(const std::string& text) {
    std::map<std::string, std::string> entry;
    const size_t colon = text.find(':');
    if (colon != std::string::npos && colon + 1 < text.size()) {
        entry["ZQCODE"] = text.substr(0, colon);
        entry["ZQSETCODE"] = text.substr(colon + 1);
    } else {
        entry["ZQCODE"] = text;
        entry["ZQSETCODE"] = text.size() == 5 ? "71" : "-1";
    }
    entry["ZQNAME"] = "";
    OnTradeGp({entry});
}

void ZavMRMCView::OnTradeGp(const std::vector<std::map<std::string, std::string>>& list) {
    if (list.empty()) return;
    const auto found = list.front().find("ZQCODE");
    m_code = found != list.front().end() ? found->second : std::string();
    SetNumText("0");
    m_MaxNum = "0";
    if (m_eGetData) {
        RequestWriter writer = m_eGetData->TradeHeader();
        writer.Last(140, m_code);
        m_eGetData->SendBuilt(kSecurityInfo, writer, {m_replies, Replies::ActionOf(kSecurityInfo)});
    }
    if (m_code.size() == 6) m_exchangeNameCode = single_view::ExchangeOfCode(m_code);
    if (std::optional<std::string> market = single_view::ShareholderMarketOfCode(m_code)) {
        const auto account = m_dicGDDM.find(*market);
        m_strGDDM = account != m_dicGDDM.end() ? std::optional(account->second) : std::nullopt;
    }
    priceWT = "0";
    if (m_viewType == 2) {
        if (m_eGetData) {
            RequestWriter writer = m_eGetData->TradeHeader();
            writer.Last(1207, "P");
            m_eGetData->SendBuilt(kPositions, writer, {m_replies, Replies::ActionOf(kPositions)});
        }
    } else if (m_viewType == 1) {
        sendAgreementData(m_code, "0");
    }
}

void ZavMRMCView::sendAgreementData(const std::string& code, const std::string& f130) {
    if (!m_eGetData) return;
    RequestWriter writer = m_eGetData->TradeHeader();
    writer.F(123, ShareholderText()).F(140, code).F(130, f130).Last(166, priceWT);
    m_eGetData->SendBuilt(kFunds, writer, {m_replies, Replies::ActionOf(kFunds)});
}

void ZavMRMCView::sendAgreement() {
    if (!m_eGetData) return;
    // The header carries the account type as field 125; this one is the
    // exchange.
    RequestWriter writer = m_eGetData->TradeHeader();
    writer.F(125, m_exchangeNameCode).F(140, m_code).F(130, "0").F(949, priceText());
    writer.F(301, m_MaxPurchasingPower).F(166, "0").Last(123, ShareholderText());
    m_eGetData->SendBuilt(kMaxQuantity, writer, {m_replies, Replies::ActionOf(kMaxQuantity)});
}

void ZavMRMCView::sendOrder() {
    if (!m_eGetData) return;
    RequestWriter writer = m_eGetData->TradeHeader();
    writer.F(125, m_exchangeNameCode).F(130, m_viewType == 1 ? "0" : "1").F(140, m_code);
    writer.F(145, priceText()).F(133, "0").F(144, numText()).F(166, "0");
    writer.Last(123, ShareholderText());
    m_eGetData->SendBuilt(kOrder, writer, {m_replies, Replies::ActionOf(kOrder)});
}

// ---- Replies -----------------------------------------------------------------

bool ZavMRMCView::OnReceiveData(int32_t nReqIndex, ParseRecv* parser) {
    if (parser == nullptr) return true;
    switch (nReqIndex) {
        case kSecurityInfo: {
            // A failed reply leaves empty texts and a step of 0.
            const single_view::SecurityInfoReply info = single_view::ReadSecurityInfoReply(*parser);
            m_minMRChangePrice = info.buyStep;
            m_minMQChangePrice = info.sellStep;
            SetPriceText(info.price);
            m_GSNum = info.lotSize;
            break;
        }
        case kMaxQuantity:
            if (auto most = single_view::ReadMaxQuantityReply(*parser)) m_MaxNum = *most;
            break;
        case kPositions:
            if (auto held = single_view::ReadHeldQuantity(*parser, m_code)) m_MaxNum = *held;
            break;
        case kFunds:
            if (auto power = single_view::ReadPurchasingPower(*parser)) {
                m_MaxPurchasingPower = *power;
                sendAgreement();
            }
            break;
        case kOrder: {
            // The reply's flag and code say whether the order was taken; a
            // refusal may come without a text and is still a refusal.
            const single_view::OrderReply order = single_view::ReadOrderReply(*parser);
            if (order.taken)
                ShowNotice("下单成功", "委托编号:" + order.text, "确定");
            else
                ShowNotice("下单失败", order.text, "确定");
            break;
        }
        default:
            break;
    }
    return true;
}

// ---- Buttons -----------------------------------------------------------------

void ZavMRMCView::btnSubtractPriceClicked() {
    const std::string& step = m_viewType == 1 ? m_minMRChangePrice : m_minMQChangePrice;
    SetPriceText(single_view::TwoDecimals(single_view::SteppedPrice(
        single_view::LeadingFloat(priceText()), single_view::LeadingFloat(step), false)));
    if (m_viewType == 1) sendAgreement();
}

void ZavMRMCView::btnAddPriceClicked() {
    const std::string& step = m_viewType == 1 ? m_minMRChangePrice : m_minMQChangePrice;
    SetPriceText(single_view::TwoDecimals(single_view::SteppedPrice(
        single_view::LeadingFloat(priceText()), single_view::LeadingFloat(step), true)));
    if (m_viewType == 1) sendAgreement();
}

void ZavMRMCView::btnSubtractNumClicked() {
    const int64_t q = int64_t(single_view::LeadingInt(numText())) - m_GSNum;
    SetNumText(q < 1 ? "0" : std::to_string(q));
}

void ZavMRMCView::btnAddNumClicked() {
    const int64_t q = int64_t(single_view::LeadingInt(numText())) + m_GSNum;
    if (q >= single_view::LeadingInt(m_MaxNum)) {
        ShowNotice("提示", m_viewType == 1 ? "已达到最大可买数" : "已达到最大可卖数", kCancel);
        return;
    }
    SetNumText(std::to_string(q));
}

void ZavMRMCView::btnKeyboardClick(int tag) {
    if (m_labelPrice) SetPriceText(single_view::PriceAfterKey(priceText(), tag));
}

void ZavMRMCView::btnOKClick() {
    const std::string entered = priceText();
    SetPriceText(single_view::TwoDecimals(single_view::LeadingFloat(entered)));
    // Only a plain decimal price goes out: a text the servers sent into the
    // label that is not one is refused, not read as its leading number.
    if (!single_view::OrderPrice(entered)) {
        ShowNotice("提示", "请输入价格!", kCancel);
        return;
    }
    if (!single_view::OrderQuantity(numText())) {
        ShowNotice("提示", "请输入数量!", kCancel);
        return;
    }
    const bool buy = m_viewType == 1;
    const std::string message =
        std::string("\n请确认以下信息:\n") + (buy ? "操作类别: 买入\n" : "操作类别: 卖出\n") +
        "股票代码: " + m_code + "\n" + (buy ? "买入价格: " : "卖出价格: ") + priceText() + "元\n" +
        (buy ? "买入数量: " : "卖出数量: ") + numText() + "股\n" + "委托方式: 限价委托\n" +
        "股东代码: " + ShareholderText();
    if (m_confirm && m_confirm->delegate() == this) m_confirm->setDelegate(nullptr);
    m_confirm = std::make_shared<ui::AlertView>(
        buy ? "买入交易确认" : "卖出交易确认", message, this, kCancel,
        std::vector<std::string>{buy ? "买入确认" : "卖出确认"});
    m_confirm->show();
}

void ZavMRMCView::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (&alert != m_confirm.get()) return;
    // The alert outlives this call while it fades; it must not call back a
    // form that may be gone by then.
    alert.setDelegate(nullptr);
    m_confirm.reset();
    if (buttonIndex == 1) sendOrder();
}

void ZavMRMCView::ShowNotice(const std::string& title, const std::string& message,
                             const std::string& button) {
    auto alert = std::make_shared<ui::AlertView>(title, message, nullptr, button);
    alert->show();
}

void ZavMRMCView::SetPriceText(const std::string& text) {
    if (m_labelPrice) m_labelPrice->setText(text);
}

void ZavMRMCView::SetNumText(const std::string& text) {
    if (m_labelNum) m_labelNum->setText(text);
}

// ---- The table ---------------------------------------------------------------

double ZavMRMCView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row == 0) return 15;
    if (path.row % 2 == 1) return hCell;
    return (height - 15 - 3 * hCell) / 3 + 1;
}

void ZavMRMCView::AddStepper(ui::View& content, std::shared_ptr<ui::Label>& label,
                             ui::Button*& minus, ui::Button*& plus, void (ZavMRMCView::*down)(),
                             void (ZavMRMCView::*up)()) {
    const double inner = width - 20;
    auto frame = std::make_shared<ui::ImageView>(ui::Rect(10, 0, inner, hCell));
    frame->setImage(Picture("frame_keyboard"));
    content.addSubview(frame);
    const double side = inner * 0.25 - 5;
    auto subtract = std::make_shared<ui::Button>(ui::Rect(10, 0, side, hCell));
    ui::ImagePtr subPicture = Picture("sub_n");
    subtract->setBackgroundImage(subPicture, ui::kControlStateNormal);
    if (!subPicture) subtract->setTitle("-", ui::kControlStateNormal);
    subtract->setTitleColor(NameColour(), ui::kControlStateNormal);
    subtract->addTarget([this, down](ui::Button&) { (this->*down)(); },
                        ui::kControlEventTouchUpInside);
    content.addSubview(subtract);
    minus = subtract.get();
    const double labelWidth = inner * 0.5 + 10;
    label = std::make_shared<ui::Label>(ui::Rect(10 + side, 2, labelWidth, hCell - 4));
    label->setTextAlignment(ui::TextAlignment::kCenter);
    label->setText("0");
    label->setTextColor(NameColour());
    content.addSubview(label);
    auto add = std::make_shared<ui::Button>(ui::Rect(10 + side + labelWidth, 0, side, hCell));
    ui::ImagePtr addPicture = Picture("add_n");
    add->setBackgroundImage(addPicture, ui::kControlStateNormal);
    if (!addPicture) add->setTitle("+", ui::kControlStateNormal);
    add->setTitleColor(NameColour(), ui::kControlStateNormal);
    add->addTarget([this, up](ui::Button&) { (this->*up)(); }, ui::kControlEventTouchUpInside);
    content.addSubview(add);
    plus = add.get();
}

ui::TableViewCellPtr ZavMRMCView::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    // Each row has a cell of its own, made once.
    auto& cell = m_cells[path.row];
    if (cell) return cell;
    cell = std::make_shared<ui::TableViewCell>("Cell" + std::to_string(path.row));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(m_viewBackgroudColor);
    cell->contentView().setBackgroundColor(m_viewBackgroudColor);
    ui::View& content = cell->contentView();
    if (path.row == 1) {
        AddStepper(content, m_labelPrice, m_priceMinus, m_pricePlus,
                   &ZavMRMCView::btnSubtractPriceClicked, &ZavMRMCView::btnAddPriceClicked);
    } else if (path.row == 3) {
        AddStepper(content, m_labelNum, m_numMinus, m_numPlus, &ZavMRMCView::btnSubtractNumClicked,
                   &ZavMRMCView::btnAddNumClicked);
    } else if (path.row == 5) {
        auto ok = std::make_shared<ui::Button>(ui::Rect(10, 0, width - 20, hCell));
        ok->setBackgroundColor(m_btnOKClickedColor);
        ok->setTitleColor(NameColour(), ui::kControlStateNormal);
        ok->addTarget([this](ui::Button&) { btnOKClick(); }, ui::kControlEventTouchUpInside);
        content.addSubview(ok);
        m_okButton = ok.get();
        setViewType(m_viewType);
    }
    return cell;
}

// ---- Drawing -----------------------------------------------------------------

void ZavMRMCView::drawRect(const ui::Rect& rect) {
    ui::View::drawRect(rect);
    ui::DrawContext* ctx = ui::CurrentContext();
    if (ctx == nullptr) return;
    ctx->SaveGState();
    // The keypad's grid, drawn with the origin at its lower left.
    ctx->TranslateCTM(width, rect.height() - 10);
    ctx->ScaleCTM(1, -1);
    ctx->SetStrokeColor(m_lineColor);
    ctx->SetLineWidth(1);
    const double gridW = 3 * columnWidth, gridH = 4 * rowHeight;
    ctx->StrokeRect(ui::Rect(0, 0, gridW, gridH));
    for (int i = 1; i <= 3; ++i)
        ctx->StrokeLine(ui::Point{0, i * rowHeight}, ui::Point{gridW, i * rowHeight});
    for (int i = 1; i <= 2; ++i)
        ctx->StrokeLine(ui::Point{i * columnWidth, 0}, ui::Point{i * columnWidth, gridH});
    ctx->RestoreGState();
}

}  // namespace trade
