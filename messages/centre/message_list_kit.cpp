#include "message_list_kit.h"

#include "colour_info.h"
#include "zav_message_content_cell.h"

namespace messages {

MessageListFrame::~MessageListFrame() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    if (m_header) m_header->setDelegate(nullptr);
    if (m_footer) m_footer->setDelegate(nullptr);
}

void MessageListFrame::Build(ui::View& root, core::ZAVCoreSDKDelegate* locator,
                             ui::TableViewDataSource* source, ui::TableViewDelegate* delegate,
                             ui::PullRefreshDelegate* pulls) {
    const ui::Color back =
        locator ? MessageColour(*locator, core::ColourProperty::table_BackColor, ui::Color::White())
                : ui::Color::White();
    root.setBackgroundColor(back);
    m_table = ui::MakeView<ui::TableView>(root.bounds());
    m_table->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
    m_table->setBackgroundColor(back);
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setDataSource(source);
    m_table->setDelegate(delegate);
    root.addSubview(m_table);

    const double w = root.bounds().width();
    const bool black = BlackSkin();
    const ui::Color text =
        locator ? MessageColour(*locator, core::ColourProperty::table_Detail_TextColor,
                                ui::Color::Gray())
                : ui::Color::Gray();
    const auto style =
        black ? ui::ActivityIndicatorStyle::kWhite : ui::ActivityIndicatorStyle::kGray;
    const char* arrow = black ? "whiteArrow.png" : "blackArrow.png";
    m_header = ui::MakeView<ui::PullRefreshView>(ui::Rect(0, -60, w, 60), arrow, text, style,
                                                 ui::PullRefreshView::Edge::kTop);
    m_header->setDelegate(pulls);
    m_table->insertSubviewAtIndex(m_header, 0);
    m_footer = ui::MakeView<ui::PullRefreshView>(ui::Rect(0, root.bounds().height(), w, 60), arrow,
                                                 text, style, ui::PullRefreshView::Edge::kBottom);
    m_footer->setDelegate(pulls);
    m_table->insertSubviewAtIndex(m_footer, 0);

    m_activity = ui::MakeView<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kWhite);
    m_activity->setHidesWhenStopped(true);
    m_activity->setCenter(ui::Point(root.bounds().MidX(), root.bounds().MidY()));
    m_activity->setAutoresizingMask(
        ui::kAutoresizingFlexibleLeftMargin | ui::kAutoresizingFlexibleRightMargin |
        ui::kAutoresizingFlexibleTopMargin | ui::kAutoresizingFlexibleBottomMargin);
    root.addSubview(m_activity);
    m_activity->startAnimating();
}

void MessageListFrame::Fit(double width) {
    for (ui::PullRefreshView* pull : {m_header.get(), m_footer.get()}) {
        if (!pull) continue;
        ui::Rect f = pull->frame();
        f.size.width = width;
        pull->setFrame(f);
    }
}

void MessageListFrame::StopActivity() {
    if (loading()) m_activity->stopAnimating();
}

void MessageListFrame::Reload() {
    if (m_table) m_table->reloadData();
}

void MessageListFrame::EndHeader() {
    m_headerLoading = false;
    if (m_header && m_table) m_header->refreshScrollViewDataSourceDidFinishedLoading(*m_table);
}

void MessageListFrame::EndFooter() {
    m_footerLoading = false;
    if (m_footer && m_table) m_footer->refreshScrollViewDataSourceDidFinishedLoading(*m_table);
}

void MessageListFrame::ShowFooter(bool shown) {
    if (m_footer) m_footer->setHidden(!shown);
}

void MessageListFrame::DidScroll(ui::ScrollView& scroll, bool hasRows,
                                 const std::function<void()>& loadMore) {
    if (m_header) m_header->refreshScrollViewDidScroll(scroll);
    if (!m_footer) return;
    m_footer->refreshScrollViewDidScroll(scroll);
    const double end = scroll.contentSize().height;
    if (!m_footerLoading && hasRows && !m_footer->isHidden() && end > scroll.bounds().height() &&
        scroll.contentOffset().y + scroll.bounds().height() >= end)
        loadMore();
}

void MessageListFrame::DidEndDragging(ui::ScrollView& scroll) {
    if (m_header) m_header->refreshScrollViewDidEndDragging(scroll);
}

bool MessageListFrame::HeaderPulled(ui::PullRefreshView& pull) {
    if (&pull != m_header.get()) return false;
    m_headerLoading = true;
    return true;
}

bool MessageListFrame::IsLoading(ui::PullRefreshView& pull) const {
    return &pull == m_header.get() ? m_headerLoading : m_footerLoading;
}

}  // namespace messages
