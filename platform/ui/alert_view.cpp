#include "ui/alert_view.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "ui/text.h"

namespace ui {

namespace {

const Font kTitleFont = Font::BoldSystemFont(17);
const Font kMessageFont = Font::SystemFont(13);
const Font kButtonFont = Font::SystemFont(17);
const Font kCancelFont = Font::BoldSystemFont(17);
constexpr double kPadding = 16;
constexpr double kGap = 4;
constexpr double kTextFieldHeight = 28;
constexpr double kCornerRadius = 12;
const Color kButtonBlue = Color::FromBytes(0, 122, 255);
const Color kSeparator = Color::FromWhite(0.8);

// The alert on the screen and those waiting for it to go.
AlertView*& ShowingAlert() {
    static AlertView* showing = nullptr;
    return showing;
}
std::deque<std::shared_ptr<AlertView>>& WaitingAlerts() {
    static std::deque<std::shared_ptr<AlertView>> waiting;
    return waiting;
}

}  // namespace

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title)), m_message(std::move(message)), m_delegate(delegate) {
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = 0;
        m_buttonTitles.push_back(std::move(cancelButtonTitle));
    }
    for (auto& t : otherButtonTitles) m_buttonTitles.push_back(std::move(t));
    setBackgroundColor(Color::FromWhite(0.97));
    // Rounded corners that cut the buttons and separator lines too.
    setCornerRadius(kCornerRadius);
    setClipsToBounds(true);
    m_titleLabel = MakeView<Label>();
    m_titleLabel->setFont(kTitleFont);
    m_messageLabel = MakeView<Label>();
    m_messageLabel->setFont(kMessageFont);
    for (auto* label : {m_titleLabel.get(), m_messageLabel.get()}) {
        label->setTextAlignment(TextAlignment::kCenter);
        label->setNumberOfLines(0);
    }
    m_titleLabel->setText(m_title);
    m_messageLabel->setText(m_message);
    // The lines between the buttons: this shows through the gaps.
    m_lines = MakeView<View>();
    m_lines->setBackgroundColor(kSeparator);
    addSubview(m_lines);
    addSubview(m_titleLabel);
    addSubview(m_messageLabel);
}

AlertView::~AlertView() {
    if (ShowingAlert() == this) ShowingAlert() = nullptr;
}

int AlertView::addButtonWithTitle(const std::string& title) {
    m_buttonTitles.push_back(title);
    return int(m_buttonTitles.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[size_t(index)] : std::string();
}

int AlertView::firstOtherButtonIndex() const {
    const int first = m_cancelIndex == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

AlertView* AlertView::Showing() { return ShowingAlert(); }

bool AlertView::AsksTheOtherWayRound() const {
    if (numberOfButtons() != 2 || m_cancelIndex != 0) return false;
    const std::string& cancel = m_buttonTitles[0];
    const std::string& other = m_buttonTitles[1];
    const bool confirms =
        cancel == "确定" || cancel == "確定" || cancel == "确认" || cancel == "確認";
    return confirms && other == "取消";
}

int AlertView::ReturnButtonIndex() const {
    if (AsksTheOtherWayRound()) return m_cancelIndex;
    return firstOtherButtonIndex() >= 0 ? firstOtherButtonIndex() : m_cancelIndex;
}

int AlertView::EscapeButtonIndex() const {
    if (AsksTheOtherWayRound()) return firstOtherButtonIndex();
    return m_cancelIndex >= 0 ? m_cancelIndex : (numberOfButtons() == 1 ? 0 : -1);
}

bool AlertView::keyCommand(const KeyEvent& key) {
    if (!m_shown || m_closing || numberOfButtons() == 0) return false;
    int index = -1;
    if (key.code == KeyCode::kEscape)
        index = EscapeButtonIndex();
    else if (key.code == KeyCode::kReturn)
        index = ReturnButtonIndex();
    if (index < 0) return false;
    Tapped(index);
    return true;
}

Button* AlertView::buttonAtIndex(int index) const {
    return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)].get()
                                                          : nullptr;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
    m_style = style;
    if (style == AlertViewStyle::kPlainTextInput && !m_textField) {
        m_textField = MakeView<TextField>();
        m_textField->setFont(kMessageFont);
        m_textField->setBackgroundColor(Color::White());
        m_textField->setBorderWidth(0.5);
        m_textField->setBorderColor(Color::FromWhite(0.7));
        addSubview(m_textField);
    }
    if (m_textField) m_textField->setHidden(style != AlertViewStyle::kPlainTextInput);
    setNeedsLayout();
}

TextField* AlertView::textFieldAtIndex(int index) const {
    return index == 0 && m_style == AlertViewStyle::kPlainTextInput ? m_textField.get() : nullptr;
}

void AlertView::show() {
    if (m_shown || m_self) return;
    m_self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (ShowingAlert() != nullptr) {
        WaitingAlerts().push_back(m_self);
        return;
    }
    Present();
}

void AlertView::Present() {
    m_backdrop = MakeView<ModalBackdrop>();
    if (!m_backdrop->CoverKeyHost()) {
        // Nowhere to show: it is dropped, as a closed alert would be.
        m_backdrop.reset();
        m_self.reset();
        return;
    }
    MakeButtons();
    // In the middle of the screen, whatever size it takes.
    setAutoresizingMask(kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleRightMargin |
                        kAutoresizingFlexibleTopMargin | kAutoresizingFlexibleBottomMargin);
    m_backdrop->addSubview(shared_from_this());
    ShowingAlert() = this;
    m_shown = true;
    m_closing = false;
    layoutSubviews();
    if (TextField* field = textFieldAtIndex(0)) field->becomeFirstResponder();
    m_backdrop->setAlpha(0);
    auto backdrop = m_backdrop;
    View::animate(ModalBackdrop::kFadeDuration, [backdrop] { backdrop->setAlpha(1); });
}

void AlertView::MakeButtons() {
    for (auto& b : m_buttons) b->removeFromSuperview();
    m_buttons.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = MakeView<Button>();
        button->setTitle(m_buttonTitles[size_t(i)], kControlStateNormal);
        button->setTitleColor(kButtonBlue, kControlStateNormal);
        button->setTitleFont(i == m_cancelIndex ? kCancelFont : kButtonFont);
        button->setBackgroundColor(Color::FromWhite(0.97));
        button->addTarget([this, i](Button&) { Tapped(i); }, kControlEventTouchUpInside);
        m_buttons.push_back(button);
        addSubview(button);
    }
}

std::vector<int> AlertView::DisplayOrder() const {
    std::vector<int> order;
    const bool sideBySide = numberOfButtons() == 2;
    if (sideBySide && m_cancelIndex >= 0) order.push_back(m_cancelIndex);
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelIndex) order.push_back(i);
    if (!sideBySide && m_cancelIndex >= 0) order.push_back(m_cancelIndex);
    return order;
}

void AlertView::layoutSubviews() {
    const double inner = kWidth - 2 * kPadding;
    double y = kPadding;
    for (auto* label : {m_titleLabel.get(), m_messageLabel.get()}) {
        label->setHidden(label->text().empty());
        if (label->text().empty()) continue;
        const Size s = MeasureText(label->text(), label->font(), inner);
        label->setFrame({kPadding, y, inner, std::ceil(s.height)});
        y += std::ceil(s.height) + kGap;
    }
    if (TextField* field = textFieldAtIndex(0)) {
        field->setFrame({kPadding, y, inner, kTextFieldHeight});
        y += kTextFieldHeight + kGap;
    }
    y += kPadding - kGap;
    // Buttons with a one-point line above each, and between two side by side.
    const std::vector<int> order = DisplayOrder();
    const bool sideBySide = order.size() == 2;
    for (size_t k = 0; k < order.size() && size_t(order[k]) < m_buttons.size(); ++k) {
        Button& b = *m_buttons[size_t(order[k])];
        if (sideBySide)
            b.setFrame({k == 0 ? 0 : kWidth / 2 + 0.5, y + 1, kWidth / 2 - 0.5, kButtonHeight});
        else
            b.setFrame({0, y + 1 + double(k) * (kButtonHeight + 1), kWidth, kButtonHeight});
    }
    const double rows = sideBySide ? 1 : double(order.size());
    const double height = y + rows * (kButtonHeight + 1);
    m_lines->setHidden(m_buttons.empty());
    m_lines->setFrame({0, y, kWidth, height - y});
    if (m_backdrop) {
        const Rect area = m_backdrop->bounds();
        setFrame({std::round((area.width() - kWidth) / 2), std::round((area.height() - height) / 2),
                  kWidth, height});
    } else {
        setBounds({0, 0, kWidth, height});
    }
}

void AlertView::Tapped(int index) {
    if (m_closing) return;
    auto keep = m_self;  // the delegate may drop its own reference
    if (m_delegate) m_delegate->alertViewClickedButtonAtIndex(*this, index);
    Finish(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    if (!m_self) return;
    if (!m_shown) {
        // Still waiting: it never shows.
        auto& waiting = WaitingAlerts();
        waiting.erase(std::remove(waiting.begin(), waiting.end(), m_self), waiting.end());
        auto keep = std::move(m_self);
        if (m_delegate) m_delegate->alertViewWillDismissWithButtonIndex(*this, buttonIndex);
        if (m_delegate) m_delegate->alertViewDidDismissWithButtonIndex(*this, buttonIndex);
        return;
    }
    Finish(buttonIndex, animated);
}

void AlertView::Finish(int index, bool animated) {
    if (m_closing || !m_shown) return;
    m_closing = true;
    if (m_delegate) m_delegate->alertViewWillDismissWithButtonIndex(*this, index);
    auto keep = m_self;
    auto done = [keep, index](bool) {
        AlertView& self = *keep;
        if (self.m_backdrop) self.m_backdrop->removeFromSuperview();
        self.removeFromSuperview();
        self.m_backdrop.reset();
        self.m_shown = false;
        self.m_closing = false;
        if (ShowingAlert() == &self) ShowingAlert() = nullptr;
        self.m_self.reset();
        if (self.m_delegate) self.m_delegate->alertViewDidDismissWithButtonIndex(self, index);
        // The next waiting alert comes on.
        auto& waiting = WaitingAlerts();
        if (ShowingAlert() == nullptr && !waiting.empty()) {
            auto next = waiting.front();
            waiting.pop_front();
            next->Present();
        }
    };
    if (animated) {
        auto backdrop = m_backdrop;
        View::animate(
            ModalBackdrop::kFadeDuration, [backdrop] { backdrop->setAlpha(0); }, done);
    } else {
        done(true);
    }
}

}  // namespace ui
