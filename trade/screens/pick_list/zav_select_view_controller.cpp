#include "zav_select_view_controller.h"

namespace trade {

namespace {

const ui::Color kLineGrey = ui::Color::FromBytes(236, 236, 236);

}  // namespace

void ZavSelectViewController::viewDidLoad() {
    ui::View* root = view();
    root->setBackgroundColor(ui::Color::Clear());
    const ui::Rect bounds = root->bounds();
    const size_t n = m_items.size();
    const double height = n < 5 ? double(n + 2) * kRowHeight : kMaxPanelHeight;
    const double width = bounds.width() - 2 * kEdge;
    m_panel =
        std::make_shared<ui::View>(ui::Rect(kEdge, (bounds.height() - height) / 2, width, height));
    m_panel->setBackgroundColor(ui::Color::White());
    m_panel->setCornerRadius(8);
    m_panel->setClipsToBounds(true);

    m_titleLabel = std::make_shared<ui::Label>();
    m_titleLabel->setFrame(ui::Rect(0, 0, width, kRowHeight));
    m_titleLabel->setText(title());
    m_titleLabel->setFont(ui::Font::BoldSystemFont(19));
    m_titleLabel->setTextAlignment(ui::TextAlignment::kCenter);
    m_titleLabel->setTextColor(ui::Color::FromBytes(255, 0, 0));
    m_titleLabel->setBackgroundColor(ui::Color::Clear());
    auto line = std::make_shared<ui::View>(ui::Rect(0, kRowHeight - 1, width, 1));
    line->setBackgroundColor(kLineGrey);

    m_table =
        std::make_shared<ui::TableView>(ui::Rect(0, kRowHeight, width, height - 2 * kRowHeight));
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setBackgroundColor(ui::Color::White());
    m_table->setDataSource(this);
    m_table->setDelegate(this);

    m_cancel = std::make_shared<ui::Button>();
    m_cancel->setFrame(ui::Rect(0, height - kRowHeight, width, kRowHeight));
    m_cancel->setBackgroundColor(kLineGrey);
    m_cancel->setTitle("取消", ui::kControlStateNormal);
    m_cancel->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
    m_cancel->setTitleFont(ui::Font::SystemFont(15));
    m_cancel->addTarget([this](ui::Button&) { OnClickCancel(); }, ui::kControlEventTouchUpInside);

    // The panel keeps its margins and stays in the middle of the screen it
    // covers at any size that takes (a window resized while it shows).
    m_panel->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                 ui::kAutoresizingFlexibleTopMargin |
                                 ui::kAutoresizingFlexibleBottomMargin);
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{m_titleLabel, line, m_table, m_cancel}) {
        v->setAutoresizingMask(v->autoresizingMask() | ui::kAutoresizingFlexibleWidth);
        m_panel->addSubview(v);
    }
    root->addSubview(m_panel);
    m_table->reloadData();
}

void ZavSelectViewController::OnClickCancel() {
    if (m_delegate) m_delegate->DidSelectIndex(*this, -1);
}

int ZavSelectViewController::numberOfRowsInSection(ui::TableView&, int) {
    return int(m_items.size());
}

ui::TableViewCellPtr ZavSelectViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                    ui::IndexPath path) {
    // Each row keeps a cell of its own, so a row's text never moves to another.
    const std::string id = "Cell" + std::to_string(path.section) + std::to_string(path.row);
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    if (cell) return cell;
    cell = std::make_shared<ui::TableViewCell>(id);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(ui::Color::White());
    ui::Label& text = cell->textLabel();
    text.setText(size_t(path.row) < m_items.size() ? m_items[size_t(path.row)] : "");
    text.setTextColor(ui::Color::Black());
    text.setFont(ui::Font::SystemFont(15));
    text.setTextAlignment(ui::TextAlignment::kCenter);
    text.setBackgroundColor(ui::Color::White());
    auto line = std::make_shared<ui::View>(ui::Rect(0, kRowHeight - 1, table.bounds().width(), 1));
    line->setBackgroundColor(kLineGrey);
    line->setAutoresizingMask(ui::kAutoresizingFlexibleWidth);
    cell->contentView().addSubview(line);
    return cell;
}

void ZavSelectViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (m_delegate) m_delegate->DidSelectIndex(*this, int64_t(path.row));
}

}  // namespace trade
