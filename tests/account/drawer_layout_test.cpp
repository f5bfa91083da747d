// The account drawer laid out at the screen's size: the frame gives it five
// sixths of the screen's width, and a desktop window changes the screen. At
// each size it is opened at, the head, every row (title, detail, arrow, the
// trade-lock switch) and the footer's buttons lie whole inside it, the
// arrows and the switch at its right edge: the screen of the window as it
// opens, a small window's (400 by 700), the widest class, and back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "account_center.h"
#include "account_screen_fixture.h"
#include "ui/label.h"
#include "ui/table_view.h"

namespace drawerlayout {

using namespace account;

class DrawerLayoutTest : public accounttest::AccountScreenTest {
protected:
    // The drawer's rows come from the frame's layout.
    void SetUp() override {
        m_env.layout = [this] { return m_delegate->fci(); };
        m_env.cacheSize = [] { return 3.0 * 1048576; };
        AccountScreenTest::SetUp();
    }
};

// Each view of the drawer that shows (not hidden, not faded out, inside the
// clipping views around it), with its frame in the drawer's coordinates.
void EachShown(ui::View& drawer, const std::function<void(ui::View&, ui::Rect)>& see) {
    std::function<void(ui::View&, ui::Rect)> walk = [&](ui::View& v, ui::Rect clip) {
        if (v.isHidden() || v.alpha() <= 0.01) return;
        const ui::Rect rect = v.convertRectToView(v.bounds(), &drawer);
        const ui::Rect visible = rect.Intersection(clip);
        if (visible.IsEmpty()) return;
        see(v, rect);
        for (const ui::ViewPtr& sub : v.subviews()) walk(*sub, v.clipsToBounds() ? visible : clip);
    };
    for (const ui::ViewPtr& sub : drawer.subviews()) walk(*sub, drawer.bounds());
}

TEST_F(DrawerLayoutTest, RowsHeadAndFooterFitTheDrawerAtEachScreenSize) {
    const ui::Size sizes[] = {ui::kScreen47Inch, {320, 560}, ui::kScreen55Inch, ui::kScreen47Inch};
    for (const ui::Size screen : sizes) {
        SCOPED_TRACE(std::to_string(int(screen.width)) + "x" + std::to_string(int(screen.height)));
        m_driver.SetScreen(screen, 2);
        Settle();
        frame()->showLeftViewController(true);
        Settle();
        auto* drawer = dynamic_cast<ZavAccountCenterViewController*>(frame()->drawer());
        ASSERT_NE(drawer, nullptr);
        ui::View& view = *drawer->view();
        const double width = view.bounds().width();
        EXPECT_NEAR(width, screen.width * 5 / 6, 0.5);
        EXPECT_NEAR(view.bounds().height(), screen.height, 0.5);

        int arrows = 0, rows = 0;
        EachShown(view, [&](ui::View& v, ui::Rect r) {
            // The background picture fills the drawer; all else lies in it.
            EXPECT_GE(r.MinX(), -0.5) << v.className() << " " << v.accessibilityText();
            EXPECT_LE(r.MaxX(), width + 0.5) << v.className() << " " << v.accessibilityText();
            auto* label = dynamic_cast<ui::Label*>(&v);
            if (label && label->text() == "›") {
                ++arrows;
                EXPECT_NEAR(r.MaxX(), width - 10, 0.5);
            }
            if (v.className() == "TableViewCell") ++rows;
        });
        EXPECT_GT(rows, 6);
        EXPECT_GT(arrows, 4);
        // The lock switch at the row's right end, whole.
        ASSERT_NE(drawer->lockSwitch(), nullptr);
        const ui::Rect lock =
            drawer->lockSwitch()->convertRectToView(drawer->lockSwitch()->bounds(), &view);
        EXPECT_NEAR(lock.MaxX(), width - 12, 0.5);
        // The footer's login button and its title, whole, at the right.
        const ui::Rect login =
            drawer->loginOutButton()->convertRectToView(drawer->loginOutButton()->bounds(), &view);
        EXPECT_LE(login.MaxX(), width - 25 + 0.5);
        EXPECT_GE(login.MinX(), width / 2);
        EXPECT_LE(login.MaxY(), view.bounds().height());
        // The name under the photo, in the middle.
        const ui::Rect name =
            drawer->nameButton()->convertRectToView(drawer->nameButton()->bounds(), &view);
        EXPECT_NEAR(name.Center().x, width / 2, 0.5);
        m_client->CloseDrawer();
        Settle();
    }
}

}  // namespace drawerlayout
