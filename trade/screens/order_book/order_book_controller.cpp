#include "order_book_controller.h"

#include <cmath>

#include "order_book_cell.h"
#include "order_entry_style.h"
#include "runloop/run_loop.h"
#include "size_set.h"
#include "stock_order_manager.h"

namespace trade {

ZavPKViewController::~ZavPKViewController() {
    cleandata();
    platform::RunLoop::Main().CancelDelayed(this);
}

void ZavPKViewController::viewDidLoad() {
    // Five zero records until the manager's first refresh.
    m_levels = MakeOrderBook();
}

void ZavPKViewController::setM_sdkdelegate(core::ZAVCoreSDKDelegate* locator) {
    m_locator = locator;
    view()->setBackgroundColor(TradeSetColour("TradeBar", "BackColor"));
}

double ZavPKViewController::RowHeight() {
    return std::floor(core::ZavSizeSet::sharedInstance().GetSize("TradeComponent", "cellHeight") +
                      0.5);
}

double ZavPKViewController::FittedRowHeight() const {
    // The book never scrolls: a level that does not fit would never show.
    const double height = m_table ? m_table->bounds().size.height : 0;
    const double fit = std::floor((height - 10) / 10);
    return fit > 0 ? std::min(RowHeight(), fit) : RowHeight();
}

double ZavPKViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return FittedRowHeight();
}

void ZavPKViewController::viewDidLayoutSubviews() {
    if (m_table) {
        if (m_table->frame() != view()->bounds()) {
            m_table->setFrame(view()->bounds());
            m_table->reloadData();
        }
        return;
    }
    m_table = std::make_shared<ui::TableView>(view()->bounds());
    m_table->setBackgroundColor(TradeSetColour("TradeBar", "BackColor"));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setScrollEnabled(false);
    view()->addSubview(m_table);
}

void ZavPKViewController::setNotification() {
    m_observation = platform::NotificationCenter::Default().AddObserver(
        this, kManagerShuaXin, [this](const platform::Notification&) { Manager_ShuaXin(); });
}

void ZavPKViewController::Manager_ShuaXin() {
    // Only the A-share source exists; the book of any other kind keeps its
    // array and only redraws.
    if (m_kind == 1 && m_manager) m_levels = m_manager->futuresTradeData;
    if (m_table) m_table->reloadData();
}

void ZavPKViewController::cleandata() { m_observation.Reset(); }

void ZavPKViewController::cleanScreen() {
    // In place: once refreshed, the array is the manager's own.
    ClearOrderBook(m_levels);
    if (m_table) m_table->reloadData();
}

const FUTURESTRADE& ZavPKViewController::RecordOf(ui::IndexPath indexPath) const {
    static const FUTURESTRADE kZero;
    const size_t index = indexPath.section == 0 ? size_t(4 - indexPath.row) : size_t(indexPath.row);
    return index < m_levels.size() && m_levels[index] ? *m_levels[index] : kZero;
}

ui::TableViewCellPtr ZavPKViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                ui::IndexPath indexPath) {
    std::shared_ptr<PKTableViewCell> cell = std::dynamic_pointer_cast<PKTableViewCell>(
        table.dequeueReusableCellWithIdentifier("PKCELL"));
    if (!cell) cell = std::make_shared<PKTableViewCell>("PKCELL");
    if (m_manager) {
        cell->setNumDigitsFormat(m_manager->numDigitsFormat);
        cell->setManager(m_manager);
    }
    cell->setStockTYPE(m_kind == 1 ? 0 : 1);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    const FUTURESTRADE& record = RecordOf(indexPath);
    const bool bid = indexPath.section == 1;
    cell->setType(bid ? 1 : 0);
    cell->setNameStr(bid ? LevelName(1, indexPath.row + 1) : LevelName(0, 5 - indexPath.row));
    // The cell's labels come with its first layout; lay it out now so that
    // the first fill already shows.
    cell->setFrame(ui::Rect(0, 0, view()->bounds().size.width, FittedRowHeight()));
    cell->layoutIfNeeded();
    cell->layoutSubviews();
    cell->setM_isUp(bid ? record.BuyIsUp : record.SellIsUp);
    cell->setFuturesTrade(record);
    cell->contentView().setBackgroundColor(TradeSetColour("TradeBar", "BackColor"));
    return cell;
}

ui::ViewPtr ZavPKViewController::viewForHeaderInSection(ui::TableView&, int section) {
    const double W = view()->bounds().size.width;
    auto header = std::make_shared<ui::View>(ui::Rect(10, 0, W - 20, 10));
    if (section == 1) {
        auto line = std::make_shared<ui::View>(ui::Rect(0, 5, W, 1));
        line->setBackgroundColor(TradeSetColour("TradeBar", "ClickBackColor"));
        header->addSubview(line);
    }
    return header;
}

void ZavPKViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    const FUTURESTRADE& record = RecordOf(indexPath);
    const double price =
        indexPath.section == 1 ? record.buyContractPrice : record.sellContractPrice;
    if (m_delegate) m_delegate->clickPKCell(price);
    if (ui::TableViewCell* cell = table.cellForRowAtIndexPath(indexPath)) Flash(*cell);
}

void ZavPKViewController::tapRow(ui::IndexPath indexPath) {
    if (m_table) didSelectRowAtIndexPath(*m_table, indexPath);
}

void ZavPKViewController::Flash(ui::TableViewCell& cell) {
    cell.contentView().setBackgroundColor(TradeSetColour("TradeBar", "ClickBackColor"));
    std::weak_ptr<ui::View> weak = cell.shared_from_this();
    platform::RunLoop::Main().PostDelayed(
        int64_t(kRowFlashSeconds * 1000),
        [weak] {
            if (auto v = std::dynamic_pointer_cast<ui::TableViewCell>(weak.lock()))
                v->contentView().setBackgroundColor(TradeSetColour("TradeBar", "BackColor"));
        },
        this);
}

}  // namespace trade
