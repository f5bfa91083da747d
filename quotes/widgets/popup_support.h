// What the client's pop-up widgets share: the one size factor they scale
// their base metrics by, the 1 x 1 colour images their buttons stretch, the
// window they open over, and the name/value rows of the confirmation card
// and the rising chooser with their drop-down choice.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/attributed_text.h"
#include "ui/color.h"
#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/image.h"
#include "ui/key_commands.h"
#include "ui/label.h"
#include "ui/view.h"

namespace quotes {

// The factor pop-ups multiply their base metrics by. The base metrics are
// those of a phone whose long side is 568 points; the factor comes from the
// main screen's long side: 480/568 below 568, 667/568 and 736/568 at exactly
// those sides, 1024/568 on any other pad, 1 on any other phone.
double PopupScaleFactor();

// The main screen's size in points.
ui::Size MainScreenSize();

// A 1 x 1 image of the colour, stretched as a button background.
ui::ImagePtr ImageWithColor(ui::Color color);

// The root view of the key host (the window, or a test's screen): where
// pop-ups open; nullptr when nothing is shown.
ui::View* KeyWindowRoot();

// A layer that takes every touch and runs a handler when it is tapped:
// the backdrop of an open pop-up. Escape is a tap on it, and the screens
// under it hear no keys.
class TapCatcher : public ui::View, public ui::KeyCommandTarget {
public:
    TapCatcher(std::string name, std::function<void()> onTap)
        : m_name(std::move(name)), m_onTap(std::move(onTap)) {}
    std::string className() const override { return m_name; }
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override { m_pressed = true; }
    void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override {
        if (m_pressed && m_onTap) m_onTap();
        m_pressed = false;
    }
    void touchesCancelled(const ui::TouchSet&, const ui::Event&) override { m_pressed = false; }
    bool keyCommand(const ui::KeyEvent& key) override {
        if (key.code != ui::KeyCode::kEscape || !m_onTap) return false;
        m_onTap();
        return true;
    }
    bool blocksKeysBehind() const override { return true; }

private:
    std::string m_name;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

// One name/value row of a list body. The widgets keep the caller's row
// objects and change them in place: a missing name or contents becomes
// "请选择", and a drop-down choice becomes the contents.
struct ListItem {
    ListItem() = default;
    ListItem(std::string itemName, std::string itemContents)
        : name(std::move(itemName)), contents(std::move(itemContents)) {}
    static std::shared_ptr<ListItem> Make(std::string name, std::string contents) {
        return std::make_shared<ListItem>(std::move(name), std::move(contents));
    }

    std::string name;
    std::string contents;
    std::optional<ui::Color> nameColor;
    std::optional<ui::Color> contentsColor;
    // Drop-down row: contents underlined, a tap offers the choices.
    bool isdrag = false;
    // Tall row (the card only): its height is measured from its contents.
    bool isheight = false;
    std::vector<std::string> GDDM;
};
using ListItemPtr = std::shared_ptr<ListItem>;

inline constexpr const char* kChoosePrompt = "请选择";

// The text of a row: name, the gap, contents. The name is coloured
// nameColor or grey (183); the contents contentsColor or, for a drop-down
// row, blue (63, 119, 185) and underlined, else black. Fills a missing name
// or contents with "请选择" in the item first.
struct RowText {
    ui::AttributedString text;
    // The contents part is underlined (a drop-down row).
    bool underlined = false;
    size_t underlinedRun = 0;
};
RowText MakeRowText(ListItem& item, int gapSpaces, const ui::Font& font);

// A label showing a row's text, underlining the contents of a drop-down
// row. A label of any number of lines breaks the text into lines that fit
// its width (between characters: the rows are mostly Chinese).
class RowLabel : public ui::Label {
public:
    using Label::Label;
    std::string className() const override { return "RowLabel"; }
    void setRowText(const RowText& text);
    // The row's text as set, before any line breaks.
    const ui::AttributedString& rowText() const { return m_row; }
    bool isUnderlined() const { return m_underlined; }
    void layoutSubviews() override;
    void drawRect(const ui::Rect& rect) override;

private:
    void Wrap();

    ui::AttributedString m_row;
    double m_wrappedWidth = -1;
    bool m_underlined = false;
    size_t m_run = 0;
};

// The runs with line breaks put in before the first character that would
// pass the width.
ui::AttributedString WrapAttributedText(const ui::AttributedString& text, double width);

// Opens the pop-over menu of a drop-down row's choices from the tapped row;
// on a choice the item's contents become the choice, the row's label is
// redrawn and chosen runs with the text. Colours of the menu: none for the
// default look.
struct MenuColors {
    std::optional<ui::Color> bg, line, text;
};
void OpenChoices(ui::View& anchor, const ListItemPtr& item, const MenuColors& colors,
                 std::function<void(const std::string&)> chosen);

}  // namespace quotes
