#include "ui/action_sheet.h"

#include <cmath>

#include "ui/text.h"

namespace ui {

namespace {
const Font kSheetTitleFont = Font::SystemFont(13);
const Font kSheetButtonFont = Font::SystemFont(20);
const Font kSheetCancelFont = Font::BoldSystemFont(20);
const Color kSheetButtonBlue = Color::FromBytes(0, 122, 255);
const Color kDestructiveRed = Color::FromBytes(255, 59, 48);
constexpr double kTitlePadding = 14;
}  // namespace

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate,
                         std::string cancelButtonTitle, std::string destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title)), m_delegate(delegate) {
    if (!destructiveButtonTitle.empty()) {
        m_destructiveIndex = 0;
        m_buttonTitles.push_back(std::move(destructiveButtonTitle));
    }
    for (auto& t : otherButtonTitles) m_buttonTitles.push_back(std::move(t));
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = int(m_buttonTitles.size());
        m_buttonTitles.push_back(std::move(cancelButtonTitle));
    }
    setBackgroundColor(Color::FromWhite(0.8));
    m_titleLabel = MakeView<Label>();
    m_titleLabel->setFont(kSheetTitleFont);
    m_titleLabel->setTextColor(Color::Gray());
    m_titleLabel->setTextAlignment(TextAlignment::kCenter);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setText(m_title);
    m_titleLabel->setBackgroundColor(Color::FromWhite(0.97));
    addSubview(m_titleLabel);
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = MakeView<Button>();
        button->setTitle(m_buttonTitles[size_t(i)], kControlStateNormal);
        button->setTitleColor(i == m_destructiveIndex ? kDestructiveRed : kSheetButtonBlue,
                              kControlStateNormal);
        button->setTitleFont(i == m_cancelIndex ? kSheetCancelFont : kSheetButtonFont);
        button->setBackgroundColor(Color::FromWhite(0.97));
        button->addTarget([this, i](Button&) { Tapped(i); }, kControlEventTouchUpInside);
        m_buttons.push_back(button);
        addSubview(button);
    }
}

ActionSheet::~ActionSheet() = default;

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[size_t(index)] : std::string();
}

int ActionSheet::firstOtherButtonIndex() const {
    const int first = m_destructiveIndex == 0 ? 1 : 0;
    return first < numberOfButtons() && first != m_cancelIndex ? first : -1;
}

Button* ActionSheet::buttonAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? m_buttons[size_t(index)].get() : nullptr;
}

double ActionSheet::ContentHeight() const {
    const double width = superview() ? superview()->bounds().width() : bounds().width();
    double h = 0;
    if (!m_title.empty())
        h += std::ceil(MeasureText(m_title, kSheetTitleFont, width - 2 * kTitlePadding).height) +
             2 * kTitlePadding + 1;
    for (int i = 0; i < numberOfButtons(); ++i)
        h += kButtonHeight + (i == m_cancelIndex ? kCancelGap : 1);
    return h;
}

void ActionSheet::showInView(View& view) {
    if (m_shown) return;
    m_self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    m_backdrop = MakeView<ModalBackdrop>();
    m_backdrop->Cover(view);
    m_backdrop->setTapHandler([this] {
        if (m_cancelIndex >= 0) Tapped(m_cancelIndex);
    });
    m_backdrop->addSubview(shared_from_this());
    m_shown = true;
    m_closing = false;
    const Rect area = m_backdrop->bounds();
    const double height = ContentHeight();
    // Comes up from below the screen's bottom edge, and stays on it across
    // the screen whatever size it takes.
    setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
    setFrame({0, area.height(), area.width(), height});
    m_backdrop->setAlpha(0);
    auto backdrop = m_backdrop;
    View::animate(kSlideDuration, [this, backdrop, area, height] {
        backdrop->setAlpha(1);
        setFrame({0, area.height() - height, area.width(), height});
    });
}

void ActionSheet::layoutSubviews() {
    const double width = bounds().width();
    double y = 0;
    m_titleLabel->setHidden(m_title.empty());
    if (!m_title.empty()) {
        const double h =
            std::ceil(MeasureText(m_title, kSheetTitleFont, width - 2 * kTitlePadding).height) +
            2 * kTitlePadding;
        m_titleLabel->setFrame({0, y, width, h});
        y += h + 1;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == m_cancelIndex) continue;
        m_buttons[size_t(i)]->setFrame({0, y, width, kButtonHeight});
        y += kButtonHeight + 1;
    }
    if (m_cancelIndex >= 0) {
        y += kCancelGap - 1;
        m_buttons[size_t(m_cancelIndex)]->setFrame({0, y, width, kButtonHeight});
    }
}

void ActionSheet::Tapped(int index) {
    if (m_closing || !m_shown) return;
    auto keep = m_self;
    if (m_delegate) m_delegate->actionSheetClickedButtonAtIndex(*this, index);
    Finish(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    Finish(buttonIndex, animated);
}

void ActionSheet::Finish(int index, bool animated) {
    if (m_closing || !m_shown) return;
    m_closing = true;
    auto keep = m_self;
    auto done = [keep, index](bool) {
        ActionSheet& self = *keep;
        self.m_backdrop->removeFromSuperview();
        self.removeFromSuperview();
        self.m_backdrop.reset();
        self.m_shown = false;
        self.m_closing = false;
        self.m_self.reset();
        if (self.m_delegate) self.m_delegate->actionSheetDidDismissWithButtonIndex(self, index);
    };
    if (!animated) {
        done(true);
        return;
    }
    auto backdrop = m_backdrop;
    const Rect area = backdrop->bounds();
    View::animate(
        kSlideDuration,
        [this, backdrop, area] {
            backdrop->setAlpha(0);
            setFrame({0, area.height(), area.width(), bounds().height()});
        },
        done);
}

}  // namespace ui
