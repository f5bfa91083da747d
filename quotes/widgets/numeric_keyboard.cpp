#include "numeric_keyboard.h"

#include <optional>

#include "popup_support.h"
#include "runloop/run_loop.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/text.h"

namespace quotes {
namespace {

const char* const kLetters[] = {"ABC", "DEF", "GHI", "JKL", "MNO", "RST", "UVW", "XYZW"};
const ui::Color kKeyLight = ui::Color::FromBytes(252, 252, 252);
const ui::Color kKeyDark = ui::Color::FromBytes(186, 189, 194);
const ui::Color kKeypadSeparator = ui::Color::FromBytes(188, 192, 199);

}  // namespace

NumericKeyboard::NumericKeyboard(const ui::Rect& frame) : View(frame) {
    const double W = MainScreenSize().width;
    setBounds({0, 0, W, kHeight});
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) addSubview(creatButton(row, column, W));
    const double C = (W - 2) / 3;
    for (double x : {C, 2 * C}) {
        auto line = ui::MakeView<ui::View>(ui::Rect{x, 0, 1, kHeight});
        line->setBackgroundColor(kKeypadSeparator);
        line->setUserInteractionEnabled(false);
        addSubview(line);
    }
    for (double y : {54.0, 108.0, 162.0}) {
        auto line = ui::MakeView<ui::View>(ui::Rect{0, y, W, 1});
        line->setBackgroundColor(kKeypadSeparator);
        line->setUserInteractionEnabled(false);
        addSubview(line);
    }
    // Shown across a screen of another width (a window resized while it
    // shows), the keys keep their thirds.
    ui::StretchAcrossInProportion(*this);
}

NumericKeyboard::~NumericKeyboard() { platform::RunLoop::Main().CancelDelayed(this); }

void NumericKeyboard::setTarget(ui::TextField* field) {
    m_target = field ? field->weak_from_this() : std::weak_ptr<ui::View>();
}

ui::TextField* NumericKeyboard::target() const {
    return static_cast<ui::TextField*>(m_target.lock().get());
}

ui::Button* NumericKeyboard::Key(int tag) const {
    for (const ui::ViewPtr& view : subviews())
        if (view->tag() == tag) return dynamic_cast<ui::Button*>(view.get());
    return nullptr;
}

std::shared_ptr<ui::Button> NumericKeyboard::creatButton(int row, int column, double W) {
    const double C = (W - 2) / 3;
    const double x = column * C, width = column == 2 ? C + 1 : C;
    auto key = ui::MakeView<ui::Button>(ui::Rect{x, kRowHeight * row, width, kRowHeight});
    const int tag = 3 * row + column + 1;
    key->setTag(tag);
    const bool dark = tag == kHideTag || tag == kBackspaceTag;
    key->setBackgroundColor(dark ? kKeyDark : kKeyLight);
    key->setBackgroundImage(ui::Image::Solid(dark ? kKeyLight : kKeyDark, {width, kRowHeight},
                                             ui::Image::ScreenScale()),
                            ui::kControlStateHighlighted);
    auto caption = [&](const std::string& text, double y, double h, std::optional<double> size) {
        auto label = ui::MakeView<ui::Label>();
        if (size) label->setFont(ui::Font::SystemFont(*size));
        // A caption whose font stands taller than its box keeps the box's
        // centre but grows, so that the glyphs are not cut off.
        const double lineHeight = ui::LineHeight(label->font());
        if (lineHeight > h) {
            y -= (lineHeight - h) / 2;
            h = lineHeight;
        }
        label->setFrame({0, y, width, h});
        label->setText(text);
        label->setTextColor(ui::Color::Black());
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setUserInteractionEnabled(false);
        key->addSubview(label);
    };
    if (tag <= 9) {
        caption(std::to_string(tag), 5, 28, 27);
        if (tag >= 2) caption(kLetters[tag - 2], 33, 16, 12);
    } else if (tag == kHideTag) {
        caption("隐藏", 15, 28, std::nullopt);
    } else if (tag == kZeroTag) {
        caption("0", 15, 28, 27);
    } else {
        auto arrow = ui::MakeView<ui::ImageView>(ui::Image::Named("arrowInKeyboard"));
        arrow->setFrame({(W / 3 - 22) / 2, 19, 22, 17});
        arrow->setUserInteractionEnabled(false);
        key->addSubview(arrow);
        // Without the artwork the key still says what it does.
        if (!arrow->image()) caption("⌫", 15, 28, 22);
    }
    key->addTarget([this, tag](ui::Button&) { clickButton(tag); }, ui::kControlEventTouchUpInside);
    key->addTarget([this, tag](ui::Button&) { touchdownButton(tag); }, ui::kControlEventTouchDown);
    // A finger lifted off the key or a cancelled touch ends the repeat too;
    // otherwise back-space would go on deleting after the finger has left.
    key->addTarget([this](ui::Button&) { m_deleteRepeat = false; },
                   ui::kControlEventTouchUpOutside | ui::kControlEventTouchCancel);
    return key;
}

void NumericKeyboard::clickButton(int tag) {
    m_deleteRepeat = false;
    if (!delegate) return;
    ui::TextField* field = target();
    if (tag == kHideTag)
        delegate->changeKeyboardType(field);
    else if (tag == kBackspaceTag)
        delegate->numberKeyboardBackspace(field);
    else
        delegate->numberKeyboardInput(field, tag == kZeroTag ? 0 : tag);
}

void NumericKeyboard::touchdownButton(int tag) {
    if (tag != kBackspaceTag) return;
    m_deleteRepeat = true;
    platform::RunLoop::Main().CancelDelayed(this);
    platform::RunLoop::Main().PostDelayed(
        kRepeatDelayMillis, [this] { sendBackSpace(); }, this);
}

void NumericKeyboard::sendBackSpace() {
    if (!m_deleteRepeat) return;
    if (delegate) delegate->numberKeyboardBackspace(target());
    platform::RunLoop::Main().PostDelayed(
        kRepeatIntervalMillis, [this] { sendBackSpace(); }, this);
}

bool NumericKeyboard::HandlePhysicalKey(const ui::KeyEvent& key) {
    if (key.control() || (key.modifiers & (ui::kModifierAlt | ui::kModifierMeta))) return false;
    switch (key.code) {
        case ui::KeyCode::kCharacter:
            if (key.text.size() == 1 && key.text[0] >= '0' && key.text[0] <= '9') {
                const int digit = key.text[0] - '0';
                clickButton(digit == 0 ? kZeroTag : digit);
            }
            return true;
        case ui::KeyCode::kBackspace:
            clickButton(kBackspaceTag);
            return true;
        case ui::KeyCode::kEscape:
            clickButton(kHideTag);
            return true;
        case ui::KeyCode::kReturn:
            return true;
        default:
            return false;
    }
}

}  // namespace quotes
