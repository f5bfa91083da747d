// The drop-down menu of the article and message pages: the "more" button
// for the navigation bar's right slot, a table of 44-point rows 150 points
// wide at the top right of the page, and a transparent button over the page
// under it that closes it. The rows show the skin's icon (20 x 22 at
// (10, 12)) that runs the row's action and leaves the menu open, and the
// label; every row but the text-size row has a divider on top. Opening and
// closing take 0.1 s; the state changes with the tap. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/button.h"
#include "ui/table_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace messages {

// The items the layout's article and message menus may hold, by the part
// of their ID after "ZXMORE_", "TWMORE_" or "XXMORE_".
enum class ArticleAction { kFont, kQQ, kQZone, kFriends, kWeChat, kWeibo, kFavourite };
struct ArticleItem {
    const char* suffix;
    ArticleAction action;
    const char* icon;
    const char* label;
};
// The item of an ID with one of the prefixes; nullptr for any other.
const ArticleItem* ArticleItemOf(std::string_view itemID,
                                 std::initializer_list<std::string_view> prefixes);
// The label a row shows now: "减小字体" while the text is large, "已收藏"
// while the page's item is a favourite (shown through the display texts).
std::string ArticleItemLabel(const ArticleItem& item, bool bigText, bool favourite);

// Runs the page's action of an item (the pages name their actions alike).
template <class Page>
void RunArticleAction(Page& page, ArticleAction action) {
    switch (action) {
        case ArticleAction::kFont:
            page.OnbtnSetfontClick();
            break;
        case ArticleAction::kQQ:
            page.OnbtnShare2qqClick();
            break;
        case ArticleAction::kQZone:
            page.OnbtnShare2qzoneClick();
            break;
        case ArticleAction::kFriends:
            page.OnbtnShare2FriendsClick();
            break;
        case ArticleAction::kWeChat:
            page.OnbtnShare2WechartClick();
            break;
        case ArticleAction::kWeibo:
            page.OnbtnShare2WeiboClick();
            break;
        case ArticleAction::kFavourite:
            page.OnbtnShare2Favorate();
            break;
    }
}

class ArticleMenu {
public:
    // How a row looks; nothing for a row of an unknown item (backgrounds
    // only).
    struct Row {
        std::string icon;  // of the skin group "ZavController_Resource"
        std::string label;
        bool isFontRow = false;
    };
    struct Source {
        std::function<int()> count;
        std::function<std::optional<Row>(int index)> row;
        // The icon's action (the menu stays open).
        std::function<void(int index)> run;
        // A tap on the row: its action, then the menu closes.
        std::function<void(int index)> choose;
        // The "more" button's and the cover's taps.
        std::function<void()> more;
        std::function<void()> cover;
    };

    static constexpr double kWidth = 150;
    static constexpr double kRowHeight = 44;
    static constexpr double kSeconds = 0.1;

    ArticleMenu(core::ZAVCoreSDKDelegate& locator, Source source);

    // Makes the button, the cover and the table; the last two go on top of
    // the page's view.
    void Build(ui::View& page);
    // Opens the closed menu, closes the open one.
    void Toggle(ui::View& page);
    // Sends the "more" button's tap (which closes the open menu).
    void TapMore();
    void Reload();

    bool isOpened() const { return m_opened; }
    const std::shared_ptr<ui::Button>& moreButton() const { return m_more; }
    const std::shared_ptr<ui::TableView>& table() const { return m_table; }

private:
    ui::TableViewCellPtr Cell(int index);

    core::ZAVCoreSDKDelegate& m_locator;
    Source m_source;
    bool m_opened = false;
    std::shared_ptr<ui::Button> m_more;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::Button> m_cover;
};

// The menu source of a page whose rows are the layout's item IDs, read
// through items at every call (a page may switch lists): the row's icon
// and the page's RowLabel, the icon running the item's action, a tap on the
// row the page's ChooseRow, the "more" button and the cover the page's
// btnMoreClick and bthBackgroundClick. rowOf reads an ID with the page's
// prefixes. The page owns the menu, so the menu never outlives it.
template <class Page>
ArticleMenu::Source ItemMenuSource(Page& page,
                                   std::function<const std::vector<std::string>&()> items,
                                   const ArticleItem* (*rowOf)(const std::string&)) {
    auto itemAt = [items, rowOf](int index) -> std::pair<const ArticleItem*, std::string> {
        const std::vector<std::string>& list = items();
        if (index < 0 || size_t(index) >= list.size()) return {nullptr, std::string()};
        return {rowOf(list[size_t(index)]), list[size_t(index)]};
    };
    ArticleMenu::Source source;
    source.count = [items] { return int(items().size()); };
    source.row = [&page, itemAt](int index) -> std::optional<ArticleMenu::Row> {
        const auto [row, itemID] = itemAt(index);
        if (row == nullptr) return std::nullopt;
        return ArticleMenu::Row{row->icon, page.RowLabel(itemID),
                                row->action == ArticleAction::kFont};
    };
    source.run = [&page, itemAt](int index) {
        if (const ArticleItem* row = itemAt(index).first) RunArticleAction(page, row->action);
    };
    source.choose = [&page](int index) { page.ChooseRow(index); };
    source.more = [&page] { page.btnMoreClick(); };
    source.cover = [&page] { page.bthBackgroundClick(); };
    return source;
}

}  // namespace messages
