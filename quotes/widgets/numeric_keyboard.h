// A telephone-style numeric keypad that a screen makes the input view of
// its text fields: the digits 1 to 9 (2 to 9 with letter captions), a hide
// key, 0 and back-space. It never edits text itself: it reports each key to
// its delegate with the field it serves, and the delegate edits the field.
// Holding back-space deletes once after 0.5 s and then every 0.1 s.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "custom_input_field.h"
#include "ui/button.h"
#include "ui/text_field.h"
#include "ui/view.h"

namespace quotes {

class NumericKeyboardDelegate {
public:
    virtual ~NumericKeyboardDelegate() = default;
    virtual void numberKeyboardInput(ui::TextField* target, int64_t digit) = 0;
    virtual void numberKeyboardBackspace(ui::TextField* target) = 0;
    virtual void changeKeyboardType(ui::TextField* target) = 0;
};

class NumericKeyboard : public ui::View, public PhysicalKeyHandler {
public:
    enum Tag { kHideTag = 10, kZeroTag = 11, kBackspaceTag = 12 };

    // The frame is ignored but for being a view's: the keypad is as wide as
    // the main screen and 216 points high.
    explicit NumericKeyboard(const ui::Rect& frame = {});
    ~NumericKeyboard() override;
    std::string className() const override { return "NumericKeyboard"; }

    NumericKeyboardDelegate* delegate = nullptr;  // not owned
    void setTarget(ui::TextField* field);
    ui::TextField* target() const;

    // The key of a tag (1 to 12).
    ui::Button* Key(int tag) const;
    bool isRepeating() const { return m_deleteRepeat; }

    // The physical keyboard: digits, back-space and Escape (hide) report as
    // the keys do; other characters are swallowed.
    bool HandlePhysicalKey(const ui::KeyEvent& key) override;

    static constexpr double kHeight = 216;
    static constexpr double kRowHeight = 54;
    static constexpr int64_t kRepeatDelayMillis = 500;
    static constexpr int64_t kRepeatIntervalMillis = 100;

private:
    std::shared_ptr<ui::Button> creatButton(int row, int column, double screenWidth);
    void clickButton(int tag);
    void touchdownButton(int tag);
    void sendBackSpace();

    std::weak_ptr<ui::View> m_target;
    bool m_deleteRepeat = false;
};

}  // namespace quotes
