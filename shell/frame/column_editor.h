// The column editor: the screen "栏目配置" on which the user decides which
// columns are shown and in which order. Two grids of rounded tiles: the
// shown columns (reordered by long press and drag, removed by a tap in edit
// mode) and the hidden ones (a tap adds one back at the end of the shown
// list). The editor works on copies of the two lists and stores nothing:
// leaving it through its back button hands both lists to the caller's
// completion callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colour_info.h"
#include "ui/button.h"
#include "ui/gesture.h"
#include "ui/scroll_view.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"

namespace shell {

// Tags of the tiles: shown column i, hidden column i, a delete badge.
inline constexpr int kShownTileTag = 100;
inline constexpr int kHiddenTileTag = 200;
inline constexpr int kDeleteBadgeTag = 1000;

class EditViewController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    using SortComplete = std::function<void(const std::vector<std::string>& shown,
                                            const std::vector<std::string>& hidden)>;

    // The service locator must outlive the screen.
    explicit EditViewController(core::ZAVCoreSDKDelegate& locator);
    ~EditViewController() override;

    void setShowItemsList(std::vector<std::string> shown) { m_showItems = std::move(shown); }
    // Nothing stands for an absent list, taken as empty.
    void setHideItemsList(std::optional<std::vector<std::string>> hidden) {
        m_hideItems = std::move(hidden);
    }
    void setRetainItemsNum(int32_t minimum) { m_retain = minimum; }
    void setSortCompleteCallBack(SortComplete callback) { m_complete = std::move(callback); }
    const std::vector<std::string>& showItemsList() const { return m_showItems; }
    int32_t retainItemsNum() const { return m_retain; }

    void viewDidLoad() override;

    // Actions.
    void back();
    void editBuPressed();
    void deleteAlbum(ui::View& badge);
    void deleteSuperAlbum(ui::Button& tile);
    void btnHideItemsClick(ui::Button& tile);
    void handlePanGesture(ui::GestureRecognizer& recognizer);

    // What the screen holds now (tests and tools).
    const std::vector<std::string>& workingShown() const { return m_shown; }
    const std::vector<std::string>& workingHidden() const { return m_hidden; }
    bool isEditing() const;
    ui::ScrollView* shownGrid() const { return m_shownGrid.get(); }
    ui::ScrollView* hiddenGrid() const { return m_hiddenGrid.get(); }
    ui::TableView* table() const { return m_table.get(); }
    ui::Button* editButton() const { return m_editButton.get(); }
    ui::Button* backButton() const { return m_backButton.get(); }
    double shownGridHeight() const { return m_shownHeight; }
    double hiddenGridHeight() const { return m_hiddenHeight; }
    // The slot of a tile index in a grid as wide as the main screen.
    ui::Rect TileFrame(int64_t index) const;

    // Table answers.
    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForHeaderInSection(ui::TableView&, int) override { return 32; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;

private:
    void UpdateHeights();
    // Both grids sized to their heights.
    void ResizeGrids();
    std::shared_ptr<ui::Button> MakeShownTile(int64_t index);
    std::shared_ptr<ui::Button> MakeHiddenTile(int64_t index);
    ui::View* TileWithTag(ui::View* grid, int tag) const;
    void SetBadgesHidden(bool hidden);
    // The first stage of a removal or add-back: the later tiles slide one
    // slot back, each tag dropping by one.
    void SlideBack(ui::View* grid, int base, int64_t from, int64_t count, ui::Point slot);
    void RemoveShownAt(ui::Button& tile);
    void dragTileBegan(ui::View& tile);
    void dragTileMoved(ui::View& tile, ui::GestureRecognizer& recognizer);
    void dragTileEnded(ui::View& tile);
    void pushedTileMoveToDragFromPointIfNecessary(ui::View& tile);
    void dragMoveFromIndex(int64_t from, int64_t to, ui::View& tile);
    void startShake(ui::View& tile);
    void stopShake(ui::View& tile);
    void ShowAlert();
    ui::Color TableBackColor() const;

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::ColourInfo> m_colours;
    std::vector<std::string> m_showItems;
    std::optional<std::vector<std::string>> m_hideItems;
    int32_t m_retain = 0;
    SortComplete m_complete;

    std::vector<std::string> m_shown;
    std::vector<std::string> m_hidden;
    double m_shownHeight = 10;
    double m_hiddenHeight = 0;
    // Removals and add-backs whose list change has not run yet: each keeps
    // its own index, and these counts keep the tile counts right meanwhile.
    int64_t m_removalsInFlight = 0;
    int64_t m_addsInFlight = 0;
    ui::Point m_dragHome;
    // The main screen's width, which the tile slots divide.
    double m_screenWidth = 375;

    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::ScrollView> m_shownGrid;
    std::shared_ptr<ui::ScrollView> m_hiddenGrid;
    ui::TableViewCellPtr m_cells[2];
    std::shared_ptr<ui::Button> m_editButton;
    std::shared_ptr<ui::Button> m_backButton;
    // Shaking tiles and the turn of their shake.
    struct Shake;
    std::vector<std::shared_ptr<Shake>> m_shakes;
};

}  // namespace shell
