#include "ui/pull_refresh_view.h"

#include <algorithm>
#include <numbers>

namespace ui {

PullRefreshView::PullRefreshView(const Rect& frame, const std::string& arrowImageName,
                                 Color textColor, ActivityIndicatorStyle style, Edge edge)
    : View(frame), m_edge(edge) {
    m_status = MakeView<Label>();
    m_caption = MakeView<Label>();
    for (auto& label : {m_status, m_caption}) {
        label->setTextColor(textColor);
        label->setTextAlignment(TextAlignment::kCenter);
        addSubview(label);
    }
    m_status->setFont(Font::BoldSystemFont(13));
    m_caption->setFont(Font::SystemFont(12));
    m_arrow = MakeView<ImageView>(Image::Named(arrowImageName));
    addSubview(m_arrow);
    m_indicator = MakeView<ActivityIndicator>(style);
    addSubview(m_indicator);
    SetState(State::kNormal);
}

void PullRefreshView::layoutSubviews() {
    double w = bounds().width(), h = bounds().height();
    // The text lies at the side of the view next to the list.
    double base = m_edge == Edge::kTop ? h - 48 : 10;
    m_status->setFrame(Rect(0, base, w, 20));
    m_caption->setFrame(Rect(0, base + 18, w, 20));
    m_arrow->setFrame(Rect(25, base - 7, 30, 55));
    m_indicator->setFrame(Rect(25, base + 10, 20, 20));
}

void PullRefreshView::SetState(State state) {
    m_state = state;
    bool top = m_edge == Edge::kTop;
    switch (state) {
        case State::kNormal:
            m_status->setText(top ? "下拉可以刷新" : "上拉可以刷新");
            break;
        case State::kPulling:
            m_status->setText("松开即可刷新");
            break;
        case State::kLoading:
            m_status->setText("加载中...");
            break;
    }
    refreshCaption();
    // The arrow points away from the list and turns round once a release
    // would refresh.
    double turn = (state == State::kPulling) != !top ? std::numbers::pi : 0;
    m_arrow->setTransform(AffineTransform::Rotation(turn));
    m_arrow->setHidden(state == State::kLoading);
    if (state == State::kLoading)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
}

void PullRefreshView::refreshCaption() {
    if (m_delegate) m_caption->setText(m_delegate->pullRefreshCaption(*this));
}

double PullRefreshView::Pulled(const ScrollView& scroll) const {
    double y = scroll.contentOffset().y;
    if (m_edge == Edge::kTop) return -y;
    double end = std::max(scroll.contentSize().height, scroll.bounds().height());
    return y + scroll.bounds().height() - end;
}

void PullRefreshView::refreshScrollViewDidScroll(ScrollView& scroll) {
    if (m_edge == Edge::kBottom) {
        // Below the content, or below the view when the content is shorter.
        double end = std::max(scroll.contentSize().height, scroll.bounds().height());
        Rect f = frame();
        if (f.y() != end) setFrame(Rect(f.x(), end, f.width(), f.height()));
    }
    if (m_state == State::kLoading || !scroll.isDragging()) return;
    bool loading = m_delegate && m_delegate->pullRefreshIsLoading(*this);
    double pulled = Pulled(scroll);
    if (m_state == State::kPulling && pulled < kThreshold && !loading)
        SetState(State::kNormal);
    else if (m_state == State::kNormal && pulled > kThreshold && !loading)
        SetState(State::kPulling);
}

void PullRefreshView::refreshScrollViewDidEndDragging(ScrollView& scroll) {
    bool loading = m_delegate && m_delegate->pullRefreshIsLoading(*this);
    if (loading || Pulled(scroll) <= kThreshold) return;
    SetState(State::kLoading);
    EdgeInsets inset = scroll.contentInset();
    (m_edge == Edge::kTop ? inset.top : inset.bottom) = kThreshold;
    scroll.setContentInset(inset);
    if (m_delegate) m_delegate->pullRefreshDidTrigger(*this);
}

void PullRefreshView::refreshScrollViewDataSourceDidFinishedLoading(ScrollView& scroll) {
    if (m_state != State::kLoading) return;
    EdgeInsets inset = scroll.contentInset();
    (m_edge == Edge::kTop ? inset.top : inset.bottom) = 0;
    scroll.setContentInset(inset);
    SetState(State::kNormal);
    // The list moves back within its content.
    Point o = scroll.contentOffset(), min = scroll.MinimumOffset(), max = scroll.MaximumOffset();
    scroll.setContentOffset({o.x, std::clamp(o.y, min.y, max.y)}, true);
}

}  // namespace ui
