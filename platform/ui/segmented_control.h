// A segmented control: a row of titled segments of equal width (of widths
// after their titles where equal ones would cut a title), one of them
// selected. Tapping a segment selects it and reports a changed value;
// setting the index from code reports nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/button.h"

namespace ui {

class SegmentedControl : public View {
public:
    explicit SegmentedControl(const std::vector<std::string>& items = {});
    std::string className() const override { return "SegmentedControl"; }

    static constexpr int kNoSegment = -1;
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    int numberOfSegments() const { return int(m_segments.size()); }
    void insertSegmentWithTitle(const std::string& title, int index);
    void removeSegmentAtIndex(int index);
    void removeAllSegments();
    void setTitle(const std::string& title, int segment);
    std::string titleForSegmentAtIndex(int segment) const;
    void setEnabled(bool enabled, int segment);
    bool isEnabledForSegmentAtIndex(int segment) const;
    // The colour of the frame, the selected segment and the other titles.
    void setTintColor(Color color);
    // The title colours of the normal and the selected segments (the tint
    // and white until set).
    void setTitleColors(std::optional<Color> normal, std::optional<Color> selected);
    // Runs when a tap changed the selection.
    std::function<void(SegmentedControl&)> onValueChanged;

    void layoutSubviews() override;
    // Equal segments as wide as the widest title needs, the standard
    // control height.
    Size sizeThatFits(Size size) const override;

private:
    void Restyle();
    std::vector<std::shared_ptr<Button>> m_segments;
    int m_selected = kNoSegment;
    Color m_tint = Color::FromRgb(0, 0.48, 1);
    std::optional<Color> m_titleNormal;
    std::optional<Color> m_titleSelected;
};

}  // namespace ui
