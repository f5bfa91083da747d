// An alert: a title, a message and buttons in a card in the middle of the
// screen over a dimming backdrop. The cancel button, when there is one, has
// index 0 and the other buttons follow in order. Two buttons stand side by
// side, cancel on the left; more stand one under the other, cancel last.
//
// show() puts it on the key host (the window); while it shows nothing under
// it takes touches or keys. Escape is the cancel button (the one button of an
// alert without one), Return the default button: the first other button, or
// cancel when there is none. The keys follow what the buttons say where
// the two are the wrong way round: an alert whose cancel button reads
// "确定" and whose other button reads "取消" takes Return on "确定" and
// Escape on "取消" (the delegate hears the indices as they are).
//
// An alert shown while another shows waits until that one is gone. A tap on
// a button tells the delegate which (clicked), then the card fades out and
// the delegate hears that it is gone (did dismiss). The alert keeps itself
// alive while it shows or waits. An alert of the plain text-input style
// shows one text field under its message, which takes the keyboard when
// the alert shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/key_commands.h"
#include "ui/label.h"
#include "ui/modal_backdrop.h"
#include "ui/text_field.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
};

enum class AlertViewStyle { kDefault, kPlainTextInput };

class AlertView : public View, public KeyCommandTarget {
public:
    // Empty texts leave out the title, message or cancel button. The
    // delegate is not held (nullptr for none).
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;
    std::string className() const override { return "AlertView"; }
    std::string accessibilityText() const override { return m_title; }

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    void setDelegate(AlertViewDelegate* delegate) { m_delegate = delegate; }
    AlertViewDelegate* delegate() const { return m_delegate; }

    AlertViewStyle alertViewStyle() const { return m_style; }
    void setAlertViewStyle(AlertViewStyle style);
    // The text field of the text-input style (index 0); none otherwise.
    TextField* textFieldAtIndex(int index) const;

    // Adds a button after the others; its index.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // -1 when there is no cancel button (or no other button).
    int cancelButtonIndex() const { return m_cancelIndex; }
    int firstOtherButtonIndex() const;

    void show();
    // Whether it is on the screen now (not while it waits).
    bool isVisible() const { return m_shown; }
    // Closes it as if the button had been tapped, without the clicked call.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // The alert on the screen now, if any.
    static AlertView* Showing();

    // The button view of an index, while it shows (for tests and tools).
    Button* buttonAtIndex(int index) const;

    void layoutSubviews() override;
    bool keyCommand(const KeyEvent& key) override;

    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;

private:
    void Present();
    void Tapped(int index);
    void Finish(int index, bool animated);
    void MakeButtons();
    // Button indices in the order they stand (top to bottom, left to right).
    std::vector<int> DisplayOrder() const;
    // The cancel button confirms and the other button cancels, by their
    // titles.
    bool AsksTheOtherWayRound() const;
    // The buttons Return and Escape press; -1 for none.
    int ReturnButtonIndex() const;
    int EscapeButtonIndex() const;

    std::string m_title;
    std::string m_message;
    AlertViewDelegate* m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex = -1;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    AlertViewStyle m_style = AlertViewStyle::kDefault;
    std::shared_ptr<TextField> m_textField;
    ViewPtr m_lines;
    std::vector<std::shared_ptr<Button>> m_buttons;  // by index
    std::shared_ptr<ModalBackdrop> m_backdrop;
    std::shared_ptr<AlertView> m_self;  // kept while it shows or waits
    bool m_shown = false;
    bool m_closing = false;
};

}  // namespace ui
