// The look the subscription and alert pages share: their grouped-list
// background, the thin row lines, the disclosure mark and the full-size
// list that is each page's only content. The colours are the skin's
// settings-page colours, so the pages follow the white and black skins.
#pragma once

#include <memory>

#include "ui/color.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"

namespace messages {

// The page and section-header background.
ui::Color AlertGroupBack();
// A row's background, its title and its quieter texts.
ui::Color AlertRowBack();
ui::Color AlertRowText();
ui::Color AlertRowSubText();

// A line 0.5 high across the row at y.
void AddRowLine(ui::View& content, double width, double y);
// The "›" at the right edge of a row that opens another page.
void AddDisclosureMark(ui::View& content, double width, double height);
// The page's list: the whole view, grouped background, no lines below the
// last row; the page is its data source and delegate.
std::shared_ptr<ui::TableView> AddPageTable(ui::ViewController& page,
                                            ui::TableViewDataSource* source,
                                            ui::TableViewDelegate* delegate);

}  // namespace messages
