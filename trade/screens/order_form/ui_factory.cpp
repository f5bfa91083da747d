#include "ui_factory.h"
#include "order_form_text.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "ui/draw_context.h"
#include "ui/gesture.h"
#include "ui/text.h"

namespace trade {

namespace ui_factory_detail {

// A button that remembers the action a maker registered, so a later maker
// call replaces it instead of adding a second one.
class FactoryButton : public ui::Button {
public:
    using ui::Button::Button;
    void ReplaceAction(ui::Button::Action action, unsigned events) {
        if (m_action != 0) removeTarget(m_action);
        m_action = action ? addTarget(std::move(action), events) : 0;
    }

private:
    int m_action = 0;
};

// An image view whose tap runs one action; a later maker call replaces it.
class TappableImageView : public ui::ImageView {
public:
    using ui::ImageView::ImageView;
    std::function<void()> tap;
};

// A dashed line drawn across the view one point from its top.
class DashedLineView : public ui::ImageView {
public:
    DashedLineView(const ui::Rect& frame, double space, double width, ui::Color colour)
        : ui::ImageView(frame), m_space(space), m_width(width), m_colour(colour) {}
    void drawRect(const ui::Rect&) override {
        ui::DrawContext* context = ui::CurrentContext();
        if (context == nullptr) return;
        context->SaveGState();
        context->SetLineCap(ui::LineCap::kRound);
        context->SetStrokeColor(m_colour);
        context->SetLineWidth(1.0);
        context->SetLineDash(0, {m_width, m_space});
        context->BeginPath();
        context->MoveToPoint(0, 1.0);
        context->AddLineToPoint(bounds().size.width, 1.0);
        context->StrokePath();
        context->RestoreGState();
    }

private:
    double m_space, m_width;
    ui::Color m_colour;
};

template <class T>
T* Found(ui::View& superview, int tag) {
    return dynamic_cast<T*>(superview.viewWithTag(tag));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int64_t LocalDayStart(int64_t millis) {
    time_t seconds = static_cast<time_t>(millis / 1000 - (millis % 1000 < 0 ? 1 : 0));
    struct tm local {};
    localtime_r(&seconds, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local));
}

}  // namespace ui_factory_detail
using namespace ui_factory_detail;

ui::Button* Factory::Button(const ui::Rect& frame, int tag, ui::View& superview, Action action,
                            unsigned events) {
    if (ui::View* found = superview.viewWithTag(tag)) {
        auto* button = dynamic_cast<ui::Button*>(found);
        if (button == nullptr) return nullptr;
        button->setFrame(frame);
        if (auto* own = dynamic_cast<FactoryButton*>(button)) {
            own->ReplaceAction(std::move(action), events);
        } else if (action) {
            button->addTarget(std::move(action), events);
        }
        return button;
    }
    auto button = ui::MakeView<FactoryButton>(frame);
    button->ReplaceAction(std::move(action), events);
    button->setTag(tag);
    superview.addSubview(button);
    return Found<ui::Button>(superview, tag);
}

ui::Button* Factory::TitledButton(const ui::Rect& frame, const std::string& text,
                                  const ui::Font& font, ui::Color normal, ui::Color highlighted,
                                  int tag, ui::View& superview, Action action) {
    ui::Button* button = Button(frame, tag, superview, std::move(action));
    if (button == nullptr) return nullptr;
    button->setTitleFont(font);
    button->setTitle(text, ui::kControlStateNormal);
    button->setTitle(text, ui::kControlStateHighlighted);
    button->setTitleColor(normal, ui::kControlStateNormal);
    button->setTitleColor(highlighted, ui::kControlStateHighlighted);
    return button;
}

ui::Button* Factory::ImageButton(const ui::Rect& frame, ui::ImagePtr normal,
                                 ui::ImagePtr highlighted, int tag, ui::View& superview,
                                 Action action) {
    ui::Button* button = Button(frame, tag, superview, std::move(action));
    if (button == nullptr) return nullptr;
    button->setImage(std::move(normal), ui::kControlStateNormal);
    button->setImage(std::move(highlighted), ui::kControlStateHighlighted);
    return button;
}

ui::Button* Factory::TwoColourButton(const ui::Rect& frame, const std::string& text,
                                     const ui::Font& font, ui::Color normal, ui::Color highlighted,
                                     ui::Color normalBack, ui::Color highlightedBack, int tag,
                                     ui::View& superview, Action action,
                                     std::optional<double> radius) {
    ui::Button* button =
        TitledButton(frame, text, font, normal, highlighted, tag, superview, std::move(action));
    if (button == nullptr) return nullptr;
    button->setBackgroundImage(ButtonImage(frame, normalBack), ui::kControlStateNormal);
    button->setBackgroundImage(ButtonImage(frame, highlightedBack), ui::kControlStateHighlighted);
    if (radius) {
        button->setCornerRadius(*radius);
        button->setClipsToBounds(true);
    }
    return button;
}

ui::Button* Factory::BorderedButton(const ui::Rect& frame, const std::string& text,
                                    const ui::Font& font, ui::Color normal, ui::Color highlighted,
                                    ui::Color normalBack, ui::Color highlightedBack,
                                    ui::Color border, int tag, ui::View& superview, Action action,
                                    std::optional<double> radius) {
    ui::Button* button = TwoColourButton(frame, text, font, normal, highlighted, normalBack,
                                         highlightedBack, tag, superview, std::move(action));
    if (button == nullptr) return nullptr;
    button->setBorderWidth(0.5);
    button->setBorderColor(border);
    if (radius) {
        button->setCornerRadius(std::max(*radius, 2.0));
        button->setClipsToBounds(true);
    }
    return button;
}

ui::View* Factory::View(const ui::Rect& frame, ui::View& superview, int tag, ui::Color back,
                        std::optional<double> radius) {
    ui::View* view = superview.viewWithTag(tag);
    if (view != nullptr) {
        view->setFrame(frame);
    } else {
        auto made = ui::MakeView<ui::View>(frame);
        made->setBackgroundColor(back);
        made->setTag(tag);
        superview.addSubview(made);
        view = superview.viewWithTag(tag);
    }
    if (radius) {
        view->setCornerRadius(*radius);
        view->setClipsToBounds(true);
    }
    return view;
}

ui::View* Factory::LineView(const ui::Rect& frame, ui::View& superview, int tag,
                            std::optional<ui::Color> colour) {
    const ui::Color line = colour ? *colour : ColorWithHexString("#e0e0e0");
    ui::View* view = superview.viewWithTag(tag);
    if (view != nullptr) {
        view->setFrame(frame);
    } else {
        auto made = ui::MakeView<ui::View>(frame);
        made->setTag(tag);
        superview.addSubview(made);
        view = superview.viewWithTag(tag);
    }
    view->setBackgroundColor(line);
    return view;
}

ui::ImageView* Factory::DashedLine(const ui::Rect& frame, ui::View& superview, double space,
                                   double width, ui::Color colour) {
    auto line = std::make_shared<DashedLineView>(frame, space, width, colour);
    superview.addSubview(line);
    return line.get();
}

ui::ImageView* Factory::ImageView(ui::ImagePtr image, int tag, const ui::Rect& frame,
                                  ui::View& superview, std::optional<double> radius,
                                  TapAction tap) {
    ui::ImageView* view = nullptr;
    if (ui::View* found = superview.viewWithTag(tag)) {
        view = dynamic_cast<ui::ImageView*>(found);
        if (view == nullptr) return nullptr;
        view->setFrame(frame);
        view->setImage(std::move(image));
    } else {
        auto made = ui::MakeView<TappableImageView>(frame);
        made->setImage(std::move(image));
        made->setTag(tag);
        superview.addSubview(made);
        view = made.get();
    }
    if (radius) {
        view->setCornerRadius(*radius);
        view->setClipsToBounds(true);
    }
    if (tap) {
        view->setUserInteractionEnabled(true);
        if (auto* tappable = dynamic_cast<TappableImageView*>(view)) {
            // One recogniser runs whatever action the last call gave.
            const bool first = !tappable->tap;
            tappable->tap = std::move(tap);
            if (first) {
                auto recognizer = std::make_shared<ui::TapGestureRecognizer>(
                    [tappable](ui::GestureRecognizer& r) {
                        if (r.state() == ui::GestureRecognizer::State::kEnded && tappable->tap)
                            tappable->tap();
                    });
                tappable->addGestureRecognizer(recognizer);
            }
        }
    }
    return view;
}

ui::Label* Factory::Label(const ui::Rect& frame, ui::View& superview, int tag,
                          const std::string& text) {
    ui::Label* label = nullptr;
    if (ui::View* found = superview.viewWithTag(tag)) {
        label = dynamic_cast<ui::Label*>(found);
        if (label == nullptr) return nullptr;
        label->setFrame(frame);
    } else {
        auto made = ui::MakeView<ui::Label>(frame);
        made->setBackgroundColor(ui::Color::Clear());
        made->setTag(tag);
        superview.addSubview(made);
        label = made.get();
    }
    label->setText(text);
    label->setNumberOfLines(1);
    return label;
}

ui::Label* Factory::Label(const ui::Rect& frame, ui::View& superview, int tag,
                          const std::string& text, const ui::Font& font, ui::Color colour,
                          ui::TextAlignment alignment, std::optional<ui::LineBreakMode> breakMode) {
    ui::Label* label = Label(frame, superview, tag, text);
    if (label == nullptr) return nullptr;
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(0);
    if (breakMode) label->setLineBreakMode(*breakMode);
    return label;
}

ui::TextField* Factory::TextField(const ui::Rect& frame, ui::View& superview, int tag,
                                  const std::string& placeholder, const FieldStyle& style) {
    ui::TextField* field = nullptr;
    if (ui::View* found = superview.viewWithTag(tag)) {
        field = dynamic_cast<ui::TextField*>(found);
        if (field == nullptr) return nullptr;
        field->setFrame(frame);
    } else {
        auto made = ui::MakeView<ui::TextField>(frame);
        made->setTag(tag);
        superview.addSubview(made);
        field = made.get();
    }
    field->setPlaceholder(placeholder);
    if (style.font) field->setFont(*style.font);
    if (style.colour) field->setTextColor(*style.colour);
    if (style.alignment) field->setTextAlignment(*style.alignment);
    if (style.delegate != nullptr) field->setDelegate(style.delegate);
    field->setSecureTextEntry(style.secure);
    return field;
}

ui::TextField* Factory::IconTextField(const ui::Rect& frame, ui::View& superview, int tag,
                                      ui::ImagePtr icon, const std::string& placeholder,
                                      const FieldStyle& style) {
    ui::View* box = View(frame, superview, 99999, ui::Color::White(), 3.0);
    if (box != nullptr) ImageView(std::move(icon), 99998, ui::Rect(20, 5, 30, 30), *box);
    return TextField(ui::Rect(40, frame.origin.y, frame.size.width - 40, frame.size.height),
                     superview, tag, placeholder, style);
}

ui::ImagePtr Factory::ButtonImage(const ui::Rect& rect, ui::Color colour) {
    return ui::Image::Solid(colour, rect.size, ui::Image::ScreenScale());
}

ui::ImagePtr Factory::ImageWithSize(ui::Size size, ui::Color colour) {
    return ui::Image::Solid(colour, size, ui::Image::ScreenScale());
}

ui::ImagePtr Factory::ImageWithColor(ui::Color colour) {
    return ui::Image::Solid(colour, ui::Size(1, 1), 1.0);
}

ui::Rect Factory::ScaleAndCropRect(ui::Size image, ui::Size target) {
    ui::Rect rect(0, 0, target.width, target.height);
    if ((image.width == target.width && image.height == target.height) || image.width <= 0 ||
        image.height <= 0)
        return rect;
    const double fw = target.width / image.width;
    const double fh = target.height / image.height;
    const double factor = fw > fh ? fw : fh;
    rect.size = ui::Size(image.width * factor, image.height * factor);
    if (fw > fh) {
        rect.origin.y = (target.height - image.height * factor) * 0.5;
    } else if (fw < fh) {
        rect.origin.x = (target.width - image.width * factor) * 0.5;
    }
    return rect;
}

double Factory::HeightOfLabel(const std::string& text, double fontSize, double width) {
    if (text.empty()) return 0;
    return ui::MeasureText(text, ui::Font::SystemFont(fontSize), width,
                           ui::LineBreakMode::kWordWrap, 0)
        .height;
}

ui::Color Factory::ColorWithHexString(const std::string& text) {
    std::string s = text;
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t start = 0;
    while (start < s.size() && blank(static_cast<unsigned char>(s[start]))) ++start;
    s = s.substr(start);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s.rfind("0X", 0) == 0) s = s.substr(2);
    if (s.rfind('#', 0) == 0) s = s.substr(1);
    int channels[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const int high = s.size() > size_t(2 * i + 1) ? HexDigit(s[2 * i]) : -1;
        const int low = s.size() > size_t(2 * i + 1) ? HexDigit(s[2 * i + 1]) : -1;
        if (high < 0 || low < 0) return ui::Color::Black();
        channels[i] = high * 16 + low;
    }
    return ui::Color::FromRgb(channels[0] / 255.0, channels[1] / 255.0, channels[2] / 255.0, 1.0);
}

int Factory::CompareDate(int64_t firstMillis, int64_t secondMillis) {
    const int64_t d = LocalDayStart(firstMillis) - LocalDayStart(secondMillis);
    return d > 0 ? 1 : d == 0 ? 0 : -1;
}

}  // namespace trade
