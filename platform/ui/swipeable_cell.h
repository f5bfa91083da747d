// A swipeable table cell: a sideways drag slides the cell's content aside
// and shows titled, coloured buttons under it (right-hand ones when dragged
// to the left, left-hand ones when dragged to the right). Let go past half
// of the buttons' width it stays open, else it closes. A tap on a button
// reports its index to the delegate; a tap on an open cell's content closes
// it instead of selecting the row. Opening a cell closes the others of its
// table. Vertical drags stay the table's.
#pragma once

#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/table_view.h"

namespace ui {

class SwipeableTableViewCell;

struct UtilityButton {
    std::string title;
    Color color;
};

class SwipeableCellDelegate {
public:
    virtual ~SwipeableCellDelegate() = default;
    virtual void didTriggerLeftUtilityButtonWithIndex(SwipeableTableViewCell&, int /*index*/) {}
    virtual void didTriggerRightUtilityButtonWithIndex(SwipeableTableViewCell&, int /*index*/) {}
};

class SwipeableTableViewCell : public TableViewCell {
public:
    explicit SwipeableTableViewCell(std::string reuseIdentifier = {},
                                    Style style = Style::kDefault);
    std::string className() const override { return "SwipeableTableViewCell"; }

    // Not held.
    void setDelegate(SwipeableCellDelegate* delegate) { m_delegate = delegate; }
    SwipeableCellDelegate* delegate() const { return m_delegate; }
    // The table the cell is in, for closing the others; not held.
    void setContainingTableView(TableView* table) { m_table = table; }
    TableView* containingTableView() const { return m_table; }

    void setLeftUtilityButtons(std::vector<UtilityButton> buttons);
    void setRightUtilityButtons(std::vector<UtilityButton> buttons);
    // The colour behind the cell's content where it slides.
    void setSlidingContentBackgroundColor(Color color);

    // How far the content is slid: negative shows right-hand buttons.
    double contentOffset() const { return m_offset; }
    bool isShowingButtons() const { return m_offset != 0; }
    void hideUtilityButtonsAnimated(bool animated);
    // Opens to show the right-hand buttons, as a swipe would.
    void showRightUtilityButtonsAnimated(bool animated);
    Button* rightButton(int index) const;
    Button* leftButton(int index) const;

    void prepareForReuse() override;
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    // Sideways movement (points) that makes a drag the cell's.
    static constexpr double kSwipeSlop = 10;
    static constexpr double kSlideDuration = 0.2;
    static constexpr double kMinimumButtonWidth = 70;

protected:
    double contentShift() const override { return m_offset; }

private:
    enum class Gesture { kNone, kUndecided, kSwiping, kTable };
    std::vector<std::shared_ptr<Button>> MakeButtons(
        const std::vector<UtilityButton>& utility_buttons, bool right);
    // The width of the buttons together; each keeps its own in its bounds.
    double Width(const std::vector<std::shared_ptr<Button>>& buttons) const;
    static double ButtonWidth(const std::string& title);
    void SlideTo(double offset, bool animated);
    void ShowButtonsOfSide();
    void CloseOthers();

    SwipeableCellDelegate* m_delegate = nullptr;
    TableView* m_table = nullptr;
    std::vector<std::shared_ptr<Button>> m_left;
    std::vector<std::shared_ptr<Button>> m_right;
    double m_offset = 0;
    Gesture m_gesture = Gesture::kNone;
    Point m_start;
    double m_startOffset = 0;
};

}  // namespace ui
