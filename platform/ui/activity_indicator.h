// An activity indicator: twelve spokes turning while it animates, one step
// every 1/12 s on the main run loop (so on the clock seam).
#pragma once

#include <memory>

#include "ui/view.h"

namespace platform {
class Timer;
}

namespace ui {

enum class ActivityIndicatorStyle { kWhiteLarge, kWhite, kGray };

class ActivityIndicator : public View {
public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::kWhite);
    ~ActivityIndicator() override;
    std::string className() const override { return "ActivityIndicator"; }

    ActivityIndicatorStyle style() const { return m_style; }
    void setStyle(ActivityIndicatorStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer != nullptr; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    // The spoke drawn brightest now, 0 to 11.
    int step() const { return m_step; }

    void drawRect(const Rect& rect) override;
    Size sizeThatFits(Size size) const override;

    static constexpr int kStepMillis = 83;

private:
    ActivityIndicatorStyle m_style;
    bool m_hidesWhenStopped = true;
    int m_step = 0;
    std::shared_ptr<platform::Timer> m_timer;
};

}  // namespace ui
