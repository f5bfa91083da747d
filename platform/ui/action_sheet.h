// An action sheet: a title and a column of buttons that slides up from the
// bottom of the screen over a dimming backdrop. Indices: the destructive
// button first (when there is one), then the other buttons in order, then
// the cancel button, which stands apart at the bottom.
//
// A tap on a button tells the delegate which (clicked), then the sheet
// slides away and the delegate hears that it is gone. A tap on the backdrop
// counts as the cancel button (and does nothing without one). The sheet
// keeps itself alive while it shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/modal_backdrop.h"

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int /*buttonIndex*/) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) {}
};

class ActionSheet : public View {
public:
    // Empty texts leave out the title, the cancel or the destructive button.
    // The delegate is not held.
    ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles);
    ~ActionSheet() override;
    std::string className() const override { return "ActionSheet"; }
    std::string accessibilityText() const override { return m_title; }

    const std::string& title() const { return m_title; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const;

    // Over the whole screen of the view's tree.
    void showInView(View& view);
    bool isVisible() const { return m_shown; }
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    Button* buttonAtIndex(int index) const;

    void layoutSubviews() override;

    static constexpr double kButtonHeight = 50;
    static constexpr double kCancelGap = 8;
    static constexpr double kSlideDuration = 0.25;

private:
    void Tapped(int index);
    void Finish(int index, bool animated);
    double ContentHeight() const;

    std::string m_title;
    ActionSheetDelegate* m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    std::shared_ptr<Label> m_titleLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::shared_ptr<ModalBackdrop> m_backdrop;
    std::shared_ptr<ActionSheet> m_self;
    bool m_shown = false;
    bool m_closing = false;
};

}  // namespace ui
