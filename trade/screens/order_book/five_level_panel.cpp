#include "five_level_panel.h"

#include <cmath>
#include <cstdio>

#include "colour_info.h"
#include "custom_setting.h"
#include "device/main_screen.h"
#include "order_entry_style.h"
#include "page_style.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "size_set.h"
#include "tile_requests.h"
#include "trade_data.h"
#include "ui/font.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace trade {

namespace {

constexpr int kPanelDividerRow = 5;

std::string PanelConverted(const std::string& text) {
    return core::ZavUtil::F(text).value_or(text);
}

}  // namespace

ZavPKCell_V2::ZavPKCell_V2() : ui::TableViewCell("ZavPKCell_V2") {
    const double S = platform::GetMainScreen().width;
    const double h = core::ZavSizeSet::sharedInstance().GetSize("RZRQTradeComponent", "cellHeight");
    const double u = (S / 3 - 10) / 3;
    auto make = [&](double x, double w, ui::TextAlignment alignment) {
        auto label = std::make_shared<ui::Label>();
        label->setFrame(ui::Rect(x, 0, w, h));
        label->setTextAlignment(alignment);
        contentView().addSubview(label);
        return label;
    };
    m_label1 = make(0, u - 10, ui::TextAlignment::kLeft);
    m_label2 = make(u - 10, u + 3, ui::TextAlignment::kRight);
    m_label3 = make(2 * u - 7, u + 7, ui::TextAlignment::kRight);
}

ZavPKView_V2::ZavPKView_V2(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame), m_locator(locator) {
    m_session = locator.GetSessionMgr();
    m_eGetData = locator.GetEGetData();
    m_width = float(frame.size.width);
    m_height = float(frame.size.height);
    m_hCell = m_height / 11;
    m_receiver = std::make_shared<quotes::TileReceiver>(
        [this](const platform::Value& answer, const platform::Value& param) {
            OnGetHQinfo(answer, param);
        });
    RefreshRowStyle();
    m_table = std::make_shared<ui::TableView>(ui::Rect(0, 0, m_width, m_height));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setBounces(false);
    addSubview(m_table);
}

ZavPKView_V2::~ZavPKView_V2() {
    // An answer still under way finds the receiver without its panel.
    m_receiver->Forget();
    cleandata();
    platform::RunLoop::Main().CancelDelayed(this);
}

void ZavPKView_V2::setViewBackgroudColor(ui::Color colour) {
    m_viewBackground = colour;
    m_table->setBackgroundColor(colour);
    setBackgroundColor(colour);
}

void ZavPKView_V2::cleanscreen() {
    if (m_timer) m_timer->Invalidate();
    const std::shared_ptr<core::CustomSetting> setting = m_locator.GetCustomSetting();
    const int64_t seconds = setting ? int64_t(setting->nHQReflushTime) : 5;
    m_timer = platform::RunLoop::Main().ScheduleTimer(std::max<int64_t>(seconds, 1) * 1000, true,
                                                      [this](platform::Timer&) { timerUpdate(); });
    m_timer->SetFireDate(platform::kDistantFuture);
}

void ZavPKView_V2::changeStockCode(const std::string& code, bool startTimer) {
    m_stockCode = code;
    sendAgreement(code);
    if (startTimer && m_timer) m_timer->SetFireDate(platform::kDistantPast);
}

void ZavPKView_V2::changeStockCode(const std::string& code) {
    m_stockCode = code;
    sendAgreement(code);
}

void ZavPKView_V2::OnTradeGp(const platform::Array& securities) {
    if (securities.empty()) return;
    const platform::Value& first = securities[0];
    m_stockCode = first["ZQCODE"].StringValue();
    m_strNumberDigits = first["JDPRICE"].StringValue();
    m_numDigitsFormat = "%." + m_strNumberDigits + "f";
    sendAgreement(m_stockCode);
    if (m_timer) m_timer->SetFireDate(platform::kDistantPast);
}

void ZavPKView_V2::ZeroLevels() { ClearOrderBook(m_levels); }

std::string ZavPKView_V2::Price(double value) const {
    return FormatLevelPrice(m_numDigitsFormat, value);
}

void ZavPKView_V2::wipeData() {
    m_stockCode.clear();
    ZeroLevels();
    m_table->reloadData();
}

void ZavPKView_V2::cleandata() {
    if (!m_timer) return;
    m_timer->SetFireDate(platform::kDistantFuture);
    m_timer->Invalidate();
    m_timer.reset();
}

void ZavPKView_V2::timerUpdate() {
    // An empty code still counts as set (after wipeData), as the owner's
    // pause is the switch that stops the requests.
    if (m_timerOn) sendAgreement(m_stockCode);
}

void ZavPKView_V2::sendAgreement(const std::string& code) {
    if (m_session == nullptr) return;
    platform::Dictionary request{{"ZQCODE", platform::Value(code)},
                                 {"ZQSETCODE", platform::Value(m_exchangeNameCode)},
                                 {"Bspnum", platform::Value(5)},
                                 {"HasHQinfo", platform::Value(1)}};
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&quotes::TileReceiver::OnRecive, "OnGetHQinfo:option:"));
    m_session->GetHQInfo(request, 0, 0, m_sessionType, cb);
}

std::string ZavPKView_V2::LimitPrice(const std::string& name, double close, bool up) const {
    // The limits follow the exchange's rule for the security (its kind,
    // board and name), not a flat ten per cent of the close.
    if (m_session == nullptr || close == 0) return Price(0);
    const platform::Array limits =
        m_session->GetSecuZDT(m_stockCode, name, m_exchangeNameCode, close);
    if (limits.size() < 2) return Price(0);
    return Price(LevelNumber(limits[up ? 0 : 1]));
}

void ZavPKView_V2::OnGetHQinfo(const platform::Value& answer, const platform::Value&) {
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        ZeroLevels();
        m_table->reloadData();
        return;
    }
    const std::optional<BookQuote> quote = ReadBookAnswer(m_levels, answer["KEY_DATA"]);
    if (!quote) return;
    const double C = quote->close;
    const double N = quote->now;
    m_closePrice = float(C);
    m_up = N - C > 0;
    char zf[48];
    if (C > -0.001 && C < 0.001)
        std::snprintf(zf, sizeof(zf), "0.00%%");
    else
        std::snprintf(zf, sizeof(zf), "%.2f%%", (N - C) / C * 100);
    const std::string& name = quote->name;
    platform::Dictionary summary{{"zf", platform::Value(zf)},
                                 {"zt", platform::Value(LimitPrice(name, C, true))},
                                 {"dt", platform::Value(LimitPrice(name, C, false))},
                                 {"upOrdown", platform::Value(m_up)}};
    if (m_delegate) m_delegate->passPKInfoData(summary);
    RefreshRowStyle();
    if ((m_oldStockCode.empty() || m_oldStockCode != m_stockCode) && m_delegate &&
        m_delegate->answersPassPriceSellString()) {
        m_delegate->passPriceSellString(
            platform::Dictionary{{"SellP1", platform::Value(Price(m_levels[0]->sellContractPrice))},
                                 {"BuyP1", platform::Value(Price(m_levels[0]->buyContractPrice))},
                                 {"Close", platform::Value(Price(C))},
                                 {"Now", platform::Value(Price(N))}});
        m_oldStockCode = m_stockCode;
    }
    m_table->reloadData();
}

void ZavPKView_V2::RefreshRowStyle() {
    using P = core::ColourProperty;
    const core::ColourInfo* colours = m_locator.GetColorInfo().get();
    m_style.text = LabelTextColour();
    m_style.up = shell::TableColour(colours, P::hq_up_Color, ui::Color::Red());
    m_style.down = shell::TableColour(colours, P::hq_down_Color, ui::Color::Green());
    m_style.fontSize =
        core::ZavSizeSet::sharedInstance().GetFont("TradeComponent", "FontInput") - 2;
    for (int row = 0; row < 11; ++row) {
        if (row == kPanelDividerRow) continue;
        const bool ask = row < kPanelDividerRow;
        m_style.names[row] = PanelConverted(ask ? LevelName(0, 5 - row) : LevelName(1, row - 5));
    }
}

ui::Color ZavPKView_V2::LabelTextColour() const {
    const core::ClientInfo* info = m_eGetData ? m_eGetData->clientinfos().get() : nullptr;
    const core::Colour* c = info ? info->ColourNamed("WT_LABELTEXTCOLOR") : nullptr;
    if (c == nullptr) return ui::Color::Black();
    return ui::Color::FromRgb(c->r, c->g, c->b, c->a);
}

ui::TableViewCellPtr ZavPKView_V2::cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) {
    const int row = indexPath.row;
    if (row == kPanelDividerRow) {
        auto cell = std::make_shared<ui::TableViewCell>("Cell" + std::to_string(row));
        auto line = std::make_shared<ui::View>(ui::Rect(10, m_hCell * 0.5 - 1, m_width - 20, 1));
        line->setBackgroundColor(TradeSetColour("TradeRepay2", "ClickBackColor"));
        cell->contentView().addSubview(line);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        cell->setBackgroundColor(m_cellBackground);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<ZavPKCell_V2>(
        table.dequeueReusableCellWithIdentifier("ZavPKCell_V2"));
    if (!cell) cell = std::make_shared<ZavPKCell_V2>();
    FillCell(*cell, row);
    return cell;
}

void ZavPKView_V2::FillCell(ZavPKCell_V2& cell, int row) {
    const bool ask = row < kPanelDividerRow;
    const FUTURESTRADE& record = *m_levels[ask ? size_t(4 - row) : size_t(row - 6)];
    cell.label1().setText(m_style.names[row]);
    const ui::Color text = m_style.text;
    const double p = ask ? record.sellContractPrice : record.buyContractPrice;
    if (p < 0.001) {
        cell.label2().setText("--");
    } else {
        cell.label2().setText(Price(p));
        const float d = float(p - double(m_closePrice));
        if (d >= 0 && d < 0.0001f)
            cell.setButtonColor(text);
        else if (d > 0.0001f)
            cell.setButtonColor(m_style.up);
        else if (d < 0)
            cell.setButtonColor(m_style.down);
    }
    const double v = ask ? record.sellDelegateNum : record.buyDelegateNum;
    const long long whole = static_cast<long long>(v);
    cell.label3().setText(whole < 1 ? "--" : std::to_string(whole));
    const double size =
        core::ZavSizeSet::sharedInstance().GetFont("TradeComponent", "FontInput") - 2;
    // Fonts only when they change: a new font measures the text again.
    if (cell.label1().font().pointSize != size) {
        cell.label1().setFont(ui::Font::BoldSystemFont(size));
        cell.label2().setFont(ui::Font::Named("Arial", size));
        cell.label3().setFont(ui::Font::Named("Arial", size));
    }
    cell.label1().setTextColor(text);
    cell.label3().setTextColor(text);
    cell.contentView().setBackgroundColor(m_cellBackground);
    cell.setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
}

void ZavPKView_V2::btnCellClicked(const std::string& price) {
    if (m_nextViewBlock) m_nextViewBlock(price);
}

void ZavPKView_V2::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.row == kPanelDividerRow) return;
    auto* cell = dynamic_cast<ZavPKCell_V2*>(table.cellForRowAtIndexPath(indexPath));
    if (cell == nullptr) return;
    if (m_nextViewBlock) btnCellClicked(cell->label2().text());
    cell->contentView().setBackgroundColor(TradeSetColour("TradeBar", "ClickBackColor"));
    std::weak_ptr<ui::View> weak = cell->shared_from_this();
    const ui::Color back = m_cellBackground;
    platform::RunLoop::Main().PostDelayed(
        int64_t(kRowFlashSeconds * 1000),
        [weak, back] {
            if (auto v = std::dynamic_pointer_cast<ZavPKCell_V2>(weak.lock()))
                v->contentView().setBackgroundColor(back);
        },
        this);
}

void ZavPKView_V2::tapRow(int row) { didSelectRowAtIndexPath(*m_table, ui::IndexPath{0, row}); }

}  // namespace trade
