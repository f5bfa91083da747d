#include "trade_search_view.h"

#include <cmath>

#include "custom_setting.h"
#include "device/main_screen.h"
#include "nav_bar_kit.h"
#include "trade_data.h"
#include "trade_display_helpers.h"
#include "ui/gesture.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/text.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"
#include "zxg_manager.h"

namespace trade {
namespace {

constexpr char kEffra[] = "Effra";
constexpr int kTableTag = 10001;

std::shared_ptr<const ui::Image> Picture(core::ZAVCoreSDKDelegate& locator, const char* name) {
    return locator.GetZavSkinImg2(kTradeResourceGroup, name);
}

std::shared_ptr<ui::Label> RowLabel(const ui::Rect& frame, const std::string& text, double size,
                                    ui::Color colour) {
    auto label = ui::MakeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::Named(kEffra, size));
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::Clear());
    return label;
}

// Characters of a UTF-8 text.
size_t Characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

ui::Color TradeSearchColour(core::ZAVCoreSDKDelegate& locator, const char* name) {
    const auto data = locator.GetEGetData();
    const core::Colour* colour =
        data && data->clientinfos() ? data->clientinfos()->ColourNamed(name) : nullptr;
    if (colour == nullptr) return ui::Color::Clear();
    return ui::Color(colour->r, colour->g, colour->b, colour->a);
}

void TradeSearchBar::Build(core::ZAVCoreSDKDelegate& locator, ui::View& view,
                           const std::string& placeholder, double listHeight,
                           quotes::ZavKeyBoardViewDelegate* keys) {
    const double W = view.bounds().width(), X = view.frame().x();
    topBar = ui::MakeView<ui::View>(ui::Rect{0, 0, W, 44});
    auto frame = ui::MakeView<ui::ImageView>(ui::Rect{8, 6, W - 16, 32});
    frame->setImage(Picture(locator, "search_frame"));
    frame->setContentMode(ui::ContentMode::kScaleToFill);
    auto magnifier = ui::MakeView<ui::ImageView>(ui::Rect{8, 8, 16, 16});
    magnifier->setImage(Picture(locator, "search"));
    frame->addSubview(magnifier);
    topBar->addSubview(frame);
    view.addSubview(topBar);

    join = ui::MakeView<ui::Button>(ui::Rect{W - 60, 10, 50, 24});
    join->setTitle(ShownText("进入"), ui::kControlStateNormal);
    join->setTitleFont(ui::Font::SystemFont(15));
    view.addSubview(join);

    input = ui::MakeView<quotes::CustomInputField>(ui::Rect{40, 10, W - 100, 24});
    input->setFont(ui::Font::SystemFont(15));
    input->setTextAlignment(ui::TextAlignment::kLeft);
    input->setPlaceholder(ShownText(placeholder));
    const auto custom = locator.GetCustomSetting();
    keyboard = ui::MakeView<quotes::ZavKeyBoardView>(
        ui::Rect{0, 176, W, 216}, custom ? int(custom->bshowab) : 0,
        custom ? int(custom->bshowgg) : 0, custom ? int(custom->bshowqh) : 0,
        custom ? int(custom->bshownum) : 0);
    keyboard->isPureNumKey = false;
    keyboard->initKeyBoard();
    keyboard->theDelegate = keys;
    keyboard->setBackgroundColor(ui::Color::Gray());
    keyboard->setIsCapitalization(true);
    input->setInputView(keyboard);
    view.addSubview(input);

    table = ui::MakeView<ui::TableView>(ui::Rect{X, 44, W, listHeight});
    table->setTag(kTableTag);
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::kSingleLine);
    table->setTableFooterView(ui::MakeView<ui::View>(ui::Rect{}));
    view.addSubview(table);
    root = &view;
    ApplyScheme(locator);
}

void TradeSearchBar::ApplyScheme(core::ZAVCoreSDKDelegate& locator) {
    const ui::Color back = TradeSearchColour(locator, "WT_SEARCHBACKCOLOR");
    const ui::Color name = TradeSearchColour(locator, "BK_TABLE_Color_NAME");
    if (topBar) topBar->setBackgroundColor(back);
    if (input) {
        input->setTextColor(name);
        input->setBackgroundColor(back);
    }
    if (join) {
        // The title takes the list's background colour: in the colour sets
        // the name and code colours are both dark (white skin) or both
        // light (black skin), so a title in the name colour would vanish.
        join->setBackgroundColor(TradeSearchColour(locator, "BK_TABLE_Color_CODE"));
        join->setTitleColor(TradeSearchColour(locator, "BK_TABLE_BackColor"),
                            ui::kControlStateNormal);
    }
    if (table) {
        table->setSeparatorColor(TradeSearchColour(locator, "BK_TABLE_Color_SEPLINE"));
        table->setBackgroundColor(TradeSearchColour(locator, "BK_TABLE_BackColor"));
    }
    // The list ends above the screen's foot: the band under it shows the
    // list's colour rather than whatever lies behind the screen (a pushed
    // screen would show the white of the navigation behind it).
    if (root) root->setBackgroundColor(TradeSearchColour(locator, "BK_TABLE_BackColor"));
}

void AddNameLabel(core::ZAVCoreSDKDelegate& locator, ui::View& content,
                  const platform::Dictionary& entry, double width, bool hongKongMark) {
    const std::string name = entry["ZQNAME"].StringValue();
    content.addSubview(RowLabel({12, 1, width / 4 - 12, 40}, ShownText(name),
                                Characters(name) >= 6 ? 11 : 14,
                                TradeSearchColour(locator, "BK_TABLE_Color_NAME")));
    if (!hongKongMark || !IsGgSetCode(int(entry["ZQSETCODE"].IntegerValue()))) return;
    const auto mark = Picture(locator, "mkthk");
    if (!mark) return;
    const double x = std::floor(ui::MeasureText(name, ui::Font::Named(kEffra, 14)).width) + 20;
    const ui::Size size = mark->size();
    auto view = ui::MakeView<ui::ImageView>(ui::Rect{x, 12, size.width / 2, size.height / 2});
    view->setImage(mark);
    content.addSubview(view);
}

void AddCodeLabel(core::ZAVCoreSDKDelegate& locator, ui::View& content, const ui::Rect& frame,
                  const std::string& text, double size) {
    content.addSubview(
        RowLabel(frame, text, size, TradeSearchColour(locator, "BK_TABLE_Color_CODE")));
}

void AddSelfSelectedButton(core::ZAVCoreSDKDelegate& locator, ui::View& content,
                           const platform::Dictionary& entry, double width, int tag,
                           std::function<void(int tag)> add) {
    const auto zxg = locator.GetZXGProtocol();
    if (!zxg || zxg->IsInZXG(platform::Value(entry))) return;
    auto tapped = [add](ui::GestureRecognizer& g) {
        if (add && g.view()) add(g.view()->tag());
    };
    auto area = ui::MakeView<ui::View>(ui::Rect{width - 40, 1, 40, 40});
    area->setBackgroundColor(TradeSearchColour(locator, "BK_TABLE_BackColor"));
    area->setTag(tag);
    area->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(tapped));
    content.addSubview(area);
    const auto picture = Picture(locator, "zxg_add");
    if (!picture) return;
    const ui::Size size = picture->size();
    auto view = ui::MakeView<ui::ImageView>(
        ui::Rect{width - 40, (40 - size.height) / 2, size.width, size.height});
    view->setImage(picture);
    view->setTag(tag);
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(tapped));
    content.addSubview(view);
}

void SetPushedBackButton(core::ZAVCoreSDKDelegate& locator, ui::ViewController& screen) {
    std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
    shell::navitem::setSkinBackButton(screen.navigationItem(), locator, [weak] {
        if (auto page = weak.lock())
            if (ui::NavigationController* nav = page->navigationController())
                nav->popViewControllerAnimated(true);
    });
}

ui::TableViewCellPtr FreshCell(ui::TableView& table) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = std::make_shared<ui::TableViewCell>("Cell", ui::TableViewCell::Style::kSubtitle);
    cell->setBackgroundColor(ui::Color::Clear());
    ui::View& content = cell->contentView();
    for (const auto& sub : std::vector<ui::ViewPtr>(content.subviews())) sub->removeFromSuperview();
    return cell;
}

}  // namespace trade
