// A small pop-up list from which the trade login screen picks one text (an
// account type, a branch, a broker or a history account): a title, up to
// four rows at a time (more scroll) and a cancel button. It reports the row,
// or -1 for cancel, and leaves dismissing to its caller. At a desk Up and
// Down choose a row, Return picks it and Escape is the cancel button. The
// box stands in the middle of the picker's view, whatever its size.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "login_palette.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"

namespace trade {

class LoginPicker : public ui::ViewController,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate {
public:
    // Sizes of the box.
    static constexpr double kEdge = 30, kRowHeight = 44, kTitleHeight = 44, kButtonHeight = 44;
    static constexpr size_t kMaxRowsShown = 4;

    LoginPicker(std::string title, std::vector<std::string> items, uint64_t type,
                bool dark = false);

    // Gives the picker, when it is pushed, the skin's back button.
    std::function<void(ui::ViewController& screen)> styleBackButton;
    // Told the chosen row, or -1 for cancel.
    std::function<void(LoginPicker&, int64_t)> onSelect;

    uint64_t type() const { return m_type; }
    const std::vector<std::string>& items() const { return m_items; }
    ui::View* box() const { return m_box.get(); }
    ui::TableView* table() const { return m_table.get(); }
    ui::Button* cancelButton() const { return m_cancel.get(); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool keyCommand(const ui::KeyEvent& key) override;

    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

private:
    void LayoutBox();

    std::string m_titleText;
    std::vector<std::string> m_items;
    uint64_t m_type = 0;
    LoginPalette m_palette;
    std::shared_ptr<ui::View> m_box;
    std::shared_ptr<ui::Label> m_title;
    std::shared_ptr<ui::View> m_titleLine;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::Button> m_cancel;
};

}  // namespace trade
