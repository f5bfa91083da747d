// A single-choice list: texts of which one carries a check mark. A tap on
// another row moves the mark and reports the row, with the list's type
// number, to the opener; the list itself knows nothing of settings. After a
// language or skin change the opener tells it to show its texts and its back
// button again.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frame_page.h"
#include "ui/button.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"

namespace settings {

class SelTableViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public shell::SchemeAware {
public:
    static constexpr char kClassName[] = "SelTableViewController";
    // No row marked.
    static constexpr uint64_t kNotFound = uint64_t(std::numeric_limits<int64_t>::max());

    using Choice = std::function<void(uint64_t type, uint64_t row)>;

    explicit SelTableViewController(core::ZAVCoreSDKDelegate& locator);
    ~SelTableViewController() override;

    void setSelectItems(std::vector<std::string> items) { m_items = std::move(items); }
    const std::vector<std::string>& selectItems() const { return m_items; }
    void setType(uint64_t type) { m_type = type; }
    uint64_t type() const { return m_type; }
    void setSelected(uint64_t row) { m_selected = row; }
    uint64_t selected() const { return m_selected; }
    // Told of each choice; not told when the marked row is tapped again.
    void setChoice(Choice choice) { m_choice = std::move(choice); }

    ui::TableView* table() const { return m_table.get(); }
    ui::Button* backButton() const { return m_lButton.get(); }

    void viewDidLoad() override;
    void changeLanguage() override;
    void changeScheme() override;

    int numberOfRowsInSection(ui::TableView&, int) override { return int(m_items.size()); }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    void DressBar();

    core::ZAVCoreSDKDelegate& m_locator;
    std::vector<std::string> m_items;
    uint64_t m_type = 0;
    uint64_t m_selected = 0;
    Choice m_choice;
    // The title as the opener gave it, before the display conversion.
    std::string m_sourceTitle;
    std::shared_ptr<ui::Button> m_lButton;
    std::shared_ptr<ui::TableView> m_table;
};

}  // namespace settings
