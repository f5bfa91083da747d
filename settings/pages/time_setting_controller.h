// The time settings: the list of the quote refresh interval (seconds) and the
// trade lock interval (minutes) with their current values; a row opens the
// interval's input page. When the list goes, it raises stored values below
// their minimums and writes the user settings file.
#pragma once

#include <memory>

#include "custom_setting.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"

namespace settings {

class TimeSettingController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    static constexpr char kClassName[] = "TimeSettingController";

    explicit TimeSettingController(core::ZAVCoreSDKDelegate& locator);
    // The closing steps: the intervals raised to their minimums and the user
    // settings written (a failed write is told on the status bar).
    ~TimeSettingController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    ui::TableView* table() const { return m_table.get(); }

    int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // The row labels, the input page's titles of the same interval.
    static const char* RowTitle(int row);

private:
    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::CustomSetting> m_settings;
    std::shared_ptr<ui::TableView> m_table;
};

}  // namespace settings
