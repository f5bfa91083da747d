#include "bind_option_screen.h"

#include "frame_theme.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace account {

void ZavBindOptionViewController::viewDidLoad() {
    SetUpBar("绑定", [this] { back(); });
    MakeTable();
    const ui::Color back = ui::Color::FromBytes(239, 239, 244);
    view()->setBackgroundColor(back);
    m_tableView->setBackgroundColor(back);
}

void ZavBindOptionViewController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

ui::TableViewCellPtr ZavBindOptionViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                        ui::IndexPath path) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("ZavStockRemindListCell");
    if (cell) return cell;
    cell = std::make_shared<ui::TableViewCell>("ZavStockRemindListCell");
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(ui::Color::White());
    const double W = view()->bounds().width();
    auto text = std::make_shared<ui::Label>();
    text->setFrame(ui::Rect(15, 0, W - 50, 44));
    text->setText(shell::DisplayText(path.row == 0 ? "已有账号绑定" : "注册并绑定"));
    text->setTextColor(LabelText());
    cell->contentView().addSubview(text);
    auto arrow = std::make_shared<ui::Label>();
    arrow->setFrame(ui::Rect(W - 25, 0, 15, 44));
    arrow->setText("›");
    arrow->setTextColor(DetailText());
    cell->contentView().addSubview(arrow);
    const ui::Color line = ui::Color::FromBytes(200, 199, 204);
    AddLine(cell->contentView(), path.row == 0 ? ui::Rect(0, 0, W, 1) : ui::Rect(0, 43.5, W, 0.5),
            line);
    return cell;
}

void ZavBindOptionViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    PushScreen(path.row == 0 ? "ZavMessageLoginViewController" : "ZavMessageSignInViewController",
               {{"bWeibo", isWeiBo}, {"bQQ", isQQ}, {"bWx", isWx}});
}

}  // namespace account
