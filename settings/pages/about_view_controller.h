// A read-only list of label and value rows that the opener hands over ready
// made: the network status page ("网络状态") shows the connection rows the
// shell builds. The rows are shown as given, in the given order.
#pragma once

#include <memory>

#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "value.h"
#include "zav_core_sdk_delegate.h"

namespace settings {

class AboutViewController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
public:
    static constexpr char kClassName[] = "AboutViewController";

    explicit AboutViewController(core::ZAVCoreSDKDelegate& locator);
    ~AboutViewController() override;

    // Dictionaries of "text" (the label, left) and "detail" (the value,
    // right); anything else in the array shows as an empty row.
    void setInfos(platform::Array infos);
    const platform::Array& infos() const { return m_infos; }

    ui::TableView* table() const { return m_table.get(); }

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView&, int) override { return int(m_infos.size()); }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    core::ZAVCoreSDKDelegate& m_locator;
    platform::Array m_infos;
    std::shared_ptr<ui::TableView> m_table;
};

}  // namespace settings
