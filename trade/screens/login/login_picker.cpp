#include "login_picker.h"

#include <algorithm>

#include "ui/label.h"

namespace trade {

LoginPicker::LoginPicker(std::string title, std::vector<std::string> items, uint64_t type,
                         bool dark)
    : m_titleText(std::move(title)),
      m_items(std::move(items)),
      m_type(type),
      m_palette(LoginPalette::ForSkin(dark)) {}

void LoginPicker::viewDidLoad() {
    if (styleBackButton) styleBackButton(*this);
    ui::View* root = view();
    root->setBackgroundColor(ui::Color::Clear());
    m_box = std::make_shared<ui::View>();
    m_box->setBackgroundColor(m_palette.back);
    m_box->setCornerRadius(8);
    m_box->setClipsToBounds(true);

    m_title = std::make_shared<ui::Label>();
    m_title->setText(m_titleText);
    m_title->setTextAlignment(ui::TextAlignment::kCenter);
    m_title->setFont(ui::Font::SystemFont(17));
    m_title->setTextColor(m_palette.text);
    m_title->setBackgroundColor(m_palette.field);
    m_titleLine = std::make_shared<ui::View>();
    m_titleLine->setBackgroundColor(m_palette.button);

    m_table = std::make_shared<ui::TableView>();
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setBackgroundColor(m_palette.back);

    m_cancel = std::make_shared<ui::Button>();
    m_cancel->setTitle("取消", ui::kControlStateNormal);
    m_cancel->setTitleColor(m_palette.note, ui::kControlStateNormal);
    m_cancel->setTitleFont(ui::Font::SystemFont(16));
    m_cancel->setBackgroundColor(m_palette.button);
    m_cancel->addTarget(
        [this](ui::Button&) {
            if (onSelect) onSelect(*this, -1);
        },
        ui::kControlEventTouchUpInside);

    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{m_title, m_titleLine, m_table, m_cancel})
        m_box->addSubview(v);
    root->addSubview(m_box);
    LayoutBox();
    m_table->reloadData();
}

void LoginPicker::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    LayoutBox();
}

void LoginPicker::LayoutBox() {
    if (!m_box) return;
    const ui::Rect bounds = view()->bounds();
    const size_t shown = std::min(m_items.size(), kMaxRowsShown);
    const double height = double(shown) * kRowHeight + kTitleHeight + kButtonHeight;
    const double width = bounds.width() - 2 * kEdge;
    const ui::Rect box(kEdge, (bounds.height() - height) / 2, width, height);
    if (m_box->frame() == box) return;
    m_box->setFrame(box);
    m_title->setFrame(ui::Rect(0, 0, width, kTitleHeight));
    m_titleLine->setFrame(ui::Rect(0, kTitleHeight - 1, width, 1));
    m_table->setFrame(ui::Rect(0, kTitleHeight, width, height - kTitleHeight - kButtonHeight));
    m_cancel->setFrame(ui::Rect(0, height - kButtonHeight, width, kButtonHeight));
}

bool LoginPicker::keyCommand(const ui::KeyEvent& key) {
    return key.code == ui::KeyCode::kEscape && ui::PressButton(m_cancel.get());
}

int LoginPicker::numberOfRowsInSection(ui::TableView&, int) { return int(m_items.size()); }

ui::TableViewCellPtr LoginPicker::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>("Cell");
    ui::View& content = cell->contentView();
    for (const auto& sub : std::vector<ui::ViewPtr>(content.subviews())) sub->removeFromSuperview();
    cell->setBackgroundColor(m_palette.back);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    const double width = table.bounds().width();
    auto label = std::make_shared<ui::Label>();
    label->setFrame(ui::Rect(0, 0, width, kRowHeight - 1));
    label->setText(size_t(path.row) < m_items.size() ? m_items[size_t(path.row)] : "");
    label->setTextAlignment(ui::TextAlignment::kCenter);
    label->setFont(ui::Font::SystemFont(15));
    label->setTextColor(m_palette.text);
    label->setBackgroundColor(m_palette.back);
    auto line = std::make_shared<ui::View>(ui::Rect(0, kRowHeight - 1, width, 1));
    line->setBackgroundColor(m_palette.button);
    content.addSubview(label);
    content.addSubview(line);
    return cell;
}

void LoginPicker::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (onSelect) onSelect(*this, int64_t(path.row));
}

}  // namespace trade
