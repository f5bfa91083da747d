// A grid of icon tiles, four to a line, each an icon with a title under it,
// separated by thin divider lines. The user may hold a tile and drag it to
// a new place; after a drag the grid is in edit mode, in which tiles may
// show a corner (delete) button. An optional trailing "more" tile reports
// its own press. The grid works on the caller's record list itself, so the
// caller sees moves and deletions at once; its owner hears of presses,
// deletions and the end of every drag through a delegate.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/gesture.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/scroll_view.h"
#include "zav_service_locator.h"

namespace shell {

// The record of one tile.
struct ZavBaseCollectionCellStruct {
    bool bHideRightTopButton = false;  // set by the grid each time it shows the tile
    bool bShowNew = false;             // the "new" dot shows
    std::string itemID;                // key of a stored order
    ui::ImagePtr image;                // the icon
    std::string imageName;             // to load the icon again after a skin change
    std::string title;
    std::string type;
    std::string runTag;  // what the tile opens
    bool ishide = false;
    std::string runParam;
};
using ZavCellList = std::vector<ZavBaseCollectionCellStruct>;

class ZavBaseCollectionView;

// The owner's notices; each does nothing unless overridden.
class ZavBaseCollectionViewDelegate {
public:
    virtual ~ZavBaseCollectionViewDelegate() = default;
    // A corner button was pressed in edit mode; sent before the record goes.
    virtual void rightTopButtonClick(const ZavBaseCollectionCellStruct& /*record*/, int /*index*/) {
    }
    virtual void clickItemAtIndex(int /*index*/, const ZavBaseCollectionCellStruct& /*record*/) {}
    virtual void clickMore() {}
    // A drag has ended; the list already holds the new order.
    virtual void dragFinished() {}
};

// One tile: icon, "new" dot, corner button and title.
class ZavBaseCollectionViewCell : public ui::View {
public:
    explicit ZavBaseCollectionViewCell(ZavBaseCollectionView* grid);
    std::string className() const override { return "ZavBaseCollectionViewCell"; }
    void layoutSubviews() override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Button> imageNewView;
    std::shared_ptr<ui::Button> rightTopButton;
    std::shared_ptr<ui::Label> titleLabel;
    int index = 0;

    static constexpr double kIconTop = 20, kIconBottom = 35;
    static constexpr double kTitleHeight = 20, kTitleBottom = 10;
    static constexpr double kNewSide = 8, kNewGap = 5;
    static constexpr double kCornerSide = 20, kCornerInset = 5;

private:
    ZavBaseCollectionView* m_grid;
};

class ZavBaseCollectionView : public ui::ScrollView {
public:
    // The frame, the side of a tile, the service locator, the caller's
    // record list (shared, not copied), the corner buttons' image and
    // whether a trailing "more" tile follows the records.
    ZavBaseCollectionView(const ui::Rect& frame, double itemSide, ZavServiceLocator& locator,
                          std::shared_ptr<ZavCellList> data, ui::ImagePtr rightTopButtonImage,
                          bool hasMore);
    ~ZavBaseCollectionView() override;
    std::string className() const override { return "ZavBaseCollectionView"; }

    // Tiles may show their corner buttons (NO by default).
    bool bShowRightTopButton = false;
    // Not held.
    ZavBaseCollectionViewDelegate* delegateExtend = nullptr;

    // Takes this list as the data (the same object), draws the divider
    // lines again and reloads.
    void refreshData(std::shared_ptr<ZavCellList> data);
    const std::shared_ptr<ZavCellList>& getData() const { return m_array; }
    // Removes the divider lines and draws them for the present count.
    void addDividLine(double side);
    // Makes the tiles again from the records.
    void reloadData();
    // A tile of another side (a screen of another width): the lines and
    // the tiles are made again at it.
    void setItemSide(double side);

    // Items: the records, plus the more tile.
    int numberOfItems() const;
    double itemSide() const { return m_side; }
    bool isEditMode() const { return m_bEditMode; }
    const std::vector<ui::ViewPtr>& dividerLines() const { return m_lines; }
    // The tile of an item, or nullptr.
    ui::View* tileAtIndex(int index) const;
    // Where an item stands, in content coordinates.
    ui::Rect rectForItem(int index) const;
    // The item under a content point, or nothing.
    std::optional<int> itemAtPoint(ui::Point p) const;

    // A tile (or the more tile) was chosen.
    void selectItem(int index);
    // The reordering answers: only records move, never onto the more tile.
    bool canMoveItem(int index) const;
    bool canMoveItem(int from, int to) const;
    void willMoveItem(int from, int to);
    // The corner button of a tile (its tag is the index).
    void btnDeleteClick(const ui::Button* sender);

    static constexpr int kColumns = 4;
    static constexpr double kLineThickness = 0.5;

private:
    void DragChanged(ui::GestureRecognizer& press);
    void EndDrag();
    void PlaceTiles();

    ZavServiceLocator& m_locator;
    std::shared_ptr<ZavCellList> m_array;
    ui::ImagePtr m_rightTopButtonImage;
    bool m_bHasMore;
    bool m_bEditMode = false;
    double m_side;
    std::vector<ui::ViewPtr> m_tiles;
    std::vector<ui::ViewPtr> m_lines;
    std::shared_ptr<ui::LongPressGestureRecognizer> m_press;
    // The item being dragged.
    std::optional<int> m_dragging;
};

}  // namespace shell
