#include "message_list_kit.h"

#include "colour_info.h"
#include "zav_message_content_cell.h"

namespace messages {

MessageListViews MakeMessageListViews(ui::View& root, core::ZAVCoreSDKDelegate* locator,
                                      ui::TableViewDataSource* source,
                                      ui::TableViewDelegate* delegate,
                                      ui::PullRefreshDelegate* pulls) {
    MessageListViews v;
    const ui::Color back =
        locator ? MessageColour(*locator, core::ColourProperty::table_BackColor, ui::Color::White())
                : ui::Color::White();
    root.setBackgroundColor(back);
    v.table = ui::MakeView<ui::TableView>(root.bounds());
    v.table->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
    v.table->setBackgroundColor(back);
    v.table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    v.table->setDataSource(source);
    v.table->setDelegate(delegate);
    root.addSubview(v.table);

    const double w = root.bounds().width();
    const bool black = BlackSkin();
    const ui::Color text =
        locator ? MessageColour(*locator, core::ColourProperty::table_Detail_TextColor,
                                ui::Color::Gray())
                : ui::Color::Gray();
    const auto style =
        black ? ui::ActivityIndicatorStyle::kWhite : ui::ActivityIndicatorStyle::kGray;
    const char* arrow = black ? "whiteArrow.png" : "blackArrow.png";
    v.header = ui::MakeView<ui::PullRefreshView>(ui::Rect(0, -60, w, 60), arrow, text, style,
                                                 ui::PullRefreshView::Edge::kTop);
    v.header->setDelegate(pulls);
    v.table->insertSubviewAtIndex(v.header, 0);
    v.footer = ui::MakeView<ui::PullRefreshView>(ui::Rect(0, root.bounds().height(), w, 60), arrow,
                                                 text, style, ui::PullRefreshView::Edge::kBottom);
    v.footer->setDelegate(pulls);
    v.table->insertSubviewAtIndex(v.footer, 0);

    v.activity = ui::MakeView<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kWhite);
    v.activity->setHidesWhenStopped(true);
    v.activity->setCenter(ui::Point(root.bounds().MidX(), root.bounds().MidY()));
    v.activity->setAutoresizingMask(
        ui::kAutoresizingFlexibleLeftMargin | ui::kAutoresizingFlexibleRightMargin |
        ui::kAutoresizingFlexibleTopMargin | ui::kAutoresizingFlexibleBottomMargin);
    root.addSubview(v.activity);
    v.activity->startAnimating();
    return v;
}

void FitMessageListViews(const MessageListViews& views, double width) {
    for (ui::PullRefreshView* pull : {views.header.get(), views.footer.get()}) {
        if (!pull) continue;
        ui::Rect f = pull->frame();
        f.size.width = width;
        pull->setFrame(f);
    }
}

void ReleaseMessageListViews(const MessageListViews& views) {
    if (views.table) {
        views.table->setDataSource(nullptr);
        views.table->setDelegate(nullptr);
    }
    if (views.header) views.header->setDelegate(nullptr);
    if (views.footer) views.footer->setDelegate(nullptr);
}

bool ReachedListEnd(const ui::ScrollView& scroll, const ui::PullRefreshView& footer) {
    const double end = scroll.contentSize().height;
    return !footer.isHidden() && end > scroll.bounds().height() &&
           scroll.contentOffset().y + scroll.bounds().height() >= end;
}

}  // namespace messages
