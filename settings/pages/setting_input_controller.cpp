#include "setting_input_controller.h"

#include <cctype>

#include "frame_theme.h"
#include "sub_page_frame.h"
#include "time_setting_controller.h"
#include "ui/navigation_controller.h"

namespace settings {

IntervalCheck SettingInputController::Check(uint32_t type, const std::string& text) {
    const uint32_t minimum = type == kQuoteRefresh ? kMinQuoteRefresh : kMinLock;
    const char* belowMinimum = type == kQuoteRefresh ? "请输入大于2的数字" : "请输入大于0的数字";
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos) return {std::nullopt, belowMinimum};
    const std::string digits = text.substr(begin, end - begin + 1);
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return {std::nullopt, belowMinimum};
    // Leading zeros are harmless; more digits than the maximum has are too many.
    const size_t first = digits.find_first_not_of('0');
    if (first != std::string::npos && digits.size() - first > 6)
        return {std::nullopt, "请输入不大于999999的数字"};
    const uint32_t value =
        first == std::string::npos ? 0 : uint32_t(std::stoul(digits.substr(first)));
    if (value < minimum) return {std::nullopt, belowMinimum};
    if (value > kMaxInterval) return {std::nullopt, "请输入不大于999999的数字"};
    return {value, {}};
}

SettingInputController::SettingInputController(core::ZAVCoreSDKDelegate& locator, uint32_t type)
    : m_locator(locator), m_settings(locator.GetCustomSetting()), m_type(type) {}

SettingInputController::~SettingInputController() {
    if (m_textField) m_textField->setDelegate(nullptr);
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

std::optional<uint64_t> SettingInputController::Stored() const {
    if (!m_settings) return std::nullopt;
    if (m_type == kQuoteRefresh) return m_settings->nHQReflushTime;
    if (m_type == kTradeLock) return m_settings->nJYLockTime;
    return std::nullopt;
}

void SettingInputController::viewDidLoad() {
    const bool known = m_type == kQuoteRefresh || m_type == kTradeLock;
    DressSubPage(*this, m_locator, known ? TimeSettingController::RowTitle(int(m_type)) : "", true,
                 [this] { back(); });
    view()->setBackgroundColor(TableBackColour(m_locator));
    m_table = MakeSubPageTable(*view(), this, this);
    // The message line under the field.
    auto footer = ui::MakeView<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 36));
    footer->setBackgroundColor(ui::Color::Clear());
    m_message = ui::MakeView<ui::Label>(ui::Rect(10, 8, view()->bounds().width() - 20, 20));
    m_message->setFont(ui::Font::SystemFont(13));
    m_message->setTextColor(ui::Color::FromBytes(220, 40, 40));
    m_message->setBackgroundColor(ui::Color::Clear());
    footer->addSubview(m_message);
    m_table->setTableFooterView(footer);
    m_table->reloadData();
}

ui::ViewPtr SettingInputController::viewForHeaderInSection(ui::TableView& table, int) {
    return GreyHeader(table, 20);
}

ui::TableViewCellPtr SettingInputController::cellForRowAtIndexPath(ui::TableView& table,
                                                                   ui::IndexPath) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("SettingInputCell");
    if (!cell) cell = ui::MakeView<ui::TableViewCell>("SettingInputCell");
    cell->setBackgroundColor(CellBackColour());
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    // A field made anew each time, as the row is filled again; what the
    // user typed into the old one goes with it.
    const std::string typed = m_textField ? m_textField->text() : std::string();
    if (m_textField) {
        m_textField->setDelegate(nullptr);
        m_textField->removeFromSuperview();
    }
    m_textField = ui::MakeView<ui::TextField>(ui::Rect(10, 0, view()->bounds().width() - 20, 44));
    m_textField->setTextAlignment(ui::TextAlignment::kCenter);
    m_textField->setFont(ui::Font::SystemFont(14));
    m_textField->setTextColor(CellTextColour());
    m_textField->setKeyboardType(ui::KeyboardType::kNumberPad);
    if (std::optional<uint64_t> stored = Stored()) {
        const std::string shown = std::to_string(int32_t(*stored));
        m_textField->setPlaceholder(shown);
        m_textField->setText(shown);
    }
    if (!typed.empty()) m_textField->setText(typed);
    m_textField->setDelegate(this);
    cell->contentView().addSubview(m_textField);
    return cell;
}

void SettingInputController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
}

bool SettingInputController::shouldChangeCharactersInRange(ui::TextField&, size_t location, size_t,
                                                           const std::string&) {
    if (m_type != kQuoteRefresh && m_type != kTradeLock) return true;
    return location < kMaxTyped;
}

void SettingInputController::ShowMessage(const std::string& message) {
    m_messageText = message.empty() ? std::string() : shell::DisplayText(message);
    if (m_message) m_message->setText(m_messageText);
}

bool SettingInputController::Save(bool showMessage) {
    if (m_saved) return true;
    if (!m_settings || !m_textField || (m_type != kQuoteRefresh && m_type != kTradeLock))
        return true;
    const IntervalCheck check = Check(m_type, m_textField->text());
    if (!check.value) {
        if (showMessage) ShowMessage(check.message);
        return false;
    }
    if (m_type == kQuoteRefresh) {
        m_settings->nHQReflushTime = *check.value;
        m_settings->nGGReflushTime = *check.value;
    } else {
        m_settings->nJYLockTime = *check.value;
    }
    ShowMessage({});
    m_saved = true;
    return true;
}

void SettingInputController::back() {
    if (!Save(true)) return;
    PopPage(*this);
}

void SettingInputController::viewWillDisappear(bool) {
    // Taken away other than by the back button (a swipe, the drawer): a
    // good value is kept, a bad one is not.
    Save(false);
}

}  // namespace settings
