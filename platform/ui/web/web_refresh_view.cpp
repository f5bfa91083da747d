#include "ui/web/web_refresh_view.h"

#include <cmath>

namespace ui {

namespace {
// The page counts as scrolled to its top within this many points (the
// engine reports fractions of a pixel at some zoom factors).
constexpr double kTopSlack = 0.5;
}  // namespace

WebRefreshView::WebRefreshView(const Rect& frame, std::shared_ptr<WebView> webView,
                               const std::string& arrowImageName, Color textColor,
                               ActivityIndicatorStyle indicatorStyle)
    : ScrollView(frame), m_web(std::move(webView)) {
    // The content is the page: the same size as this view, pulled down
    // only past its top.
    setAlwaysBounceVertical(true);
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setContentSize(frame.size);
    m_web->setFrame(Rect(0, 0, frame.width(), frame.height()));
    addSubview(m_web);
    // As tall as the view, so that a long pull shows the header's colour
    // and never what lies behind.
    m_header = MakeView<PullRefreshView>(Rect(0, -frame.height(), frame.width(), frame.height()),
                                         arrowImageName, textColor, indicatorStyle);
    m_header->setDelegate(this);
    addSubview(m_header);
    setDelegate(this);
}

WebRefreshView::~WebRefreshView() {
    m_header->setDelegate(nullptr);
    setDelegate(nullptr);
}

void WebRefreshView::layoutSubviews() {
    const Size size = bounds().size;
    if (contentSize() != size) setContentSize(size);
    m_web->setFrame(Rect(0, 0, size.width, size.height));
    m_header->setFrame(Rect(0, -size.height, size.width, size.height));
}

void WebRefreshView::setRefreshEnabled(bool enabled) {
    m_enabled = enabled;
    m_header->setHidden(!enabled);
    setScrollEnabled(enabled);
    if (!enabled) endRefreshing();
}

View::DragClaim WebRefreshView::claimDrag(const Touch& touch) const {
    if (!m_enabled) return DragClaim::kPass;
    // Already pulling: the drag stays here.
    if (isTracking()) return ScrollView::claimDrag(touch);
    const Point from = convertPointFromView(touch.m_startRootLocation, nullptr);
    const Point to = touch.locationInView(this);
    const double dx = to.x - from.x, dy = to.y - from.y;
    // Down, mostly along the page, from the page's top: a pull. Anything
    // else scrolls the page (or goes to the views around).
    if (dy <= 0 || std::abs(dx) > dy) return DragClaim::kPass;
    if (m_web->pageScrollOffset().y > kTopSlack) return DragClaim::kPass;
    return ScrollView::claimDrag(touch);
}

void WebRefreshView::DidScroll() {
    // The page itself scrolls upward; pushed up here it would only bare
    // the space below it.
    const Point o = contentOffset();
    if (o.y > 0) setContentOffset({o.x, 0});
}

void WebRefreshView::scrollViewDidScroll(ScrollView& scroll) {
    m_header->refreshScrollViewDidScroll(scroll);
}

void WebRefreshView::scrollViewDidEndDragging(ScrollView& scroll, bool) {
    m_header->refreshScrollViewDidEndDragging(scroll);
}

void WebRefreshView::pullRefreshDidTrigger(PullRefreshView&) {
    m_refreshing = true;
    if (m_action) m_action();
}

void WebRefreshView::endRefreshing() {
    if (!m_refreshing) return;
    m_refreshing = false;
    m_header->refreshScrollViewDataSourceDidFinishedLoading(*this);
}

}  // namespace ui
