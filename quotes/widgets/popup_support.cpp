#include "popup_support.h"

#include <algorithm>

#include "device/main_screen.h"
#include "popover_view.h"
#include "ui/draw_context.h"
#include "ui/root_host.h"
#include "ui/text.h"
#include "ui/utf8_steps.h"

namespace quotes {

double PopupScaleFactor() {
    const platform::MainScreen screen = platform::GetMainScreen();
    const double L = screen.LongSide();
    if (L < 568) return 480.0 / 568;
    if (L == 667) return 667.0 / 568;
    if (L == 736) return 736.0 / 568;
    if (screen.idiom == platform::InterfaceIdiom::kPad) return 1024.0 / 568;
    return 1;
}

ui::Size MainScreenSize() {
    const platform::MainScreen screen = platform::GetMainScreen();
    return {screen.width, screen.height};
}

ui::ImagePtr ImageWithColor(ui::Color color) { return ui::Image::Solid(color, {1, 1}); }

ui::View* KeyWindowRoot() {
    ui::RootHost* host = ui::RootHost::KeyHost();
    return host ? host->rootView() : nullptr;
}

RowText MakeRowText(ListItem& item, int gapSpaces, const ui::Font& font) {
    if (item.name.empty()) item.name = kChoosePrompt;
    if (item.contents.empty()) item.contents = kChoosePrompt;
    const ui::Color nameColour = item.nameColor.value_or(ui::Color::FromBytes(183, 183, 183));
    const ui::Color contentsColour = item.contentsColor.value_or(
        item.isdrag ? ui::Color::FromBytes(63, 119, 185) : ui::Color::Black());
    RowText row;
    row.text.Append(item.name, font, nameColour);
    row.text.Append(std::string(size_t(gapSpaces), ' '), font, ui::Color::Black());
    row.text.Append(item.contents, font, contentsColour);
    row.underlined = item.isdrag;
    row.underlinedRun = 2;
    return row;
}

void RowLabel::setRowText(const RowText& text) {
    m_underlined = text.underlined;
    m_run = text.underlinedRun;
    m_row = text.text;
    m_wrappedWidth = -1;
    setAttributedText(text.text);
    Wrap();
    setNeedsDisplay();
}

void RowLabel::layoutSubviews() {
    Label::layoutSubviews();
    if (bounds().width() != m_wrappedWidth) Wrap();
}

void RowLabel::Wrap() {
    if (numberOfLines() != 0 || m_row.empty() || bounds().width() <= 0) return;
    m_wrappedWidth = bounds().width();
    setAttributedText(WrapAttributedText(m_row, m_wrappedWidth));
}

ui::AttributedString WrapAttributedText(const ui::AttributedString& text, double width) {
    ui::AttributedString wrapped;
    double x = 0;
    for (const ui::TextRun& run : text.runs()) {
        if (run.image) {
            wrapped.AppendImage(run.image, run.imageSize);
            continue;
        }
        std::string out;
        for (size_t i = 0; i < run.text.size();) {
            const size_t next = ui::utf8::NextCharacter(run.text, i);
            const std::string character = run.text.substr(i, next - i);
            i = next;
            if (character == "\n") {
                out += character;
                x = 0;
                continue;
            }
            const double w = ui::MeasureText(character, run.font).width;
            if (x > 0 && x + w > width) {
                out += "\n";
                x = 0;
                if (character == " ") continue;  // no blank at the start of a line
            }
            out += character;
            x += w;
        }
        wrapped.Append(out, run.font, run.color);
    }
    return wrapped;
}

void RowLabel::drawRect(const ui::Rect& rect) {
    Label::drawRect(rect);
    if (!m_underlined) return;
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx) return;
    // The text stands vertically centred and left aligned; the underline
    // runs one point under the baseline of the contents' pieces.
    const ui::AttributedLayout layout = ui::LayOutAttributedText(attributedText());
    const double top = (bounds().height() - layout.size.height) / 2;
    for (const ui::PlacedRun& piece : layout.pieces) {
        if (piece.run != m_run || piece.text.empty()) continue;
        const auto& runs = attributedText().runs();
        ctx->SetStrokeColor(runs[m_run].color);
        ctx->SetLineWidth(1);
        const double y = top + piece.baseline + 1.5;
        ctx->StrokeLine({piece.box.x(), y}, {piece.box.x() + piece.box.width(), y});
    }
}

void OpenChoices(ui::View& anchor, const ListItemPtr& item, const MenuColors& colors,
                 std::function<void(const std::string&)> chosen) {
    auto menu = ui::MakeView<PopoverView>();
    menu->menuTitles = item->GDDM;
    menu->bgColor = colors.bg;
    menu->lineColor = colors.line;
    menu->tColor = colors.text;
    std::weak_ptr<ListItem> weakItem = item;
    std::weak_ptr<PopoverView> weakMenu = menu;
    menu->showFromView(anchor, [weakItem, weakMenu, chosen](int64_t index) {
        auto it = weakItem.lock();
        auto m = weakMenu.lock();
        if (!it || !m || index < 0 || size_t(index) >= m->menuTitles.size()) return;
        if (size_t(index) < it->GDDM.size()) it->contents = it->GDDM[size_t(index)];
        if (chosen) chosen(m->menuTitles[size_t(index)]);
    });
}

}  // namespace quotes
