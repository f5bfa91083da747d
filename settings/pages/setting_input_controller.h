// The input page of one time interval: a numeric field holding the current
// value. Leaving by the back button checks the text: a whole number within
// the interval's limits is stored in the user settings (in memory; the time
// list writes the file), anything else shows a message under the field and
// keeps the page open with nothing stored. A page taken away by other means
// stores only a value that passes the check.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "custom_setting.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"

namespace settings {

// The verdict on an interval's text: the value to store, or the message
// that says what is wrong.
struct IntervalCheck {
    std::optional<uint32_t> value;
    std::string message;
};

class SettingInputController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate {
public:
    static constexpr uint32_t kQuoteRefresh = 0;  // seconds
    static constexpr uint32_t kTradeLock = 1;     // minutes
    static constexpr uint32_t kMinQuoteRefresh = 3;
    static constexpr uint32_t kMinLock = 1;
    static constexpr uint32_t kMaxInterval = 999999;
    // Typing stops at this many characters.
    static constexpr size_t kMaxTyped = 6;

    SettingInputController(core::ZAVCoreSDKDelegate& locator, uint32_t type);
    ~SettingInputController() override;

    // The interval's text checked against the limits of the type: digits
    // only (blanks around them allowed), from the minimum to 999999.
    static IntervalCheck Check(uint32_t type, const std::string& text);

    uint32_t type() const { return m_type; }
    ui::TextField* textField() const { return m_textField.get(); }
    // The message under the field; empty while the text is good.
    const std::string& message() const { return m_messageText; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    // The back button: stores and pops when the text passes the check.
    void back();

    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    bool shouldChangeCharactersInRange(ui::TextField&, size_t location, size_t length,
                                       const std::string& replacement) override;

private:
    // Stores the field's value when it passes the check; otherwise shows
    // the message. True when stored.
    bool Save(bool showMessage);
    std::optional<uint64_t> Stored() const;
    void ShowMessage(const std::string& message);

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::CustomSetting> m_settings;
    uint32_t m_type;
    bool m_saved = false;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::TextField> m_textField;
    std::shared_ptr<ui::Label> m_message;
    std::string m_messageText;
};

}  // namespace settings
