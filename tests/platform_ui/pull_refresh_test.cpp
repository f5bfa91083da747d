// Pull-to-refresh views on a table: a pull past the threshold and released
// refreshes once, keeps the header in view until loading ends; shorter
// pulls and pulls while loading do nothing.
#include <gtest/gtest.h>

#include <string>

#include "ui/pull_refresh_view.h"
#include "ui/table_view.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

class Owner : public TableViewDataSource, public TableViewDelegate, public PullRefreshDelegate {
public:
    std::shared_ptr<PullRefreshView> header;
    std::shared_ptr<PullRefreshView> footer;
    int triggered = 0;
    bool loading = false;

    int numberOfRowsInSection(TableView&, int) override { return 20; }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier("c");
        return cell ? cell : MakeView<TableViewCell>("c");
    }
    void scrollViewDidScroll(ScrollView& s) override {
        header->refreshScrollViewDidScroll(s);
        footer->refreshScrollViewDidScroll(s);
    }
    void scrollViewDidEndDragging(ScrollView& s, bool) override {
        header->refreshScrollViewDidEndDragging(s);
        footer->refreshScrollViewDidEndDragging(s);
    }
    void pullRefreshDidTrigger(PullRefreshView&) override {
        ++triggered;
        loading = true;
    }
    bool pullRefreshIsLoading(PullRefreshView&) override { return loading; }
    std::string pullRefreshCaption(PullRefreshView&) override { return "总计 20(条)"; }
};

struct PullRefreshScene {
    TestDriver driver;
    Owner owner;
    std::shared_ptr<TableView> table = MakeView<TableView>(Rect(0, 0, 375, 667));
    PullRefreshScene() {
        owner.header = MakeView<PullRefreshView>(Rect(0, -400, 375, 400), "whiteArrow.png",
                                                 Color::White(), ActivityIndicatorStyle::kWhite);
        owner.footer = MakeView<PullRefreshView>(Rect(0, 880, 375, 400), "blackArrow.png",
                                                 Color::Black(), ActivityIndicatorStyle::kGray,
                                                 PullRefreshView::Edge::kBottom);
        for (auto& v : {owner.header, owner.footer}) {
            v->setDelegate(&owner);
            table->addSubview(v);
        }
        table->setDelegate(&owner);
        table->setDataSource(&owner);
        driver.setRootView(table);
        driver.RunTurn();
    }
    // Pulls by a distance (down when positive) in steps, rests, lifts.
    void Pull(double distance) {
        driver.TouchDown(1, {100, 300});
        for (int i = 1; i <= 10; ++i) {
            driver.AdvanceClock(16);
            driver.TouchMove(1, {100, 300 + distance * i / 10});
        }
        driver.AdvanceClock(100);
        driver.TouchUp(1, {100, 300 + distance});
        for (int i = 0; i < 25; ++i) driver.AdvanceClock(16);
    }
};

TEST(PullRefresh, APullPastTheThresholdRefreshesOnceAndStaysInViewUntilLoaded) {
    PullRefreshScene s;
    s.Pull(100);  // 50 points past the top (half of the pull): short
    EXPECT_EQ(s.owner.triggered, 0);
    EXPECT_EQ(s.table->contentOffset().y, 0);

    s.Pull(200);  // 100 points past
    EXPECT_EQ(s.owner.triggered, 1);
    EXPECT_EQ(s.owner.header->state(), PullRefreshView::State::kLoading);
    EXPECT_EQ(s.owner.header->statusLabel().text(), "加载中...");
    EXPECT_EQ(s.owner.header->captionLabel().text(), "总计 20(条)");
    EXPECT_EQ(s.table->contentOffset().y, -PullRefreshView::kThreshold);  // held in view

    s.Pull(200);  // while loading: nothing more
    EXPECT_EQ(s.owner.triggered, 1);

    s.owner.loading = false;
    s.owner.header->refreshScrollViewDataSourceDidFinishedLoading(*s.table);
    s.driver.AdvanceClock(400);
    EXPECT_EQ(s.table->contentOffset().y, 0);
    EXPECT_EQ(s.owner.header->statusLabel().text(), "下拉可以刷新");
}

TEST(PullRefresh, TheFooterFollowsTheContentEndAndRefreshesOnAPullUp) {
    PullRefreshScene s;
    s.table->setContentOffset({0, s.table->MaximumOffset().y});  // 880 - 667
    EXPECT_EQ(s.owner.footer->frame().y(), 880);
    s.Pull(-200);
    EXPECT_EQ(s.owner.triggered, 1);
    EXPECT_EQ(s.owner.footer->state(), PullRefreshView::State::kLoading);
    EXPECT_EQ(s.owner.header->state(), PullRefreshView::State::kNormal);
    EXPECT_EQ(s.table->contentOffset().y, 880 - 667 + PullRefreshView::kThreshold);
}

}  // namespace
