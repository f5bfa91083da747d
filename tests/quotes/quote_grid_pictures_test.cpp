// Pictures of the quote grid for people to look at: a grid of invented rows
// (rising, falling and unchanged, sorted by the change, scrolled sideways
// and pulled) in the white and the black skin at 375 x 667, 1x and 2x,
// written as PNGs under quote_grid_pictures/ in the build folder. Each
// picture must be written and show the skin's rise and fall colours.
#include <filesystem>
#include <set>

#include "quote_grid_fixture.h"
#include "test_pictures.h"
#include "ui/bitmap.h"

namespace {

namespace fs = std::filesystem;
using quotes::EZavGridView;

class QuoteGridPictures : public ScreenTest {
protected:
    // colours: the change column is in view, so its rise and fall colours
    // must show.
    void Shoot(const std::string& name, bool colours,
               const std::function<void(EZavGridView&, ui::TestDriver&)>& pose) {
        const std::string folder = testsupport::PicturesFolder("quote_grid_pictures");
        for (int skin : {0, 1})
            for (double scale : {1.0, 2.0}) {
                SetSkin(skin);
                ui::TestDriver driver(ui::kScreen47Inch, scale);
                auto root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 667});
                auto table = m_locator.GetColorInfo();
                root->setBackgroundColor(
                    quotes::GridColour(table->table_BackColor(),
                                       skin ? ui::Color::FromWhite(0.1) : ui::Color::White()));
                driver.setRootView(root);
                auto grid =
                    std::make_shared<EZavGridView>(ui::Rect{0, 20, 375, 647}, m_locator, false);
                grid->header = InventedHeader();
                grid->colWidth.assign(grid->header.size(), 80);
                grid->colWidth[0] = 100;
                for (int i = 1; i <= 40; ++i) grid->rows.push_back(InventedRow(i));
                grid->setSortcol(2);
                grid->setSorttype(quotes::kSortDescending);
                grid->gridDelegate = &m_owner;
                root->addSubview(grid);
                grid->Flush();
                grid->RefreshDataSource();
                driver.RunTurn();
                pose(*grid, driver);
                driver.RunTurn();

                const std::string path = folder + "/" + name + (skin ? "_black" : "_white") + "@" +
                                         std::to_string(int(scale)) + "x.png";
                ui::Bitmap bitmap = driver.Render();
                ASSERT_TRUE(bitmap.SavePng(path)) << path;
                EXPECT_EQ(bitmap.width(), int(375 * scale)) << path;
                // The rise and the fall colour both show somewhere.
                auto up = quotes::GridColour(table->GetUpDownColor("SCGrid_UpDownColor", 0), {});
                auto down = quotes::GridColour(table->GetUpDownColor("SCGrid_UpDownColor", 1), {});
                bool upSeen = false, downSeen = false;
                std::set<uint32_t> seen;
                for (int y = 0; y < bitmap.height(); ++y)
                    for (int x = 0; x < bitmap.width(); ++x) {
                        const ui::Color p = bitmap.PixelAt(x, y);
                        seen.insert(p.ToArgb());
                        upSeen = upSeen || p.ToArgb() == up.ToArgb();
                        downSeen = downSeen || p.ToArgb() == down.ToArgb();
                    }
                EXPECT_GT(seen.size(), 8u) << path;
                EXPECT_EQ(upSeen, colours) << path;
                EXPECT_EQ(downSeen, colours) << path;
            }
        SetSkin(0);
    }

    GridOwner m_owner;
};

TEST_F(QuoteGridPictures, GridOfInventedRows) {
    Shoot("grid", true, [](EZavGridView&, ui::TestDriver&) {});
    Shoot("grid_scrolled", false, [](EZavGridView& grid, ui::TestDriver& driver) {
        grid.table().setContentOffset({160, 300});
        driver.RunTurn();
    });
    Shoot("grid_pulled", true, [](EZavGridView&, ui::TestDriver& driver) {
        // Held past the top: the pull view shows between header and rows.
        driver.TouchDown(1, {200, 150});
        for (int i = 1; i <= 10; ++i) {
            driver.AdvanceClock(16);
            driver.TouchMove(1, {200, 150.0 + i * 25});
        }
    });
}

}  // namespace
