// The icon grid on the off-screen host: divider lines by record count, the
// more tile, taps, drags that reorder the caller's list, edit mode and the
// corner buttons that delete.
#include "icon_grid_view.h"

#include "screen_fixture.h"

namespace {

using shell::ZavBaseCollectionView;
using shell::ZavCellList;

struct Recorder : shell::ZavBaseCollectionViewDelegate {
    std::vector<std::string> events;
    void rightTopButtonClick(const shell::ZavBaseCollectionCellStruct& r, int i) override {
        events.push_back("delete " + r.itemID + " " + std::to_string(i));
    }
    void clickItemAtIndex(int i, const shell::ZavBaseCollectionCellStruct& r) override {
        events.push_back("click " + r.itemID + " " + std::to_string(i));
    }
    void clickMore() override { events.push_back("more"); }
    void dragFinished() override { events.push_back("drag finished"); }
};

std::shared_ptr<ZavCellList> Records(int n) {
    auto list = std::make_shared<ZavCellList>();
    for (int i = 0; i < n; ++i) {
        shell::ZavBaseCollectionCellStruct r;
        r.itemID = std::string(1, char('A' + i));
        r.title = "功能" + r.itemID;
        r.bShowNew = i == 1;
        list->push_back(r);
    }
    return list;
}

std::vector<std::string> IconGridIds(const ZavCellList& list) {
    std::vector<std::string> ids;
    for (const auto& r : list) ids.push_back(r.itemID);
    return ids;
}

class IconGridTest : public ScreenTest {
protected:
    std::shared_ptr<ZavBaseCollectionView> Make(std::shared_ptr<ZavCellList> data, bool more) {
        auto grid = std::make_shared<ZavBaseCollectionView>(
            ui::Rect(0, 0, 375, 600), kSide, m_locator, data,
            m_locator.GetZavSkinImg2("ZavController_Resource", "delete"), more);
        grid->delegateExtend = &m_recorder;
        auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 667));
        root->addSubview(grid);
        m_driver.setRootView(root);
        m_driver.RunTurn();
        return grid;
    }
    void Drag(ZavBaseCollectionView& grid, int from, int to) {
        HoldAndDrag(*grid.tileAtIndex(from), *grid.tileAtIndex(to));
    }
    void TearDown() override {
        m_driver.setRootView(nullptr);
        ScreenTest::TearDown();
    }

    static constexpr double kSide = 375.0 / 4;
    Recorder m_recorder;
};

TEST_F(IconGridTest, DividerLinesFollowTheItemCount) {
    const struct Case {
        int records;
        bool more;
        int lines;  // lines of tiles
    } cases[] = {{9, false, 3}, {8, true, 3}, {4, false, 1}, {4, true, 2},
                 {1, false, 1}, {0, true, 1}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + (c.more ? " with more" : ""));
        auto grid = Make(Records(c.records), c.more);
        EXPECT_EQ(grid->numberOfItems(), c.records + (c.more ? 1 : 0));
        const auto& lines = grid->dividerLines();
        ASSERT_EQ(lines.size(), c.lines == 0 ? 0u : size_t(c.lines + 4));
        for (int i = 0; i < c.lines; ++i)
            EXPECT_EQ(lines[size_t(i)]->frame(), ui::Rect(0, (i + 1) * kSide, 375, 0.5));
        for (int i = 0; c.lines > 0 && i < 4; ++i)
            EXPECT_EQ(lines[size_t(c.lines + i)]->frame(),
                      ui::Rect(i * kSide, 0, 0.5, c.lines * kSide));
        EXPECT_EQ(grid->contentSize().height, c.lines * kSide);
    }
}

TEST_F(IconGridTest, TilesShowTheirRecordsAndTapsReachTheOwner) {
    auto data = Records(5);
    auto grid = Make(data, true);
    auto* tile = dynamic_cast<shell::ZavBaseCollectionViewCell*>(grid->tileAtIndex(1));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->titleLabel->text(), "功能B");
    EXPECT_FALSE(tile->imageNewView->isHidden());
    EXPECT_TRUE(tile->rightTopButton->isHidden());
    // The tile's parts: a square icon 20 from the top and 35 from the
    // bottom, the title 10 from the bottom, the corner button at 5, 5.
    const double icon = kSide - 55;
    EXPECT_EQ(tile->imageView->frame(), ui::Rect((kSide - icon) / 2, 20, icon, icon));
    EXPECT_EQ(tile->titleLabel->frame(), ui::Rect(0, kSide - 30, kSide, 20));
    EXPECT_EQ(tile->rightTopButton->frame(), ui::Rect(kSide - 25, 5, 20, 20));
    EXPECT_TRUE(dynamic_cast<shell::ZavBaseCollectionViewCell*>(grid->tileAtIndex(0))
                    ->imageNewView->isHidden());

    // The texts are drawn in order.
    std::vector<std::string> texts = m_driver.Record()->Texts();
    std::vector<std::string> titles;
    for (const std::string& t : texts)
        if (t.rfind("功能", 0) == 0) titles.push_back(t);
    EXPECT_EQ(titles, (std::vector<std::string>{"功能A", "功能B", "功能C", "功能D", "功能E"}));

    m_driver.Tap(*grid->tileAtIndex(4));
    m_driver.Tap(*grid->tileAtIndex(5));  // the more tile
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"click E 4", "more"}));
}

TEST_F(IconGridTest, DraggingMovesRecordsButNeverTheMoreTile) {
    auto data = Records(4);
    auto grid = Make(data, true);
    EXPECT_TRUE(grid->canMoveItem(3));
    EXPECT_FALSE(grid->canMoveItem(4));  // the more tile
    EXPECT_FALSE(grid->canMoveItem(0, 4));
    EXPECT_FALSE(grid->canMoveItem(-1, 2));

    Drag(*grid, 0, 3);
    EXPECT_EQ(IconGridIds(*data), (std::vector<std::string>{"B", "C", "D", "A"}));
    EXPECT_TRUE(grid->isEditMode());
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"drag finished"});

    // No record is dropped on the more tile's place.
    m_recorder.events.clear();
    Drag(*grid, 1, 4);
    EXPECT_EQ(IconGridIds(*data), (std::vector<std::string>{"B", "C", "D", "A"}));
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"drag finished"});
    // The more tile itself does not move.
    m_recorder.events.clear();
    Drag(*grid, 4, 0);
    EXPECT_EQ(IconGridIds(*data), (std::vector<std::string>{"B", "C", "D", "A"}));
    EXPECT_TRUE(m_recorder.events.empty());
    EXPECT_EQ(grid->tileAtIndex(4)->frame(), grid->rectForItem(4));
}

TEST_F(IconGridTest, CornerButtonsDeleteInEditModeOnly) {
    auto data = Records(4);
    auto grid = Make(data, false);
    grid->bShowRightTopButton = true;
    grid->reloadData();
    auto corner = [&](int i) {
        return dynamic_cast<shell::ZavBaseCollectionViewCell*>(grid->tileAtIndex(i))
            ->rightTopButton;
    };
    // Outside edit mode the corner button does nothing.
    grid->btnDeleteClick(corner(2).get());
    EXPECT_EQ(data->size(), 4u);

    Drag(*grid, 0, 1);
    EXPECT_EQ(IconGridIds(*data), (std::vector<std::string>{"B", "A", "C", "D"}));
    ASSERT_FALSE(corner(2)->isHidden());
    m_driver.RunTurn();
    m_driver.Tap(*corner(2));
    EXPECT_EQ(IconGridIds(*data), (std::vector<std::string>{"B", "A", "D"}));
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"drag finished", "delete C 2"}));

    // A tap on a tile leaves edit mode without opening it; the next opens.
    m_recorder.events.clear();
    m_driver.Tap(*grid->tileAtIndex(0));
    EXPECT_FALSE(grid->isEditMode());
    EXPECT_TRUE(corner(0)->isHidden());
    EXPECT_TRUE(m_recorder.events.empty());
    m_driver.Tap(*grid->tileAtIndex(0));
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"click B 0"});

    // A button whose tag lies outside the records does nothing.
    Drag(*grid, 0, 1);
    auto stray = ui::MakeView<ui::Button>();
    stray->setTag(7);
    grid->btnDeleteClick(stray.get());
    grid->btnDeleteClick(nullptr);
    EXPECT_EQ(data->size(), 3u);
}

TEST_F(IconGridTest, WithoutCornerButtonsTilesOpenAfterADrag) {
    auto data = Records(3);
    auto grid = Make(data, false);
    Drag(*grid, 2, 0);
    EXPECT_EQ(IconGridIds(*data), (std::vector<std::string>{"C", "A", "B"}));
    auto* tile = dynamic_cast<shell::ZavBaseCollectionViewCell*>(grid->tileAtIndex(0));
    EXPECT_TRUE(tile->rightTopButton->isHidden());
    m_recorder.events.clear();
    m_driver.Tap(*tile);
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"click C 0"});

    // A new list replaces the old one as it is.
    auto other = Records(6);
    grid->refreshData(other);
    EXPECT_EQ(grid->getData(), other);
    EXPECT_EQ(grid->dividerLines().size(), 2u + 4u);
}

}  // namespace
