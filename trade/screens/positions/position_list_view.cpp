#include "position_list_view.h"

#include "ixcommon/ix_common.h"
#include "runloop/run_loop.h"
#include "order_entry_style.h"
#include "position_records.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "tile_requests.h"
#include "trade_account_registry.h"
#include "trade_display_settings.h"
#include "ui/font.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

namespace {

constexpr double kPageSwitchWidth = 65;
constexpr int64_t kProfitField = 204;

std::string PositionPageName(const std::string& function) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"1114", "持仓"}, {"3246", "融资负债"}, {"3238", "融券负债"}, {"3234", "融券负债"},
        {"3232", "负债"}, {"1000", "融资标的"}, {"1001", "担保品"},   {"1458", "港股通持仓"}};
    for (const auto& [number, name] : kNames)
        if (function == number) return name;
    return function;
}

// A row of the list: one label per line of each column.
class PositionRowCell : public ui::TableViewCell {
public:
    PositionRowCell() : ui::TableViewCell("PositionRow") {}
    std::string className() const override { return "PositionRowCell"; }
    void Show(const PositionPage& page, const std::vector<double>& widths,
              const platform::Dictionary& row, double height) {
        for (const auto& label : m_labels) label->removeFromSuperview();
        m_labels.clear();
        double x = 0;
        for (size_t c = 0; c < page.size() && c < widths.size(); ++c) {
            const PositionColumn& column = page[c];
            const bool two = column.fields.size() == 2;
            for (size_t line = 0; line < column.fields.size(); ++line) {
                auto label = std::make_shared<ui::Label>();
                const platform::Value* value = row.Find(std::to_string(column.fields[line]));
                const std::string text = value ? value->StringValue() : std::string();
                label->setText(text.empty() ? "--" : text);
                const double y = two ? (line == 0 ? 4 : height / 2) : 0;
                const double h = two ? height / 2 - 4 : height;
                label->setFrame(ui::Rect(x + 6, y, widths[c] - 12, h));
                label->setTextAlignment(c == 0 ? ui::TextAlignment::kLeft
                                               : ui::TextAlignment::kRight);
                label->setFont(ui::Font::SystemFont(line == 0 ? 14 : 12));
                // A name or number wider than its column is drawn smaller,
                // whole, rather than cut to its first characters.
                label->setAdjustsFontSizeToFitWidth(true);
                label->setMinimumFontSize(9);
                ui::Color colour =
                    TradeSetColour("TradeBar", line == 0 ? "TxtColor" : "SubTxtColor");
                if (column.fields[line] == kProfitField) {
                    const int sign = ProfitSign(text);
                    if (sign > 0) colour = TradeSetColour("Default", "Up");
                    if (sign < 0) colour = TradeSetColour("Default", "Down");
                }
                label->setTextColor(colour);
                contentView().addSubview(label);
                m_labels.push_back(label);
            }
            x += widths[c];
        }
    }

private:
    std::vector<std::shared_ptr<ui::Label>> m_labels;
};

}  // namespace

StockDisplayListView::StockDisplayListView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame), m_locator(locator) {
    m_session = locator.GetSessionMgr();
    m_registry = &TradeAccountRegistry::Shared();
    m_receiver = std::make_shared<quotes::TileReceiver>(
        [this](const platform::Value& answer, const platform::Value& param) {
            OnAnswer(answer, param);
        });
    setBackgroundColor(TradeSetColour("TradeBar", "BackColor"));
    m_header = std::make_shared<ui::View>();
    m_header->setBackgroundColor(TradeSetColour("TradeBar", "BackColor"));
    addSubview(m_header);
    m_table = std::make_shared<ui::TableView>();
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setBackgroundColor(TradeSetColour("TradeBar", "BackColor"));
    addSubview(m_table);
    m_status = std::make_shared<ui::Label>();
    m_status->setTextAlignment(ui::TextAlignment::kCenter);
    m_status->setFont(ui::Font::SystemFont(13));
    m_status->setTextColor(TradeSetColour("TradeBar", "SubTxtColor"));
    addSubview(m_status);
    Layout();
}

StockDisplayListView::~StockDisplayListView() { m_receiver->Forget(); }

const PositionPage& StockDisplayListView::columns() const {
    static const PositionPage kNone;
    return m_page < m_pages.size() ? m_pages[m_page] : kNone;
}

void StockDisplayListView::Layout() {
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    m_header->setFrame(ui::Rect(0, 0, W, kHeaderHeight));
    const double tableHeight = std::max(0.0, H - kHeaderHeight - m_muneHeight);
    m_table->setFrame(ui::Rect(0, kHeaderHeight, W, tableHeight));
    m_status->setFrame(ui::Rect(0, kHeaderHeight + 10, W, 24));
}

std::vector<double> StockDisplayListView::ColumnWidths() const {
    const double W = bounds().size.width;
    const size_t n = columns().size();
    if (n == 0) return {};
    if (n == 1) return {W};
    if (m_pageButtonStyle) return std::vector<double>(n, (W - 10) / double(n));
    // The first column holds the page switch; the others share the rest.
    std::vector<double> widths(n, (W - kPageSwitchWidth - 10) / double(n - 1));
    widths[0] = kPageSwitchWidth + 10;
    return widths;
}

void StockDisplayListView::setHostType(int32_t hostType) {
    m_hostType = hostType;
    ClientInfoRef account = m_registry ? m_registry->GetActiveClientInfo(hostType) : nullptr;
    m_sessionId = account ? account->sessionid : -1;
    if (auto settings = VovUruroConfig_V2::sharedInstance(uint64_t(hostType)))
        m_pageButtonStyle = settings->nCCStockDisplayList != 0;
    if (m_pages.empty()) m_pages = DefaultPositionColumns();
    // Every function has its page; pages without their own columns take
    // the last set's.
    while (m_pages.size() < m_functions.size()) m_pages.push_back(m_pages.back());
    selectPage(0);
}

void StockDisplayListView::BuildHeader() {
    for (const auto& v : std::vector<ui::ViewPtr>(m_header->subviews())) v->removeFromSuperview();
    m_pageSwitch.reset();
    m_pageButton.reset();
    const std::vector<double> widths = ColumnWidths();
    const PositionPage& page = columns();
    double x = 0;
    for (size_t c = 0; c < page.size(); ++c) {
        if (c == 0 && m_functions.size() > 1 && m_pageButtonStyle) {
            // A tap on the page's name moves on to the next page.
            m_pageButton = std::make_shared<ui::Button>();
            m_pageButton->setTitle(PositionPageName(m_functions[m_page]), ui::kControlStateNormal);
            m_pageButton->setTitleColor(TradeSetColour("TradeBar", "TxtColor"),
                                        ui::kControlStateNormal);
            m_pageButton->setFrame(ui::Rect(x + 5, 3, widths[c] - 10, kHeaderHeight - 6));
            m_pageButton->addTarget(
                [this](ui::Button&) { SelectLater((m_page + 1) % m_functions.size()); },
                ui::kControlEventTouchUpInside);
            m_header->addSubview(m_pageButton);
        } else if (c == 0 && m_functions.size() > 1) {
            std::vector<std::string> names;
            for (const std::string& f : m_functions) names.push_back(PositionPageName(f));
            m_pageSwitch = std::make_shared<ui::SegmentedControl>(names);
            m_pageSwitch->setFrame(ui::Rect(5, 3, kPageSwitchWidth, kHeaderHeight - 6));
            m_pageSwitch->setSelectedSegmentIndex(int(m_page));
            m_pageSwitch->setTintColor(TradeSetColour("TradeBar", "TxtColor"));
            m_pageSwitch->onValueChanged = [this](ui::SegmentedControl& control) {
                SelectLater(size_t(control.selectedSegmentIndex()));
            };
            m_header->addSubview(m_pageSwitch);
        } else {
            auto title = std::make_shared<ui::Label>();
            title->setText(page[c].title);
            title->setFont(ui::Font::SystemFont(12));
            title->setTextColor(TradeSetColour("TradeBar", "SubTxtColor"));
            title->setTextAlignment(c == 0 ? ui::TextAlignment::kLeft : ui::TextAlignment::kRight);
            title->setFrame(ui::Rect(x + 6, 0, widths[c] - 12, kHeaderHeight));
            m_header->addSubview(title);
        }
        x += widths[c];
    }
}

void StockDisplayListView::ShowStatus(const std::string& text) {
    m_statusText = text;
    m_status->setText(text);
    m_status->setHidden(text.empty());
}

void StockDisplayListView::SelectLater(size_t page) {
    // The header, with the control being tapped, is made again: switch on
    // the next turn, once the control's call has returned.
    std::weak_ptr<ui::View> weak = shared_from_this();
    platform::RunLoop::Main().Post([weak, page] {
        if (auto self = std::dynamic_pointer_cast<StockDisplayListView>(weak.lock()))
            self->selectPage(page);
    });
}

void StockDisplayListView::selectPage(size_t page) {
    if (page >= m_functions.size()) return;
    m_page = page;
    m_rows.clear();
    Layout();
    BuildHeader();
    m_table->reloadData();
    reload();
}

void StockDisplayListView::reload() {
    ++m_requestSerial;
    const std::optional<uint32_t> number = PositionFunctionNumber(m_functions[m_page]);
    if (!number) {
        // A page without a function has nothing to ask for.
        ShowStatus("暂无数据");
        return;
    }
    std::shared_ptr<IXCommon> request =
        m_registry && m_sessionId >= 0 ? m_registry->Create5XCommon(m_sessionId) : nullptr;
    if (!request || m_session == nullptr) {
        ShowStatus("请先登录交易账户");
        return;
    }
    request->AddEOL();
    request->SetEOR();
    const std::optional<std::string> text = request->GetMobIXStr();
    if (!text || text->empty()) return;
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&quotes::TileReceiver::OnRecive, "OnReceiveList:Param:"),
        platform::Value(m_requestSerial));
    ShowStatus("正在查询…");
    if (m_session->TCJYCall5xHCheck(*number, *text, m_sessionId, cb) == 0)
        ShowStatus("查询未能发出");
}

void StockDisplayListView::OnAnswer(const platform::Value& answer, const platform::Value& param) {
    // Only the answer to the latest request counts: a page switch while one
    // was under way drops the earlier one.
    if (param.UnsignedValue() != m_requestSerial) return;
    PositionAnswer read = ReadPositionAnswer(answer);
    if (!read.ok) {
        ShowStatus(read.error.empty() ? "查询失败" : "查询失败：" + read.error);
        return;
    }
    m_rows = std::move(read.rows);
    ShowStatus(m_rows.empty() ? "暂无数据" : "");
    m_table->reloadData();
}

ui::TableViewCellPtr StockDisplayListView::cellForRowAtIndexPath(ui::TableView& table,
                                                                 ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<PositionRowCell>(
        table.dequeueReusableCellWithIdentifier("PositionRow"));
    if (!cell) cell = std::make_shared<PositionRowCell>();
    cell->setSeparator(TradeSetColour("TradeBar", "DivideColor"), ui::EdgeInsets{0, 10, 0, 10});
    cell->contentView().setBackgroundColor(TradeSetColour("TradeBar", "BackColor"));
    if (size_t(indexPath.row) < m_rows.size())
        cell->Show(columns(), ColumnWidths(), m_rows[size_t(indexPath.row)], kRowHeight);
    return cell;
}

void StockDisplayListView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (m_delegate && size_t(indexPath.row) < m_rows.size())
        m_delegate->passCellData(m_rows[size_t(indexPath.row)]);
}

void StockDisplayListView::tapRow(int row) {
    didSelectRowAtIndexPath(*m_table, ui::IndexPath{0, row});
}

}  // namespace trade
