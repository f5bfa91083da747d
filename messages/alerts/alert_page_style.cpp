#include "alert_page_style.h"

#include "frame_theme.h"
#include "ui/label.h"

namespace messages {

ui::Color AlertGroupBack() { return shell::SchemeColor("Setting", "BackColor"); }
ui::Color AlertRowBack() { return shell::SchemeColor("Setting", "BackColor1"); }
ui::Color AlertRowText() { return shell::SchemeColor("Setting", "TxtColor"); }
ui::Color AlertRowSubText() { return shell::SchemeColor("Setting", "SubTxtColor"); }

void AddRowLine(ui::View& content, double width, double y) {
    auto line = ui::MakeView<ui::Label>(ui::Rect{0, y, width, 0.5});
    line->setBackgroundColor(shell::SchemeColor("Setting", "DivideColor"));
    content.addSubview(line);
}

void AddDisclosureMark(ui::View& content, double width, double height) {
    auto mark = ui::MakeView<ui::Label>(ui::Rect{width - 30, 0, 15, height});
    mark->setText("›");
    mark->setFont(ui::Font::SystemFont(20));
    mark->setTextColor(AlertRowSubText());
    mark->setBackgroundColor(ui::Color::Clear());
    content.addSubview(mark);
}

std::shared_ptr<ui::TableView> AddPageTable(ui::ViewController& page,
                                            ui::TableViewDataSource* source,
                                            ui::TableViewDelegate* delegate) {
    ui::View& view = *page.view();
    view.setBackgroundColor(AlertGroupBack());
    const ui::Rect bounds = view.bounds();
    auto table = ui::MakeView<ui::TableView>(ui::Rect{0, 0, bounds.width(), bounds.height()});
    table->setBackgroundColor(AlertGroupBack());
    table->setSeparatorColor(shell::SchemeColor("Setting", "DivideColor"));
    table->setDataSource(source);
    table->setDelegate(delegate);
    table->setTableFooterView(ui::MakeView<ui::View>(ui::Rect{}));
    table->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
    view.addSubview(table);
    return table;
}

}  // namespace messages
