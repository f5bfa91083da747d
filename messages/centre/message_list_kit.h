// What the message and notice lists share around their table: the table on
// the skin's background without separators, the pull-down header and the
// load-more footer with their loading states, the activity indicator that
// turns until the first answer, and the rule by which reaching the end of
// the list asks for more.
#pragma once

#include <functional>
#include <memory>

#include "ui/activity_indicator.h"
#include "ui/pull_refresh_view.h"
#include "ui/table_view.h"
#include "zav_core_sdk_delegate.h"

namespace messages {

class MessageListFrame {
public:
    ~MessageListFrame();
    // The table fills the root; header and footer go into the table, the
    // indicator (started) into the root's middle.
    void Build(ui::View& root, core::ZAVCoreSDKDelegate* locator, ui::TableViewDataSource* source,
               ui::TableViewDelegate* delegate, ui::PullRefreshDelegate* pulls);
    // The pull views follow the root's width.
    void Fit(double width);

    ui::TableView* table() const { return m_table.get(); }
    ui::PullRefreshView* header() const { return m_header.get(); }
    ui::PullRefreshView* footer() const { return m_footer.get(); }
    ui::ActivityIndicator* activity() const { return m_activity.get(); }
    bool loading() const { return m_activity && m_activity->isAnimating(); }
    void StopActivity();
    void Reload();

    bool headerLoading() const { return m_headerLoading; }
    bool footerLoading() const { return m_footerLoading; }
    void BeginFooter() { m_footerLoading = true; }
    void EndHeader();
    void EndFooter();
    void ShowFooter(bool shown);

    // The list's scroll events: the pulls follow them, and reaching the end
    // of a list with rows under a shown footer calls loadMore once until
    // the footer ends.
    void DidScroll(ui::ScrollView& scroll, bool hasRows, const std::function<void()>& loadMore);
    void DidEndDragging(ui::ScrollView& scroll);
    // A pull of the header: it is loading until EndHeader.
    bool HeaderPulled(ui::PullRefreshView& pull);
    bool IsLoading(ui::PullRefreshView& pull) const;

private:
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::PullRefreshView> m_header;
    std::shared_ptr<ui::PullRefreshView> m_footer;
    std::shared_ptr<ui::ActivityIndicator> m_activity;
    bool m_headerLoading = false;
    bool m_footerLoading = false;
};

}  // namespace messages
