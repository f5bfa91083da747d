#include "ui/swipeable_cell.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/text.h"

namespace ui {

namespace {
const Font kButtonFont = Font::SystemFont(15);
}  // namespace

SwipeableTableViewCell::SwipeableTableViewCell(std::string reuseIdentifier, Style style)
    : TableViewCell(std::move(reuseIdentifier), style) {
    setClipsToBounds(true);
    contentView().setBackgroundColor(Color::White());
}

std::vector<std::shared_ptr<Button>> SwipeableTableViewCell::MakeButtons(
    const std::vector<UtilityButton>& utility_buttons, bool right) {
    std::vector<std::shared_ptr<Button>> made;
    for (size_t i = 0; i < utility_buttons.size(); ++i) {
        auto button = MakeView<Button>();
        button->setTitle(utility_buttons[i].title, kControlStateNormal);
        button->setTitleColor(Color::White(), kControlStateNormal);
        button->setTitleFont(kButtonFont);
        button->setBackgroundColor(utility_buttons[i].color);
        button->setHidden(true);
        button->setBounds({0, 0, ButtonWidth(utility_buttons[i].title), 1});
        const int index = int(i);
        button->addTarget(
            [this, index, right](Button&) {
                if (!m_delegate) return;
                if (right)
                    m_delegate->didTriggerRightUtilityButtonWithIndex(*this, index);
                else
                    m_delegate->didTriggerLeftUtilityButtonWithIndex(*this, index);
            },
            kControlEventTouchUpInside);
        // Under the content: it shows only where the content slid away.
        insertSubviewBelow(button, &contentView());
        made.push_back(button);
    }
    return made;
}

void SwipeableTableViewCell::setLeftUtilityButtons(std::vector<UtilityButton> buttons) {
    for (auto& b : m_left) b->removeFromSuperview();
    m_left = MakeButtons(buttons, false);
    hideUtilityButtonsAnimated(false);
}

void SwipeableTableViewCell::setRightUtilityButtons(std::vector<UtilityButton> buttons) {
    for (auto& b : m_right) b->removeFromSuperview();
    m_right = MakeButtons(buttons, true);
    hideUtilityButtonsAnimated(false);
}

void SwipeableTableViewCell::setSlidingContentBackgroundColor(Color color) {
    contentView().setBackgroundColor(color);
}

Button* SwipeableTableViewCell::rightButton(int index) const {
    return index >= 0 && size_t(index) < m_right.size() ? m_right[size_t(index)].get() : nullptr;
}

Button* SwipeableTableViewCell::leftButton(int index) const {
    return index >= 0 && size_t(index) < m_left.size() ? m_left[size_t(index)].get() : nullptr;
}

double SwipeableTableViewCell::ButtonWidth(const std::string& title) {
    return std::max(kMinimumButtonWidth, std::ceil(MeasureText(title, kButtonFont).width) + 30);
}

double SwipeableTableViewCell::Width(const std::vector<std::shared_ptr<Button>>& buttons) const {
    double w = 0;
    for (const auto& b : buttons) w += b->bounds().width();
    return w;
}

void SwipeableTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect b({0, 0}, bounds().size);
    // Right-hand buttons from the right edge leftwards in their order's
    // reverse, so that index 0 stands leftmost; left-hand ones from the left.
    double x = b.width() - Width(m_right);
    for (auto& button : m_right) {
        const double w = button->bounds().width();
        button->setFrame({x, 0, w, b.height()});
        x += w;
    }
    x = 0;
    for (auto& button : m_left) {
        const double w = button->bounds().width();
        button->setFrame({x, 0, w, b.height()});
        x += w;
    }
}

void SwipeableTableViewCell::SlideTo(double offset, bool animated) {
    m_offset = offset;
    // The buttons of the side being opened show from the start of the
    // slide; closing hides them once the content covers them again.
    if (offset != 0 || !animated) ShowButtonsOfSide();
    const Rect target = Rect({0, 0}, bounds().size).Offset(offset, 0);
    if (!animated) {
        contentView().setFrame(target);
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(
        kSlideDuration, [this, target] { contentView().setFrame(target); },
        [weak](bool) {
            if (auto self = weak.lock())
                static_cast<SwipeableTableViewCell&>(*self).ShowButtonsOfSide();
        });
}

void SwipeableTableViewCell::ShowButtonsOfSide() {
    for (auto& b : m_right) b->setHidden(m_offset >= 0);
    for (auto& b : m_left) b->setHidden(m_offset <= 0);
}

void SwipeableTableViewCell::hideUtilityButtonsAnimated(bool animated) { SlideTo(0, animated); }

void SwipeableTableViewCell::showRightUtilityButtonsAnimated(bool animated) {
    if (m_right.empty()) return;
    CloseOthers();
    SlideTo(-Width(m_right), animated);
}

void SwipeableTableViewCell::CloseOthers() {
    if (!m_table) return;
    for (TableViewCell* cell : m_table->visibleCells()) {
        auto* other = dynamic_cast<SwipeableTableViewCell*>(cell);
        if (other && other != this && other->isShowingButtons())
            other->hideUtilityButtonsAnimated(true);
    }
}

void SwipeableTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    hideUtilityButtonsAnimated(false);
}

void SwipeableTableViewCell::touchesBegan(const TouchSet& touches, const Event& event) {
    m_gesture = Gesture::kUndecided;
    m_start = touches.front()->locationInView(nullptr);
    m_startOffset = m_offset;
    TableViewCell::touchesBegan(touches, event);  // the table may scroll or select
}

void SwipeableTableViewCell::touchesMoved(const TouchSet& touches, const Event& event) {
    const Point p = touches.front()->locationInView(nullptr);
    const double dx = p.x - m_start.x, dy = p.y - m_start.y;
    if (m_gesture == Gesture::kUndecided) {
        if (std::abs(dx) > kSwipeSlop && std::abs(dx) > std::abs(dy) &&
            (!m_left.empty() || !m_right.empty())) {
            // The drag is the cell's: the table lets the touch go.
            m_gesture = Gesture::kSwiping;
            TableViewCell::touchesCancelled(touches, event);
            CloseOthers();
        } else if (std::abs(dy) > kSwipeSlop || std::abs(dx) > kSwipeSlop) {
            m_gesture = Gesture::kTable;
        }
    }
    if (m_gesture == Gesture::kSwiping) {
        const double offset = std::clamp(m_startOffset + dx, -Width(m_right), Width(m_left));
        SlideTo(offset, false);
        return;
    }
    TableViewCell::touchesMoved(touches, event);
}

void SwipeableTableViewCell::touchesEnded(const TouchSet& touches, const Event& event) {
    const Gesture gesture = std::exchange(m_gesture, Gesture::kNone);
    if (gesture == Gesture::kSwiping) {
        // Open on the side that is more than half shown, else closed.
        const double right = Width(m_right), left = Width(m_left);
        double to = 0;
        if (m_offset < 0 && -m_offset > right / 2) to = -right;
        if (m_offset > 0 && m_offset > left / 2) to = left;
        SlideTo(to, true);
        return;
    }
    if (gesture == Gesture::kUndecided && isShowingButtons()) {
        // A tap on an open cell closes it; the row is not selected.
        TableViewCell::touchesCancelled(touches, event);
        hideUtilityButtonsAnimated(true);
        return;
    }
    TableViewCell::touchesEnded(touches, event);
}

void SwipeableTableViewCell::touchesCancelled(const TouchSet& touches, const Event& event) {
    const Gesture gesture = std::exchange(m_gesture, Gesture::kNone);
    if (gesture == Gesture::kSwiping) {
        SlideTo(m_startOffset, true);
        return;
    }
    TableViewCell::touchesCancelled(touches, event);
}

}  // namespace ui
