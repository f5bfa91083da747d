// The article and message pages' drop-down menu.
#include "article_menu.h"

#include "colour_set.h"
#include "frame_theme.h"
#include "table_view_blocks.h"
#include "ui/image.h"
#include "ui/label.h"
#include "zav_core_sdk_delegate.h"

namespace messages {
namespace {

ui::Color PopColour(std::string_view attr) {
    const core::Colour c = core::ZavColorSet::sharedInstance().GetColor("Pop_News", attr);
    return ui::Color::FromRgb(c.r, c.g, c.b, c.a);
}

const ArticleItem kArticleItems[] = {
    {"ZZAV", ArticleAction::kFont, "setfont", "增大字体"},
    {"FXDQQ", ArticleAction::kQQ, "share2qq", "分享到QQ"},
    {"FXDQQKJ", ArticleAction::kQZone, "qzone", "分享到QQ空间"},
    {"FXDPYQ", ArticleAction::kFriends, "friends", "分享到朋友圈"},
    {"FXDWX", ArticleAction::kWeChat, "wechart", "分享到微信"},
    {"FXDWB", ArticleAction::kWeibo, "weibo", "分享到微博"},
    {"SHOUCANG", ArticleAction::kFavourite, "favorite", "收藏"},
};

}  // namespace

const ArticleItem* ArticleItemOf(std::string_view itemID,
                                 std::initializer_list<std::string_view> prefixes) {
    for (std::string_view prefix : prefixes) {
        if (itemID.substr(0, prefix.size()) != prefix) continue;
        const std::string_view suffix = itemID.substr(prefix.size());
        for (const ArticleItem& item : kArticleItems)
            if (suffix == item.suffix) return &item;
    }
    return nullptr;
}

std::string ArticleItemLabel(const ArticleItem& item, bool bigText, bool favourite) {
    std::string label = item.label;
    if (item.action == ArticleAction::kFont && bigText) label = "减小字体";
    if (item.action == ArticleAction::kFavourite && favourite) label = "已收藏";
    return shell::DisplayText(label);
}

ArticleMenu::ArticleMenu(core::ZAVCoreSDKDelegate& locator, Source source)
    : m_locator(locator), m_source(std::move(source)) {}

void ArticleMenu::Build(ui::View& page) {
    m_more = std::make_shared<ui::Button>(ui::Rect(0, 0, 20, 20));
    m_more->setBackgroundColor(ui::Color::Clear());
    m_more->setImage(m_locator.GetZavSkinImg2("NavBar", "more"), ui::kControlStateNormal);
    m_more->setImage(m_locator.GetZavSkinImg2("NavBar", "more_p"), ui::kControlStateSelected);
    m_more->addTarget(
        [this](ui::Button&) {
            if (m_source.more) m_source.more();
        },
        ui::kControlEventTouchUpInside);

    m_cover = std::make_shared<ui::Button>(ui::Rect());
    m_cover->setBackgroundColor(ui::Color::Clear());
    m_cover->addTarget(
        [this](ui::Button&) {
            if (m_source.cover) m_source.cover();
        },
        ui::kControlEventTouchUpInside);

    const double width = page.frame().size.width;
    m_table = std::make_shared<ui::TableView>(ui::Rect(width - kWidth, 0, kWidth, 0));
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setBackgroundColor(PopColour("BackColor"));
    m_table->setRowHeight(kRowHeight);
    shell::UITableViewDataSourceBlocks& data = shell::useBlocksForDataSource(*m_table);
    data.numberOfRowsInSectionBlock = [this](ui::TableView&, int) {
        return m_source.count ? m_source.count() : 0;
    };
    data.cellForRowAtIndexPathBlock = [this](ui::TableView&, ui::IndexPath path) {
        return Cell(path.row);
    };
    shell::UITableViewDelegateBlocks& delegate = shell::useBlocksForDelegate(*m_table);
    delegate.heightForRowAtIndexPathBlock = [](ui::TableView&, ui::IndexPath) {
        return kRowHeight;
    };
    delegate.didSelectRowAtIndexPathBlock = [this](ui::TableView&, ui::IndexPath path) {
        if (m_source.choose) m_source.choose(path.row);
    };
    page.addSubview(m_cover);
    page.addSubview(m_table);
    page.bringSubviewToFront(m_table.get());
}

ui::TableViewCellPtr ArticleMenu::Cell(int index) {
    auto cell = std::make_shared<ui::TableViewCell>("ZavDropdownListTableViewCell");
    cell->setBackgroundColor(PopColour("BackColor"));
    const std::optional<Row> row = m_source.row ? m_source.row(index) : std::nullopt;
    if (!row) return cell;

    auto icon = std::make_shared<ui::Button>(ui::Rect(10, 12, 20, 22));
    icon->setBackgroundColor(ui::Color::Clear());
    ui::ImagePtr picture = m_locator.GetZavSkinImg2("ZavController_Resource", row->icon);
    // Skin pictures carry no scale: fitted to the icon's 20 x 22 points.
    if (picture)
        if (ui::ImagePtr fitted = ui::ScaledImage(*picture, {20, 22}, ui::Image::ScreenScale()))
            picture = fitted;
    icon->setImage(picture, ui::kControlStateNormal);
    if (row->isFontRow) icon->setImage(picture, ui::kControlStateHighlighted);
    icon->addTarget(
        [this, index](ui::Button&) {
            if (m_source.run) m_source.run(index);
        },
        ui::kControlEventTouchUpInside);
    cell->contentView().addSubview(icon);

    auto label = std::make_shared<ui::Label>(ui::Rect(40, 0, 110, kRowHeight));
    label->setTextAlignment(ui::TextAlignment::kLeft);
    label->setFont(ui::Font::SystemFont(15));
    label->setTextColor(PopColour("TxtColor"));
    label->setText(row->label);
    cell->contentView().addSubview(label);

    if (!row->isFontRow) {
        auto line = std::make_shared<ui::View>(ui::Rect(0, 0, kWidth, 0.5));
        line->setBackgroundColor(PopColour("DivideColor"));
        cell->contentView().addSubview(line);
    }
    return cell;
}

void ArticleMenu::Reload() {
    if (m_table) m_table->reloadData();
}

void ArticleMenu::TapMore() {
    if (m_more) m_more->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
}

void ArticleMenu::Toggle(ui::View& page) {
    if (!m_table) return;
    ui::Rect list = m_table->frame();
    // The state changes with the tap, not at the animation's end: a tap
    // before the end turns the menu back.
    if (!m_opened) {
        list.size.height = double(m_source.count ? m_source.count() : 0) * kRowHeight;
        const ui::Rect cover = page.frame();
        page.bringSubviewToFront(m_cover.get());
        page.bringSubviewToFront(m_table.get());
        ui::View::animate(kSeconds, [&] {
            m_table->setFrame(list);
            m_cover->setFrame(ui::Rect(0, 0, cover.size.width, cover.size.height));
        });
    } else {
        list.size.height = 0;
        ui::Rect cover = m_cover->frame();
        cover.size.height = 0;
        ui::View::animate(kSeconds, [&] {
            m_table->setFrame(list);
            m_cover->setFrame(cover);
        });
    }
    m_opened = !m_opened;
}

}  // namespace messages
