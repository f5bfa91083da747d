// A pull-to-refresh view for the top or the bottom of a scrolling list. The
// list's owner feeds it the list's scroll and end-of-drag events. Pulled
// past its threshold it turns its arrow and says so; released there (while
// its delegate is not loading already) it shows a turning indicator, keeps
// itself in view by the list's inset and reports the pull; told that
// loading has ended it gives the inset back.
#pragma once

#include <memory>
#include <string>

#include "ui/activity_indicator.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/scroll_view.h"

namespace ui {

class PullRefreshView;

class PullRefreshDelegate {
public:
    virtual ~PullRefreshDelegate() = default;
    virtual void pullRefreshDidTrigger(PullRefreshView&) = 0;
    virtual bool pullRefreshIsLoading(PullRefreshView&) = 0;
    // The second line of text (a count, the time of the last update).
    virtual std::string pullRefreshCaption(PullRefreshView&) { return {}; }
};

class PullRefreshView : public View {
public:
    enum class Edge { kTop, kBottom };
    enum class State { kNormal, kPulling, kLoading };

    PullRefreshView(const Rect& frame, const std::string& arrowImageName, Color textColor,
                    ActivityIndicatorStyle style, Edge edge = Edge::kTop);
    std::string className() const override { return "PullRefreshView"; }

    PullRefreshDelegate* delegate() const { return m_delegate; }
    void setDelegate(PullRefreshDelegate* delegate) { m_delegate = delegate; }
    State state() const { return m_state; }
    Edge edge() const { return m_edge; }
    const Label& statusLabel() const { return *m_status; }
    const Label& captionLabel() const { return *m_caption; }
    const ActivityIndicator& indicator() const { return *m_indicator; }

    // The list's events.
    void refreshScrollViewDidScroll(ScrollView& scroll);
    void refreshScrollViewDidEndDragging(ScrollView& scroll);
    void refreshScrollViewDataSourceDidFinishedLoading(ScrollView& scroll);
    // Asks the delegate for the caption again.
    void refreshCaption();

    void layoutSubviews() override;

    // How far past its edge the list must be pulled, in points.
    static constexpr double kThreshold = 65;

private:
    void SetState(State state);
    // How far the list is pulled past this view's edge.
    double Pulled(const ScrollView& scroll) const;

    Edge m_edge;
    State m_state = State::kNormal;
    PullRefreshDelegate* m_delegate = nullptr;
    std::shared_ptr<Label> m_status;
    std::shared_ptr<Label> m_caption;
    std::shared_ptr<ImageView> m_arrow;
    std::shared_ptr<ActivityIndicator> m_indicator;
};

}  // namespace ui
