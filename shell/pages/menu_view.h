// The scrolling title bar of a paged page: one title button per title (the
// button's tag is its index), an underline under the selected title that
// follows the pager while it moves, and the colours of group "SCSCROLL".
// Its delegate hears when a title other than the selected one is chosen
// and when the selected one is tapped again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/scroll_view.h"

namespace shell {

class MenuView;

class MenuViewDelegate {
public:
    virtual ~MenuViewDelegate() = default;
    // A title other than the selected one was chosen.
    virtual void MenuViewDelegateWithIndex(MenuView& menu, int index) = 0;
    // The selected title was tapped again.
    virtual void ClickSelectedDelegateWithIndex(MenuView& menu, int index) = 0;
};

class MenuView : public ui::ScrollView {
public:
    // A style from 0 to 3, the titles in order and whether a divider line
    // stands between the titles.
    MenuView(int style, std::vector<std::string> titles, bool hasMiddleLine);
    std::string className() const override { return "MenuView"; }

    // Not held.
    MenuViewDelegate* delegate = nullptr;
    // Spreads the titles evenly over the bar's width instead of giving each
    // the width of its text.
    void setBAutoLayout(bool autoLayout);

    // Selects the title with exactly this text and tells the delegate; a
    // text that matches no title changes nothing.
    void setSelectedIndex(const std::string& title);
    // Marks index selected and other not, and scrolls the selected title
    // into view.
    void selectWithIndex(int index, int otherIndex);
    // While the pager moves: the underline follows (index of the page at
    // the left edge, rate = offset / page width).
    void SelectedBtnMoveToCenterWithIndexMoving(int index, double rate);
    // When the pager has stopped: selection, underline and scroll position
    // settle on the index.
    void SelectedBtnMoveToCenterWithIndex(int index, double rate);

    int style() const { return m_style; }
    int selectedIndex() const { return m_selected; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return m_buttons; }
    ui::View* underline() const { return m_underline.get(); }

    void layoutSubviews() override;

    static constexpr double kUnderlineHeight = 2;
    static constexpr double kTitlePadding = 12;

private:
    void Tapped(int index);
    void MarkSelected(int index);
    void PlaceUnderline(double position);

    int m_style;
    bool m_bMiddleLine;
    bool m_bAutoLayout = false;
    int m_selected = 0;
    double m_underlineAt = 0;  // position in titles (fractional while moving)
    std::vector<std::string> m_titles;
    std::vector<std::shared_ptr<ui::Button>> m_buttons;
    std::vector<ui::ViewPtr> m_dividers;
    ui::ViewPtr m_underline;
};

}  // namespace shell
