// The list of securities with an alert ("个股提醒"): every security that has
// a price or day-change alert set, or a notice or news subscription, one row
// per code, built on each appearance from the alert query and the stock
// subscription query. A row opens the security's alert settings; the
// search button opens the stock search. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
}

namespace messages {

inline constexpr char kStockRemindListKey[] = "ZavStockRemindListViewController";

class ZavStockRemindListViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    ZavStockRemindListViewController(core::ZAVCoreSDKDelegate& locator,
                                     const shell::ScreenRegistry& screens);
    ~ZavStockRemindListViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- Requests and answers ----
    void getDJDLData();
    void getRemindStatus();
    void OnGetInitNofiticationData(const platform::Dictionary& answer);
    void OnGetRemindData(const platform::Dictionary& answer);
    void back();
    void buttonSearch();

    // ---- Table ----
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    double heightForHeaderInSection(ui::TableView&, int section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    ui::TableView* tableView() const { return m_tableView.get(); }
    const std::vector<std::string>& codes() const { return m_remindArray; }
    const std::vector<std::string>& names() const { return m_remindNameArray; }
    const std::vector<std::string>& setCodes() const { return m_remindSetCodeArray; }
    // Both queries of this appearance answered without error.
    bool loaded() const { return m_bLoadDJDL && m_bLoadXWGG; }

private:
    class Receiver;
    // Adds a security unless its code is listed already.
    void Add(const std::string& code, const std::string& setcode, const std::string& name);
    ui::TableViewCellPtr EmptyCell(ui::TableView& table);

    core::ZAVCoreSDKDelegate& m_appDelegate;
    const shell::ScreenRegistry& m_screens;
    std::shared_ptr<Receiver> m_receiver;
    std::shared_ptr<ui::TableView> m_tableView;
    std::vector<std::string> m_remindArray, m_remindSetCodeArray, m_remindNameArray;
    bool m_bLoadDJDL = false, m_bLoadXWGG = false;
};

}  // namespace messages
