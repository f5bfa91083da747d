// The new-share calendar page: one table of four sections, one for each
// list of the calendar answer, each with a coloured header bar, a row of
// column titles and one row per record, or a centred text when the list is
// empty. One class serves the A-share and the Hong Kong calendar; the
// market flag picks the request, the section order, the titles and the
// value formats. Each appearance of the page requests the calendar again.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "new_share_calendar_records.h"
#include "ui/font.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
class ColourInfo;
class PositionInfo;
}  // namespace core

namespace quotes {

// What one record row shows: name, code and the three value columns.
struct CalendarRowTexts {
    std::string name, code, value1, value2, value3;
};

// The title, empty-row text and column titles of a section of a calendar.
struct CalendarSection {
    std::string title, emptyText;
    std::array<std::string, 4> columns;
};
CalendarSection CalendarSectionOf(bool hongKong, int section);

// The receiver of the calendar page's header taps ("XGRL_XGSG" and
// "XGRL_ZQCX").
class NewShareCalendarRouter {
public:
    virtual ~NewShareCalendarRouter() = default;
    virtual void OnPushVC(const platform::Dictionary& message) = 0;
};

class EZavNewStockViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    EZavNewStockViewController(core::ZAVCoreSDKDelegate& locator, bool hongKong);
    ~EZavNewStockViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void OnReciveData(const platform::Dictionary& answer);
    void UpdateScheme();
    void OnXgsg();
    void OnZqcx();

    // The rows' texts of a record row (row ≥ 1 of a filled section).
    CalendarRowTexts RowTexts(int section, int row) const;
    bool hongKong() const { return m_bggflag; }
    int sectionCount() const { return numberOfSections; }
    // The number of records of a section's list.
    size_t RecordCount(int section) const;
    const NewShareCalendar& calendar() const { return m_data; }
    ui::TableView* tableView() const { return m_tableView.get(); }

    NewShareCalendarRouter* vcdelegate = nullptr;  // not owned

    // Table data source and delegate.
    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForHeaderInSection(ui::TableView&, int section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;

protected:
    core::ZAVCoreSDKDelegate& m_SDKDelegate;

private:
    class Receiver;

    std::shared_ptr<Receiver> m_receiver;
    std::shared_ptr<core::ColourInfo> m_colours;
    std::shared_ptr<core::PositionInfo> m_sizes;
    std::shared_ptr<ui::TableView> m_tableView;
    NewShareCalendar m_data;
    int numberOfSections = 0;
    bool m_bggflag = false;
};

}  // namespace quotes
