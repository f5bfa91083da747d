// A small modal list from which the user picks one text (a bank, a security,
// an account): a white panel with a red title, up to four and a half rows
// shown at a time and a cancel row. It tells its delegate the chosen row, or
// -1 for cancel, and leaves closing to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"

namespace trade {

class ZavSelectViewController;

class ZavSelectViewControllerDelegate {
public:
    virtual ~ZavSelectViewControllerDelegate() = default;
    // index: the chosen row from 0, or -1 for cancel.
    virtual void DidSelectIndex(ZavSelectViewController& picker, int64_t index) = 0;
};

class ZavSelectViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 42;
    // Panels of five rows or more stay this high and scroll.
    static constexpr double kMaxPanelHeight = 273;
    static constexpr double kEdge = 40;

    ZavSelectViewController() = default;

    // The rows and the title must be set before the view loads: the panel's
    // height is fixed then.
    void setItems(std::vector<std::string> items) { m_items = std::move(items); }
    const std::vector<std::string>& items() const { return m_items; }
    // Not owned; none makes choosing do nothing.
    void setDelegate(ZavSelectViewControllerDelegate* delegate) { m_delegate = delegate; }
    ZavSelectViewControllerDelegate* delegate() const { return m_delegate; }

    // The cancel row's action.
    void OnClickCancel();

    ui::View* panel() const { return m_panel.get(); }
    ui::Label* titleLabel() const { return m_titleLabel.get(); }
    ui::TableView* table() const { return m_table.get(); }
    ui::Button* cancelButton() const { return m_cancel.get(); }

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

private:
    std::vector<std::string> m_items;
    ZavSelectViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::View> m_panel;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::Button> m_cancel;
};

}  // namespace trade
