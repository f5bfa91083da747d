// A web view under a pull-to-refresh header.
//
// The web view scrolls its page itself (the engine has the page's scroll
// position); this scroll view holds the web view as its content and the
// header above it. It takes a drag only where a scroll view with the page
// as its content would show the header: a drag that goes down while the
// page is scrolled to its top. Every other drag stays with the page. The
// header then works as on a list: pulled past its threshold and released,
// it turns its indicator, stays in view and calls the refresh action; the
// owner ends refreshing once the page has loaded (or failed to).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/pull_refresh_view.h"
#include "ui/scroll_view.h"
#include "ui/web/web_view.h"

namespace ui {

class WebRefreshView : public ScrollView, private ScrollViewDelegate, private PullRefreshDelegate {
public:
    // The header's arrow picture, text colour and indicator style are the
    // skin's, as for a list's header.
    WebRefreshView(const Rect& frame, std::shared_ptr<WebView> webView,
                   const std::string& arrowImageName, Color textColor,
                   ActivityIndicatorStyle indicatorStyle);
    ~WebRefreshView() override;
    std::string className() const override { return "WebRefreshView"; }

    WebView& webView() const { return *m_web; }
    PullRefreshView& header() const { return *m_header; }

    // Called once for each pull that is released past the threshold.
    void setRefreshAction(std::function<void()> action) { m_action = std::move(action); }
    bool isRefreshing() const { return m_refreshing; }
    // Hides the header again (the page has loaded, or failed to).
    void endRefreshing();
    // Off: no pull reaches the header, and every drag is the page's.
    void setRefreshEnabled(bool enabled);
    bool isRefreshEnabled() const { return m_enabled; }

    DragClaim claimDrag(const Touch& touch) const override;
    void layoutSubviews() override;

protected:
    void DidScroll() override;

private:
    // ScrollViewDelegate
    void scrollViewDidScroll(ScrollView& scroll) override;
    void scrollViewDidEndDragging(ScrollView& scroll, bool willDecelerate) override;
    // PullRefreshDelegate
    void pullRefreshDidTrigger(PullRefreshView& view) override;
    bool pullRefreshIsLoading(PullRefreshView&) override { return m_refreshing; }

    std::shared_ptr<WebView> m_web;
    std::shared_ptr<PullRefreshView> m_header;
    std::function<void()> m_action;
    bool m_refreshing = false;
    bool m_enabled = true;
};

}  // namespace ui
