// What the message and notice lists share around their table: the table on
// the skin's background without separators, the pull-down header and the
// load-more footer, the activity indicator that turns until the first
// answer, and the rule by which reaching the end of the list asks for more.
#pragma once

#include <memory>

#include "ui/activity_indicator.h"
#include "ui/pull_refresh_view.h"
#include "ui/table_view.h"
#include "zav_core_sdk_delegate.h"

namespace messages {

struct MessageListViews {
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::PullRefreshView> header;
    std::shared_ptr<ui::PullRefreshView> footer;
    std::shared_ptr<ui::ActivityIndicator> activity;
};

// The table fills the root; header and footer go into the table, the
// indicator (started) into the root's middle.
MessageListViews MakeMessageListViews(ui::View& root, core::ZAVCoreSDKDelegate* locator,
                                      ui::TableViewDataSource* source,
                                      ui::TableViewDelegate* delegate,
                                      ui::PullRefreshDelegate* pulls);
// The pull views follow the root's width.
void FitMessageListViews(const MessageListViews& views, double width);
// Unhooks the delegates (the owner is going).
void ReleaseMessageListViews(const MessageListViews& views);
// Whether the list stands scrolled to its end under a shown footer.
bool ReachedListEnd(const ui::ScrollView& scroll, const ui::PullRefreshView& footer);

}  // namespace messages
