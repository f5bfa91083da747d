#include "tool_look.h"

#include "colour_info.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "trade_data.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"

namespace settings {

ui::Color ToolGrey() { return ui::Color::FromBytes(246, 243, 238); }

std::shared_ptr<ui::Button> DressToolPage(ui::ViewController& page,
                                          core::ZAVCoreSDKDelegate* locator,
                                          const std::string& title, std::function<void()> onBack) {
    // The bar's own title in the skin's title colour: a fixed white label of
    // 100 points would vanish on the white skin's bar and cut the longer
    // titles.
    page.setTitle(title);
    shell::navitem::setNewTitle(page.navigationItem(), title);

    auto back = ui::MakeView<ui::Button>(ui::Rect(0, 0, 20, 20));
    back->setImage(ui::Image::Named("navbar_back"), ui::kControlStateNormal);
    back->setImage(ui::Image::Named("navbar_back_p"), ui::kControlStateSelected);
    if (locator)
        if (auto colours = locator->GetColorInfo())
            back->setBackgroundColor(
                shell::TableColor(colours->stateBar_Color(), ui::Color::Clear()));
    back->addTarget(
        [onBack = std::move(onBack)](ui::Button&) {
            if (onBack) onBack();
        },
        ui::kControlEventTouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = back;
    page.navigationItem().leftBarButtonItem = item;
    if (ui::NavigationController* nav = page.navigationController())
        if (nav->topViewController() == &page) nav->UpdateBar();
    return back;
}

std::shared_ptr<ui::TableView> MakeToolTable(ui::View& root, ui::TableViewDataSource* source,
                                             ui::TableViewDelegate* delegate) {
    auto table = ui::MakeView<ui::TableView>(root.bounds());
    table->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
    table->setBackgroundColor(ToolGrey());
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    table->setDataSource(source);
    table->setDelegate(delegate);
    root.addSubview(table);
    return table;
}

ui::Color TradeColour(core::ZAVCoreSDKDelegate* locator, const char* name, ui::Color fallback) {
    const auto data = locator ? locator->GetEGetData() : nullptr;
    const core::Colour* c =
        data && data->clientinfos() ? data->clientinfos()->ColourNamed(name) : nullptr;
    return c ? ui::Color(c->r, c->g, c->b, c->a) : fallback;
}

ui::Color CaptionColour(core::ZAVCoreSDKDelegate* locator) {
    return TradeColour(locator, "Grid_Up_Color", ui::Color::FromWhite(0.3));
}

void DressToolRow(ui::TableViewCell& cell, double width, double lineY, bool spacer) {
    cell.setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell.setBackgroundColor(spacer ? ToolGrey() : ui::Color::White());
    auto line = ui::MakeView<ui::View>(ui::Rect(0, lineY, width, 1));
    line->setBackgroundColor(ui::Color::FromBytes(236, 236, 236));
    cell.contentView().addSubview(line);
}

std::shared_ptr<ui::Button> ToolButton(const ui::Rect& frame, const std::string& title,
                                       const char* background, ui::Color titleColour,
                                       std::function<void()> action) {
    auto button = ui::MakeView<ui::Button>(frame);
    button->setBackgroundImage(ui::Image::Named(background), ui::kControlStateNormal);
    button->setTitle(title, ui::kControlStateNormal);
    button->setTitleColor(titleColour, ui::kControlStateNormal);
    button->addTarget(
        [action = std::move(action)](ui::Button&) {
            if (action) action();
        },
        ui::kControlEventTouchUpInside);
    return button;
}

}  // namespace settings
