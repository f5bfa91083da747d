// The edit menu a long press opens over a piece of content: a dark strip
// of commands ("copy", "delete") with an arrow pointing down at the
// content, or up when there is no room above it. It covers its host view
// while it shows: a command's tap runs the command and closes it, a tap
// anywhere else only closes it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/view.h"

namespace ui {

class EditMenu : public View {
public:
    struct Item {
        std::string title;
        std::function<void()> action;
    };

    // Shows the items over `target` (a rectangle in the host's bounds).
    static std::shared_ptr<EditMenu> Show(View& host, const Rect& target, std::vector<Item> items);

    std::string className() const override { return "EditMenu"; }
    // The command buttons, in the items' order.
    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }
    // The strip of buttons in the menu's bounds, and whether the arrow
    // points down (the strip stands above the target).
    Rect strip() const { return m_strip; }
    bool pointsDown() const { return m_pointsDown; }
    void Dismiss();

    void drawRect(const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

    static constexpr double kItemWidth = 60;
    static constexpr double kItemHeight = 36;
    static constexpr double kArrow = 8;

private:
    EditMenu() = default;

    std::vector<std::shared_ptr<Button>> m_buttons;
    Rect m_strip;
    double m_arrowX = 0;
    bool m_pointsDown = true;
};

}  // namespace ui
