// The layout grid page: a table of groups, each a title row followed by a
// grid of icon buttons, one button per configured item (the "ViewLayout"
// page of the UI layout file). Pressing a button opens the tab page of a
// tool item of the layout file, pushed onto the navigation stack of the
// page that hosts the grid.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "page_style.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "ui_layout_model.h"
#include "zav_service_locator.h"

namespace shell {

// One table row: a group's title row (type 2) or its grid (type 0).
struct CellInfo {
    unsigned type = 0;
    ZavItemPtr zavIteminfo;
    unsigned colNum = 0;  // buttons per grid line (grid rows)
};

// Told which item of a grid was pressed.
class ZavLayoutGridUnitDelegate {
public:
    virtual ~ZavLayoutGridUnitDelegate() = default;
    virtual void OnItemClick(const ZavItemPtr& item) = 0;
};

// The table cell that lays out one group's grid.
class ZavLayoutGridCell : public ui::TableViewCell {
public:
    ZavLayoutGridCell(const std::string& reuseIdentifier, ZavServiceLocator& locator);
    std::string className() const override { return "ZavLayoutGridCell"; }

    // Not held.
    ZavLayoutGridUnitDelegate* unitDelgate = nullptr;
    // Makes the buttons of the row's group again.
    void setCellInfo(const CellInfo& info);
    // A button of the grid (tag 10000 + position) was pressed.
    void btnClick(const ui::View& button);
    const std::vector<ZavItemPtr>& items() const { return m_array; }

    static constexpr int kFirstTag = 10000;

private:
    ZavServiceLocator& m_sdkdelegate;
    std::vector<ZavItemPtr> m_array;
};

class ZavViewLayoutController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ZavLayoutGridUnitDelegate {
public:
    // The tab page of a tool item: the tool item, the title of the tab to
    // select first (empty for none) and the router the page is to use.
    using TabPageFactory = std::function<std::shared_ptr<ui::ViewController>(
        const ZavItemPtr& tool, const std::string& initialTitle, const PushVCHandler& router)>;

    // Builds the rows of the page's item once.
    ZavViewLayoutController(ZavServiceLocator& locator, FrameConfigInfo& fci, ZavItemPtr item);
    ~ZavViewLayoutController() override;

    // The router of the hosting frame, handed to the pages this one opens.
    PushVCHandler vcdelegate;
    // The page whose navigation controller pushes the opened pages; not
    // held, as that page usually holds this one.
    std::weak_ptr<ui::ViewController> tabRootVC;
    // Makes the tab pages; without it nothing opens.
    TabPageFactory makeTabPage;

    void viewDidLoad() override;
    void changeLanguage();
    void changeScheme();
    void flush() {}

    const std::vector<CellInfo>& rows() const { return m_data; }
    ui::TableView* table() const { return m_table.get(); }
    // The height of a row.
    double rowHeight(const CellInfo& row) const;

    // The grid's button of an item was pressed.
    void OnItemClick(const ZavItemPtr& item) override;

    // Table
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    static constexpr unsigned kDefaultColumns = 4;

private:
    ZavServiceLocator& m_appDelegate;
    FrameConfigInfo& m_fci;
    ZavItemPtr m_ZavItemInfo;
    std::vector<CellInfo> m_data;
    std::shared_ptr<ui::TableView> m_table;
};

}  // namespace shell
