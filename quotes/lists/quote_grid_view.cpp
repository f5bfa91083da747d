#include "quote_grid_view.h"

#include <cmath>

#include "device/main_screen.h"
#include "log/system_log.h"
#include "ui/button.h"
#include "zav_header_helpers.h"

namespace quotes {

namespace {

constexpr double kTabBarHeight = 50;
constexpr const char* kMoreTitle = "查看更多";

double ScreenWidth() { return std::trunc(platform::GetMainScreen().width); }

ui::Color Skin(const core::ColourInfo* colours, core::ColourProperty p, ui::Color fallback) {
    return GridColour(colours ? colours->Get(p) : std::nullopt, fallback);
}

}  // namespace

EZavGridView::EZavGridView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator, bool btflag,
                           Kind kind)
    : ui::View(frame),
      m_locator(locator),
      m_colours(locator.GetColorInfo()),
      m_sizes(locator.GetPosInfo()),
      m_kind(kind),
      m_builtSize(frame.size) {
    const bool clearRows = locator.GetColorStyle() == 1;
    const ui::Color rowBack =
        Skin(m_colours.get(), core::ColourProperty::SCGrid_BackColor, ui::Color::White());
    double height = TableHeight(frame.height());
    if (btflag) height += kTabBarHeight;

    m_table = ui::MakeView<ui::GridView>(ui::Rect(0, 0, ScreenWidth(), height));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setFrozenColumnCount(1);
    m_table->setBackgroundColor(clearRows ? ui::Color::Clear() : rowBack);
    m_table->setSeparatorColor(Skin(m_colours.get(), core::ColourProperty::SCGrid_DivideColor,
                                    ui::Color::FromWhite(0.85)));
    m_table->setRowHeight(m_sizes ? m_sizes->SCGrid_Height() : 50);
    m_table->setHeaderHeight(bcfgflag() ? 0 : (m_sizes ? m_sizes->SCGridHead_Height() : 30));
    m_table->setAlwaysBounceVertical(!bcfgflag());
    m_table->setShowsHorizontalScrollIndicator(false);
    if (bcfgflag()) m_table->setBounces(false);

    if (m_kind != Kind::kEmbedded) {
        const std::string arrow = clearRows ? "blackArrow.png" : "whiteArrow.png";
        const ui::ActivityIndicatorStyle spinner =
            clearRows ? ui::ActivityIndicatorStyle::kWhite : ui::ActivityIndicatorStyle::kGray;
        const ui::Color caption =
            Skin(m_colours.get(), core::ColourProperty::SCGridHead_TxtColor, ui::Color::Black());
        auto make = [&](ui::PullRefreshView::Edge edge) {
            auto pull = ui::MakeView<ui::PullRefreshView>(
                ui::Rect(0, -height, ScreenWidth(), height), arrow, caption, spinner, edge);
            const bool clear = clearRows && !(m_kind == Kind::kPullDownOnly &&
                                              edge == ui::PullRefreshView::Edge::kTop);
            pull->setBackgroundColor(clear ? ui::Color::Clear() : rowBack);
            pull->setDelegate(this);
            // Behind the grid's rows and pinned header, so a pull shows it
            // between the header and the first row.
            m_table->insertSubviewAtIndex(pull, 0);
            return pull;
        };
        m_pullDown = make(ui::PullRefreshView::Edge::kTop);
        if (m_kind == Kind::kPaged) m_pullUp = make(ui::PullRefreshView::Edge::kBottom);
    }
    addSubview(m_table);
    ResetFooterViewFrame();
    RefreshDataSource();
}

EZavGridView::~EZavGridView() {
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
    if (m_pullDown) m_pullDown->setDelegate(nullptr);
    if (m_pullUp) m_pullUp->setDelegate(nullptr);
}

double EZavGridView::TableHeight(double frameHeight) const {
    const double h = std::trunc(frameHeight);
    const float row = m_sizes ? m_sizes->SCGrid_Height() : 50.0f;
    if (bcfgflag()) return std::trunc(float(h) - 4 * row);
    return std::trunc(float(h) - (2 * row - 4));
}

void EZavGridView::layoutSubviews() {
    // A new frame size lays the table out again (and gives up the tab
    // bar's 50 points the construction may have added).
    const ui::Size size = bounds().size;
    if (size.width != m_builtSize.width || size.height != m_builtSize.height) {
        m_builtSize = size;
        const double h = bcfgflag() ? std::trunc(size.height) : TableHeight(size.height);
        m_table->setFrame(ui::Rect(0, 0, ScreenWidth(), std::max(0.0, h)));
        ResetFooterViewFrame();
        m_table->reloadData();
    }
    PlaceMoreRow();
}

ui::Point EZavGridView::contentOffset() const { return m_table->contentOffset(); }

void EZavGridView::setContentOffset(ui::Point offset) { m_table->setContentOffset(offset); }

void EZavGridView::setSorttype(unsigned type) {
    m_sorttype = type;
    m_headSort.sortType = type;
    FlushHead();
}

int EZavGridView::tableRowCount() const {
    if (rows.empty()) return 0;
    return int(rows.size()) + (bcfgflag() && m_bmoreflag ? 1 : 0);
}

void EZavGridView::Flush() {
    Reloaddata();
    ResetFooterViewFrame();
}

void EZavGridView::Reloaddata() {
    m_table->reloadData();
    setNeedsLayout();
}

void EZavGridView::FlushHead() {
    for (ui::GridViewCell* cell : m_table->visibleCells()) {
        auto* c = dynamic_cast<EZavGridViewCell*>(cell);
        if (c && c->row() == 0) c->Fill(*this, 0, c->column());
    }
}

void EZavGridView::ResetFooterViewFrame() {
    if (!m_pullUp) {
        if (m_pullDown) {
            const double h = m_table->bounds().height();
            m_pullDown->setFrame(ui::Rect(0, m_table->headerHeight() - h, ScreenWidth(), h));
        }
        return;
    }
    const double h = m_table->bounds().height();
    if (m_pullDown)
        m_pullDown->setFrame(ui::Rect(0, m_table->headerHeight() - h, ScreenWidth(), h));
    const double bottom = m_table->headerHeight() + tableRowCount() * m_table->rowHeight();
    m_pullUp->setFrame(ui::Rect(0, std::max(bottom, h), m_table->bounds().width(), h));
}

void EZavGridView::RefreshDataSource() {
    if (m_pullDown) m_pullDown->refreshCaption();
    if (m_pullUp) m_pullUp->refreshCaption();
}

void EZavGridView::doneHeadLoadingTableViewData() {
    m_loading = false;
    if (m_pullDown) m_pullDown->refreshScrollViewDataSourceDidFinishedLoading(*m_table);
}

void EZavGridView::doneFooterLoadingTableViewData() {
    m_loading = false;
    if (m_pullUp) m_pullUp->refreshScrollViewDataSourceDidFinishedLoading(*m_table);
}

void EZavGridView::reloadTableViewDataSource(bool direct) {
    m_loading = true;
    if (gridDelegate) gridDelegate->reloadTableViewDataSource(*this, direct);
}

ui::View* EZavGridView::moreRow() const {
    return m_more && !m_more->isHidden() ? m_more.get() : nullptr;
}

void EZavGridView::PlaceMoreRow() {
    const bool shown = bcfgflag() && m_bmoreflag && !rows.empty();
    if (!shown) {
        if (m_more) m_more->setHidden(true);
        return;
    }
    const double rowHeight = m_table->rowHeight();
    if (!m_more) {
        auto more = ui::MakeView<ui::Button>();
        const bool large = platform::GetMainScreen().LongSide() == 736;
        more->setTitle(kMoreTitle, ui::kControlStateNormal);
        more->setTitleFont(shell::zavFontOfSize(large ? 17 : 15, false));
        more->setTitleColor(
            Skin(m_colours.get(), core::ColourProperty::cell_setting_detailtextColor,
                 ui::Color::FromWhite(0.5)),
            ui::kControlStateNormal);
        more->setBackgroundColor(m_table->backgroundColor());
        more->addTarget(
            [this](ui::Button&) {
                if (gridDelegate) gridDelegate->didSelectRow(*this, unsigned(rows.size() + 1), 0);
            },
            ui::kControlEventTouchUpInside);
        m_more = more;
        addSubview(m_more);
    }
    m_more->setHidden(false);
    const double y =
        m_table->headerHeight() + double(rows.size()) * rowHeight - m_table->contentOffset().y;
    m_more->setFrame(ui::Rect(0, y, m_table->bounds().width(), rowHeight));
}

int EZavGridView::numberOfRowsInGridView(ui::GridView&) {
    // The more row is laid over the grid, below the data rows; the grid
    // still keeps room for it.
    return tableRowCount();
}

int EZavGridView::numberOfColumnsInGridView(ui::GridView&) {
    return 1 + int(ValueColumnCount(colWidth));
}

double EZavGridView::widthForColumn(ui::GridView&, int column) {
    if (column == 0) return FixedColumnWidth(colWidth);
    return ValueColumnWidth(colWidth, size_t(column - 1));
}

ui::GridViewCellPtr EZavGridView::cellForIndex(ui::GridView& grid, ui::GridIndex index) {
    if (index.row >= int(rows.size())) {
        // The more row's place: an empty cell under the overlay.
        auto cell = grid.dequeueReusableCellWithIdentifier("ZavMoreCell");
        if (!cell) cell = std::make_shared<ui::GridViewCell>("ZavMoreCell");
        cell->setBackgroundColor(ui::Color::Clear());
        return cell;
    }
    const bool fixed = index.column == 0;
    const std::string id =
        fixed ? std::string("ZavGridCell") : "ZavGridRowCell" + std::to_string(index.column - 1);
    auto cell =
        std::dynamic_pointer_cast<EZavGridViewCell>(grid.dequeueReusableCellWithIdentifier(id));
    if (!cell)
        cell = std::make_shared<EZavGridViewCell>(
            id, fixed ? EZavGridViewCell::Kind::kFixed : EZavGridViewCell::Kind::kValue, m_locator);
    cell->Fill(*this, unsigned(index.row + 1), fixed ? 0 : size_t(index.column - 1));
    return cell;
}

ui::GridViewCellPtr EZavGridView::headerCellForColumn(ui::GridView& grid, int column) {
    if (!m_headShown) {
        // The header takes the grid's sort state once, when first shown.
        m_headShown = true;
        m_headSort = {m_sortcol, m_sorttype};
    }
    const bool fixed = column == 0;
    const std::string id =
        fixed ? std::string("ZavGridHeadCell") : "ZavGridHeadCell" + std::to_string(column);
    auto cell =
        std::dynamic_pointer_cast<EZavGridViewCell>(grid.dequeueReusableCellWithIdentifier(id));
    if (!cell)
        cell = std::make_shared<EZavGridViewCell>(
            id, fixed ? EZavGridViewCell::Kind::kFixed : EZavGridViewCell::Kind::kValue, m_locator);
    cell->Fill(*this, 0, fixed ? 0 : size_t(column - 1));
    return cell;
}

void EZavGridView::didSelectRow(ui::GridView& grid, int row, int column) {
    grid.deselectRow(row);
    if (row >= int(rows.size())) {
        // The more row (under its overlay) reports the count of the content.
        if (gridDelegate) gridDelegate->didSelectRow(*this, unsigned(rows.size() + 1), 0);
        return;
    }
    if (gridDelegate) gridDelegate->didSelectRow(*this, unsigned(row + 1), unsigned(column));
}

void EZavGridView::didTapHeaderForColumn(ui::GridView&, int column) {
    if (column < 1) return;
    m_headSort.Tap(unsigned(column));
    FlushHead();
    if (gridDelegate) gridDelegate->didSort(*this, m_headSort.sortCol, m_headSort.sortType);
}

ui::PullRefreshView* EZavGridView::PullViewFor(const ui::ScrollView& scroll) const {
    return scroll.contentOffset().y > 0 ? m_pullUp.get() : m_pullDown.get();
}

void EZavGridView::scrollViewDidScroll(ui::ScrollView& scroll) {
    const ui::Point offset = scroll.contentOffset();
    if (offset.x != m_sideways) {
        // The value columns moved sideways (all rows and the header share
        // the one offset).
        m_sideways = offset.x;
        platform::SystemLogf("scrollViewDidScroll x=%f y=%f", offset.x, 0.0);
    }
    if (auto* pull = PullViewFor(scroll)) pull->refreshScrollViewDidScroll(scroll);
    if (m_more) PlaceMoreRow();
}

void EZavGridView::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    if (auto* pull = PullViewFor(scroll)) pull->refreshScrollViewDidEndDragging(scroll);
}

void EZavGridView::pullRefreshDidTrigger(ui::PullRefreshView& view) {
    reloadTableViewDataSource(&view == m_pullUp.get());
}

std::string EZavGridView::pullRefreshCaption(ui::PullRefreshView& view) {
    if (!gridDelegate) return {};
    return &view == m_pullUp.get() ? gridDelegate->getRefreshFooterDataSource(*this)
                                   : gridDelegate->getRefreshHeaderDataSource(*this);
}

}  // namespace quotes
