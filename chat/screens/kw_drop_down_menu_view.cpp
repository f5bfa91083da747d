#include "kw_drop_down_menu_view.h"

#include "chat_style.h"
#include "ui/label.h"

namespace chat {

namespace {

constexpr double kSpacerHeight = 10;
const char* const kImages[2] = {"kf_chat", "tg_chat"};
const char* const kTexts[2] = {"客服", "投顾"};

}  // namespace

KwDropDownMenuView::KwDropDownMenuView(const ui::Rect& frame, core::ZAVCoreSDKDelegate* locator)
    : m_sdkdelegate(locator),
      m_width(frame.size.width),
      m_height(frame.size.height),
      m_cellHeight((frame.size.height - kSpacerHeight) / 2) {
    setFrame(frame);
    m_background = std::make_shared<ui::ImageView>(style::BundleImage("listbackground"));
    m_background->setFrame(ui::Rect{{0, 0}, frame.size});
    addSubview(m_background);
    m_table = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, frame.size});
    m_table->setBackgroundColor(ui::Color::Clear());
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    addSubview(m_table);
}

double KwDropDownMenuView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    return indexPath.row == 0 ? kSpacerHeight : m_cellHeight;
}

ui::TableViewCellPtr KwDropDownMenuView::cellForRowAtIndexPath(ui::TableView& table,
                                                               ui::IndexPath indexPath) {
    const std::string identifier = "Cell" + std::to_string(indexPath.row);
    if (ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(identifier))
        return cell;
    auto cell = std::make_shared<ui::TableViewCell>(identifier);
    cell->setBackgroundColor(ui::Color::Clear());
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    if (indexPath.row == 1 || indexPath.row == 2) {
        const double gap = (m_width - 50) / 3;
        auto icon = std::make_shared<ui::ImageView>(style::BundleImage(kImages[indexPath.row - 1]));
        icon->setFrame(ui::Rect{{gap, 10}, {20, 20}});
        auto label = std::make_shared<ui::Label>();
        label->setFrame(ui::Rect{{gap + 20 + gap, 10}, {30, 20}});
        label->setText(kTexts[indexPath.row - 1]);
        label->setTextColor(ui::Color::White());
        label->setFont(ui::Font::BoldSystemFont(15));
        label->setTextAlignment(ui::TextAlignment::kCenter);
        cell->contentView().addSubview(icon);
        cell->contentView().addSubview(label);
        if (indexPath.row == 1) {
            auto line = std::make_shared<ui::View>();
            line->setFrame(ui::Rect{{0, m_cellHeight - 1}, {m_width, 1}});
            line->setBackgroundColor(style::MenuLine());
            cell->contentView().addSubview(line);
        }
    }
    return cell;
}

void KwDropDownMenuView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (m_delegate) m_delegate->GotoChatPageWithPerson(indexPath.row);
}

}  // namespace chat
