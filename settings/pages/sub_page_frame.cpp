#include "sub_page_frame.h"

#include "colour_info.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "ui/navigation_controller.h"

namespace settings {

// The settings page's own colour group: the sub-pages look as it does in
// every skin.
ui::Color FrameGrey() { return shell::SchemeColor("Setting", "BackColor"); }
ui::Color CellBackColour() { return shell::SchemeColor("Setting", "BackColor1"); }
ui::Color CellTextColour() { return shell::SchemeColor("Setting", "TxtColor"); }

ui::Color TableBackColour(core::ZAVCoreSDKDelegate&) { return FrameGrey(); }

ui::Color DetailTextColour(core::ZAVCoreSDKDelegate&) {
    return shell::SchemeColor("Setting", "SubTxtColor");
}

void PopPage(ui::ViewController& page) {
    if (ui::NavigationController* nav = page.navigationController())
        nav->popViewControllerAnimated(true);
}

std::shared_ptr<ui::Button> DressSubPage(ui::ViewController& page,
                                         core::ZAVCoreSDKDelegate& locator,
                                         const std::string& title, bool convert,
                                         std::function<void()> onBack) {
    const std::string shown = convert ? shell::DisplayText(title) : title;
    page.setTitle(shown);
    shell::navitem::setNewTitle(page.navigationItem(), shown);
    ui::ViewController* owner = &page;
    if (!onBack) onBack = [owner] { PopPage(*owner); };
    auto back =
        shell::navitem::setSkinBackButton(page.navigationItem(), locator, std::move(onBack));
    if (ui::NavigationController* nav = page.navigationController())
        if (nav->topViewController() == &page) nav->UpdateBar();
    return back;
}

std::shared_ptr<ui::TableView> MakeSubPageTable(ui::View& root, ui::TableViewDataSource* source,
                                                ui::TableViewDelegate* delegate) {
    auto table = ui::MakeView<ui::TableView>(root.bounds());
    table->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
    table->setBackgroundColor(FrameGrey());
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::kSingleLine);
    table->setSeparatorColor(shell::SchemeColor("Setting", "DivideColor"));
    table->setTableFooterView(ui::MakeView<ui::View>(ui::Rect()));
    table->setDataSource(source);
    table->setDelegate(delegate);
    root.addSubview(table);
    return table;
}

ui::ViewPtr GreyHeader(ui::TableView& table, double height) {
    auto header = ui::MakeView<ui::View>(ui::Rect(0, 0, table.bounds().width(), height));
    header->setBackgroundColor(FrameGrey());
    return header;
}

}  // namespace settings
