// The self-selected list screen over the fake session manager and the
// real list manager: quote requests by group and their answers (also cut
// at every length), the sort cycle, the refresh on the clock while shown,
// swipe deletes that keep screen, list and file equal, the edit grid's
// moves ending in the stored order, the sync bar, today's new shares and
// the skin record file.
#include "self_selected_screen.h"

#include <cstring>
#include <filesystem>

#include "../shell_screens/screen_fixture.h"
#include "custom_setting.h"
#include "date/calendar.h"
#include "files/atomic_file.h"
#include "plist/property_list.h"
#include "self_selected_answer.h"
#include "self_selected_edit_grid.h"
#include "text/text_encoding.h"
#include "zav_util.h"
#include "zxg_manager.h"

namespace {

using quotes::EZavZXGController;

platform::Dictionary Secu(const std::string& code, int setcode, std::optional<int> target = {}) {
    platform::Dictionary d{{"ZQCODE", code}, {"ZQNAME", "旧" + code}, {"ZQSETCODE", setcode}};
    if (target) d.Set("TARGET", *target);
    return d;
}

using quotes_test::Answer;

platform::Dictionary Reply(platform::Data data, int err = 0) {
    return {{"ERR_CODE", err}, {"KEY_DATA", platform::Value(std::move(data))}};
}

class SelfSelectedScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        settings().nHQReflushTime = 5;
        settings().ntoday = 0;
        settings().nxgnum = -1;
        Store({Secu("600001", 1), Secu("000001", 0, 0), Secu("00700", 71, 1)});
    }
    void TearDown() override {
        m_screen.reset();
        ScreenTest::TearDown();
    }
    core::CustomSetting& settings() { return *m_locator.GetCustomSetting(); }
    core::ZAVZXGProtocol& list() { return *m_locator.GetZXGProtocol(); }
    void Store(const std::vector<platform::Dictionary>& entries) {
        platform::Array a;
        for (const auto& e : entries) a.push_back(platform::Value(e));
        ASSERT_TRUE(list().ReplaceZXG(a));
    }
    std::string ListFile() const { return platform::Folders::Documents() + "/zxg_local.plist"; }
    platform::Array Stored() const {
        auto v = platform::ReadPropertyListFile(ListFile());
        return v ? v->Elements() : platform::Array{};
    }
    void BreakStore() const {
        std::filesystem::remove(ListFile());
        std::filesystem::create_directories(ListFile() + "/blocker");
    }
    // Made, shown on the root and turned once.
    void Show(bool observe = true) {
        m_screen = std::make_shared<EZavZXGController>(m_locator, observe);
        m_screen->haveRightUtilityButtons = true;
        m_screen->vcdelegate = [this](const platform::Dictionary& m) { m_messages.push_back(m); };
        ui::ViewController::SetRootViewController(m_driver, m_screen);
        m_driver.RunTurn();
    }
    std::vector<FakeSessionMgr::Call> Requests(const std::string& job = "4651") const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == job) out.push_back(c);
        return out;
    }
    std::vector<std::string> Codes() const {
        std::vector<std::string> out;
        for (const auto& r : m_screen->rows()) out.push_back(r.code());
        return out;
    }
    int Messages(const std::string& type) const {
        int n = 0;
        for (const auto& m : m_messages) n += m["MSGTYPE"].StringValue() == type;
        return n;
    }

    std::shared_ptr<EZavZXGController> m_screen;
    std::vector<platform::Dictionary> m_messages;
};

uint32_t MaskOf(const FakeSessionMgr::Call& c) {
    uint32_t m = 0;
    std::memcpy(&m, c.body.data() + 2, 4);
    return m;
}

// Shown and answered, the screen lays itself out once and then rests: its
// pull header, edit grid and swipeable rows placed their views where they
// already stood and asked for layout again on every turn of the loop.
TEST_F(SelfSelectedScreenTest, RestsOnceLaidOut) {
    Show();
    m_screen->OnRecive(Reply(Answer({{1, "600001", 10, 11}, {0, "000001", 20, 19}})), 0, 2);
    m_driver.RunTurn();
    const int settled = m_driver.passCount();
    m_driver.RunTurn();
    EXPECT_EQ(m_driver.passCount(), settled);
}

TEST_F(SelfSelectedScreenTest, AsksEachGroupAndAppliesTheAnswers) {
    const platform::Array before = list().GetAllZXG();
    Show();
    auto r = Requests();
    ASSERT_GE(r.size(), 2u);
    // The strip's three indexes and two securities of the quote server,
    // one of the market server.
    EXPECT_EQ(uint8_t(r[0].body[22]), 5);
    EXPECT_EQ(MaskOf(r[0]), 0x88018031u);
    EXPECT_EQ(uint8_t(r[1].body[22]), 1);
    EXPECT_EQ(r[1].body.substr(26, 5), "00700");
    EXPECT_GE(Messages("RefreshSart"), 1);

    m_screen->OnRecive(Reply(Answer({{1, "999999", 3000, 3030}, {1, "600001", 10, 11, 2.5f}})), 0,
                       5);
    EXPECT_EQ(m_screen->rows()[0].shownName(), "新600001");
    EXPECT_DOUBLE_EQ(m_screen->rows()[0].now, 11);
    EXPECT_FLOAT_EQ(float(m_screen->rows()[0].indicators[3]), 2.5f);
    EXPECT_EQ(m_screen->stripCell(1)->nameLabel().text(), "新999999");
    EXPECT_EQ(m_screen->stripCell(1)->flag(), 1);
    // The answer of one group fills no row of another.
    m_screen->OnRecive(Reply(Answer({{71, "00700", 300, 310}})), 0, 1);
    EXPECT_FALSE(m_screen->rows()[2].quoted);
    m_screen->OnRecive(Reply(Answer({{71, "00700", 300, 310}})), 1, 1);
    EXPECT_TRUE(m_screen->rows()[2].quoted);
    // Requests never change the stored list (no target is written).
    EXPECT_EQ(list().GetAllZXG(), before);
    EXPECT_EQ(Stored(), before);
    EXPECT_GE(Messages("RefreshStop"), 3);
}

TEST_F(SelfSelectedScreenTest, ShortOrFailedAnswersKeepTheRows) {
    Show();
    const platform::Data full = Answer({{1, "600001", 10, 11}, {0, "000001", 20, 19}});
    m_screen->OnRecive(Reply(full), 0, 2);
    ASSERT_DOUBLE_EQ(m_screen->rows()[1].now, 19);
    const platform::Data other = Answer({{1, "600001", 10, 12}, {0, "000001", 20, 21}});
    for (size_t n = 0; n < other.size(); ++n) {
        const platform::Data cut(other.begin(), other.begin() + std::ptrdiff_t(n));
        m_screen->OnRecive(Reply(cut), 0, 2);
        ASSERT_DOUBLE_EQ(m_screen->rows()[0].now, 11) << n;
        ASSERT_DOUBLE_EQ(m_screen->rows()[1].now, 19) << n;
    }
    m_screen->OnRecive(Reply(other, -1), 0, 2);
    EXPECT_DOUBLE_EQ(m_screen->rows()[0].now, 11);
    // A count above what was asked reads no more than asked.
    m_screen->OnRecive(Reply(other), 0, 1);
    EXPECT_DOUBLE_EQ(m_screen->rows()[0].now, 12);
    EXPECT_DOUBLE_EQ(m_screen->rows()[1].now, 19);
}

// The header's title buttons by device: the larger phones pull the change
// column left, a 768-point screen gives the indicator column 94 points
// more on its left and a narrower title, and the 736-point phone a larger
// new-share title and arrow.
TEST_F(SelfSelectedScreenTest, HeaderColumnsShiftByDevice) {
    using platform::InterfaceIdiom;
    const struct {
        platform::MainScreen screen;
        double volShift;  // left of the unshifted change column
        double zdfExtra;  // right of the unshifted indicator column
        double zdfWidthLess;
        double newShareFont;
    } cases[] = {
        {{InterfaceIdiom::kPhone, 320, 568}, 0, 0, 0, 12},
        {{InterfaceIdiom::kPhone, 375, 667}, 10, 0, 0, 12},
        {{InterfaceIdiom::kUnanswered, 375, 667}, 10, 0, 0, 12},
        {{InterfaceIdiom::kPhone, 414, 736}, 15, 0, 0, 14},
        {{InterfaceIdiom::kUnanswered, 414, 736}, 15, 0, 0, 12},
        {{InterfaceIdiom::kPad, 768, 1024}, 0, 94, 94, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height << " idiom "
                                        << int(c.screen.idiom));
        platform::SetMainScreen(c.screen);
        Show();
        const double W = m_screen->view()->bounds().width(), n = 4;
        const double nowX = double(int64_t(W / n));
        const double x1 = double(int64_t(nowX + W / n - 5));
        const double x2 = double(int64_t(x1 + W / n + 6)) + 10;
        auto buttonOf = [&](const std::string& title) -> ui::View* {
            for (const auto& v : m_screen->headView()->subviews())
                for (const auto& label : v->subviews())
                    if (auto* l = dynamic_cast<ui::Label*>(label.get()); l && l->text() == title)
                        return v.get();
            return nullptr;
        };
        ui::View* vol = buttonOf(m_screen->VolTitle());
        ui::View* zdf = buttonOf(m_screen->ZdfTitle());
        ASSERT_TRUE(vol && zdf);
        EXPECT_EQ(vol->frame().x(), x1 - c.volShift);
        EXPECT_EQ(zdf->frame().x(), x2 + c.zdfExtra);
        EXPECT_EQ(zdf->frame().width(), c.screen.width / n - 6 - 16 - c.zdfWidthLess);
        const std::string newShares = core::ZavUtil::F("今日新股").value_or("今日新股");
        auto* title = dynamic_cast<ui::Label*>(m_driver.FindByText(newShares));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->font().pointSize, c.newShareFont);
        ui::ViewController::ClearRootViewController(m_driver);
        m_screen.reset();
    }
    platform::SetMainScreen({});
}

class SelfSelectedScreenToolBar : public core::MainToolBarProtocol {
public:
    std::vector<int> dismissed;
    void ZavDismissPopupViewControllerWithanimationType(int type) override {
        dismissed.push_back(type);
    }
};

// The count button takes the count a multiple-quote answer carries; error,
// empty and answers without the field change nothing. The more sheet's
// first entry closes the tool bar's pop-up.
TEST_F(SelfSelectedScreenTest, NewShareCountAnswerAndMoreSheet) {
    Show();
    ui::Button* button = nullptr;
    for (ui::View* v : m_driver.FindByClass("Button"))
        if (v->cornerRadius() > 0) button = static_cast<ui::Button*>(v);
    ASSERT_NE(button, nullptr);
    auto answer = [](int32_t value, uint32_t mask = 1u << 22) {
        platform::Data d(26 + 72, 0);
        std::memcpy(d.data(), &mask, 4);
        const int16_t one = 1;
        std::memcpy(d.data() + 24, &one, 2);
        std::memcpy(d.data() + 26 + 68, &value, 4);
        return d;
    };
    m_screen->OnReciveXGCount(Reply(answer(2026003000)));
    EXPECT_EQ(button->titleForState(ui::kControlStateNormal), "3");
    EXPECT_EQ(button->titleFont(), (ui::Font{"Effra", 28}));
    m_screen->OnReciveXGCount(Reply(answer(45000)));
    EXPECT_EQ(button->titleForState(ui::kControlStateNormal), "45");
    EXPECT_EQ(button->titleFont(), (ui::Font{"Effra", 14}));
    m_screen->OnReciveXGCount(Reply(answer(7000), 3));
    m_screen->OnReciveXGCount(Reply(answer(7000, 0x88018031)));
    m_screen->OnReciveXGCount(Reply({}));
    EXPECT_EQ(button->titleForState(ui::kControlStateNormal), "45");

    SelfSelectedScreenToolBar bar;
    m_locator.setMainToolBarPro(&bar);
    m_screen->DidSelectSheetIndex(1);
    EXPECT_TRUE(bar.dismissed.empty());
    m_screen->DidSelectSheetIndex(0);
    EXPECT_EQ(bar.dismissed, std::vector<int>{3});
    m_locator.setMainToolBarPro(nullptr);
    m_screen->DidSelectSheetIndex(0);
}

TEST_F(SelfSelectedScreenTest, HeaderClicksCycleTheSort) {
    Show();
    auto quote = [this] {
        m_screen->OnRecive(Reply(Answer({{1, "600001", 10, 11, 1}, {0, "000001", 20, 30, 3}})), 0,
                           5);
        m_screen->OnRecive(Reply(Answer({{71, "00700", 300, 150, 2}})), 1, 1);
    };
    quote();
    const struct {
        void (EZavZXGController::*click)();
        const char* now;
        const char* zdf;
        std::vector<std::string> order;
    } steps[] = {
        {&EZavZXGController::OnClickNow, "现价↓", "涨幅", {"00700", "000001", "600001"}},
        {&EZavZXGController::OnClickNow, "现价↑", "涨幅", {"600001", "000001", "00700"}},
        {&EZavZXGController::OnClickNow, "现价", "涨幅", {"600001", "000001", "00700"}},
        {&EZavZXGController::OnClickNow, "现价↓", "涨幅", {"00700", "000001", "600001"}},
        {&EZavZXGController::OnClickZDF, "现价", "涨幅↓", {"000001", "600001", "00700"}},
        {&EZavZXGController::OnClickName, "现价", "涨幅", {"600001", "000001", "00700"}},
    };
    for (const auto& s : steps) {
        const size_t before = Requests().size();
        (m_screen.get()->*s.click)();
        EXPECT_GT(Requests().size(), before);  // each click asks again
        EXPECT_EQ(m_screen->NowTitle(), s.now);
        EXPECT_EQ(m_screen->ZdfTitle(), s.zdf);
        quote();
        EXPECT_EQ(Codes(), s.order) << s.now << s.zdf;
    }
    // The indicator switch drops a sort by its column and cycles back.
    m_screen->OnClickZDF();
    const size_t before = Requests().size();
    m_screen->OnChangeZb();
    EXPECT_EQ(m_screen->sortType(), 0u);
    EXPECT_EQ(m_screen->ZdfTitle(), "总市值");
    for (int i = 0; i < 3; ++i) m_screen->OnChangeZb();
    EXPECT_EQ(m_screen->ZdfTitle(), "涨幅");
    EXPECT_EQ(Requests().size(), before);  // no request
}

TEST_F(SelfSelectedScreenTest, RefreshesOnTheClockOnlyWhileShown) {
    Show();
    const size_t loaded = Requests().size();
    m_driver.AdvanceClock(500);
    EXPECT_GT(Requests().size(), loaded);  // the half-second pace until data
    m_screen->OnRecive(Reply(Answer({{1, "600001", 10, 11}})), 0, 5);
    EXPECT_EQ(m_screen->refreshSeconds(), 5u);
    size_t n = Requests().size();
    m_driver.AdvanceClock(4900);
    EXPECT_EQ(Requests().size(), n);
    m_driver.AdvanceClock(100);
    EXPECT_GT(Requests().size(), n);
    m_screen->viewDidDisappear(false);
    EXPECT_FALSE(m_screen->timerRunning());
    n = Requests().size();
    m_driver.AdvanceClock(20000);
    EXPECT_EQ(Requests().size(), n);
    m_screen->viewDidAppear(false);
    EXPECT_TRUE(m_screen->timerRunning());
    n = Requests().size();
    m_driver.AdvanceClock(5000);
    EXPECT_GT(Requests().size(), n);
    // Editing pauses the tick.
    m_screen->edit();
    n = Requests().size();
    m_driver.AdvanceClock(10000);
    EXPECT_EQ(Requests().size(), n);
}

TEST_F(SelfSelectedScreenTest, APullAsksAgainAndEndsASecondLater) {
    Show();
    ui::PullRefreshView* header = m_screen->refreshHeader();
    ASSERT_NE(header, nullptr);
    const size_t n = Requests().size();
    m_screen->pullRefreshDidTrigger(*header);
    EXPECT_GT(Requests().size(), n);
    EXPECT_TRUE(m_screen->pullRefreshIsLoading(*header));
    m_driver.AdvanceClock(999);
    EXPECT_TRUE(m_screen->pullRefreshIsLoading(*header));
    m_driver.AdvanceClock(1);
    EXPECT_FALSE(m_screen->pullRefreshIsLoading(*header));
    // The first answer cancels the delayed end: the pull ends with it.
    auto fresh = std::make_shared<EZavZXGController>(m_locator, false);
    fresh->view();
    fresh->pullRefreshDidTrigger(*fresh->refreshHeader());
    fresh->OnRecive(Reply(Answer({{1, "600001", 10, 11}})), 0, 5);
    EXPECT_FALSE(fresh->pullRefreshIsLoading(*fresh->refreshHeader()));
}

TEST_F(SelfSelectedScreenTest, SwipeDeleteKeepsScreenListAndFileEqual) {
    Show();
    ui::TableView& table = *m_screen->table();
    auto* cell = dynamic_cast<ui::SwipeableTableViewCell*>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->rightButton(0), nullptr);
    EXPECT_EQ(cell->rightButton(0)->currentTitle(), "删除");
    m_screen->didTriggerRightUtilityButtonWithIndex(*cell, 0);
    m_driver.RunTurn();
    EXPECT_EQ(Codes(), (std::vector<std::string>{"600001", "00700"}));
    ASSERT_EQ(list().GetAllZXG().size(), 2u);
    EXPECT_EQ(list().GetAllZXG()[1]["ZQCODE"].StringValue(), "00700");
    EXPECT_EQ(Stored(), list().GetAllZXG());

    // The store fails: the row stays, the list and file too, and a notice
    // says so.
    BreakStore();
    cell = dynamic_cast<ui::SwipeableTableViewCell*>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    m_screen->didTriggerRightUtilityButtonWithIndex(*cell, 0);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"600001", "00700"}));
    EXPECT_EQ(list().GetAllZXG().size(), 2u);
    EXPECT_FALSE(m_screen->notice().empty());

    // A row tap opens that security's stock page.
    m_messages.clear();
    table.selectRowAtIndexPath({0, 1}, false, ui::TableViewScrollPosition::kNone);
    m_screen->didSelectRowAtIndexPath(table, {0, 1});
    EXPECT_FALSE(table.indexPathForSelectedRow()) << "the tapped row stays highlighted";
    ASSERT_EQ(Messages("GGVIEW"), 1);
    EXPECT_EQ(m_messages[0]["PARAM0"][0]["ZQCODE"].StringValue(), "00700");
    EXPECT_EQ(m_messages[0]["PARAM1"].IntValue(), 0);
}

TEST_F(SelfSelectedScreenTest, EditGridMovesEndInTheStoredOrder) {
    Store({Secu("A1", 0, 0), Secu("B2", 0, 0), Secu("C3", 0, 0), Secu("D4", 0, 0)});
    Show();
    m_screen->OnClickNow();
    m_screen->edit();
    quotes::EZavEditGridView& grid = *m_screen->editGrid();
    ASSERT_TRUE(grid.editing());
    ASSERT_EQ(grid.secus().size(), 4u);
    auto order = [&grid] {
        std::string s;
        for (const auto& e : grid.secus()) s += e["ZQCODE"].StringValue();
        return s;
    };
    grid.buttonToTop(quotes::EZavEditGridView::kToTopTag + 2);  // pin C3
    EXPECT_EQ(order(), "C3A1B2D4");
    grid.buttonToTop(quotes::EZavEditGridView::kToTopTag + 9);  // no such row
    grid.buttonToTop(quotes::EZavEditGridView::kToTopTag);      // the first stays
    EXPECT_EQ(order(), "C3A1B2D4");
    grid.moveRowAtIndexPath(grid.table(), {0, 3}, {0, 1});
    EXPECT_EQ(order(), "C3D4A1B2");
    grid.commitEditingStyle(grid.table(), ui::TableViewCellEditingStyle::kDelete, {0, 2});
    grid.commitEditingStyle(grid.table(), ui::TableViewCellEditingStyle::kDelete, {0, 2});
    EXPECT_EQ(order(), "C3D4");
    m_driver.RunTurn();
    auto* first =
        dynamic_cast<quotes::EZavEditGridViewCell*>(grid.table().cellForRowAtIndexPath({0, 0}));
    auto* second =
        dynamic_cast<quotes::EZavEditGridViewCell*>(grid.table().cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->imageName(), "img_zxg_top");
    EXPECT_EQ(second->imageName(), "img_zxg_totop");
    EXPECT_EQ(second->button().tag(), quotes::EZavEditGridView::kToTopTag + 1);
    // Nothing is stored until editing ends; then list, file and screen
    // follow the grid and the sort is off.
    EXPECT_EQ(list().GetAllZXG().size(), 4u);
    m_screen->edit();
    EXPECT_FALSE(grid.editing());
    EXPECT_EQ(m_screen->sortType(), 0u);
    EXPECT_EQ(m_screen->sortCol(), 0u);
    ASSERT_EQ(list().GetAllZXG().size(), 2u);
    EXPECT_EQ(Stored(), list().GetAllZXG());
    EXPECT_EQ(Codes(), (std::vector<std::string>{"C3", "D4"}));
    // Deleting all rows stores an empty list; the empty notice shows.
    m_screen->edit();
    grid.commitEditingStyle(grid.table(), ui::TableViewCellEditingStyle::kDelete, {0, 0});
    grid.commitEditingStyle(grid.table(), ui::TableViewCellEditingStyle::kDelete, {0, 0});
    m_screen->edit();
    m_driver.AdvanceClock(600);
    EXPECT_TRUE(list().GetAllZXG().empty());
    EXPECT_TRUE(m_screen->rows().empty());
    EXPECT_EQ(m_screen->emptyNotice()->alpha(), 1);
}

TEST_F(SelfSelectedScreenTest, AddingFromARouteShowsTheSecurity) {
    Show();
    const size_t n = Requests().size();
    ASSERT_TRUE(list().AddZXG(platform::Value(Secu("300001", 0, 0))));
    EXPECT_EQ(Codes().front(), "300001");
    EXPECT_EQ(Stored().size(), 4u);
    EXPECT_GT(Requests().size(), n);
    m_screen->OnAddZxgx();
    EXPECT_EQ(Messages("AddZXG"), 1);
}

TEST_F(SelfSelectedScreenTest, SyncBarDocksOrBecomesTheLastRow) {
    Show();
    ui::TableView& table = *m_screen->table();
    ui::View* bar = m_screen->syncBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(m_screen->numberOfRowsInSection(table, 0), 3);  // fits: docked
    EXPECT_NE(bar->superview(), nullptr);
    EXPECT_EQ(bar->viewWithTag(1000)->alpha(), 1);
    std::vector<platform::Dictionary> many;
    for (int i = 0; i < 20; ++i) many.push_back(Secu("S" + std::to_string(i), 0, 0));
    Store(many);
    m_driver.RunTurn();
    EXPECT_EQ(m_screen->numberOfRowsInSection(table, 0), 21);  // the bar is the last row
    ui::TableViewCellPtr syncCell = m_screen->cellForRowAtIndexPath(table, {0, 20});
    EXPECT_EQ(syncCell->reuseIdentifier(), "CELL_SYNC");
    EXPECT_EQ(bar->superview(), syncCell.get());
    EXPECT_EQ(bar->viewWithTag(1000)->alpha(), 0);

    m_screen->SetSyncTime("12/15 09:30:00");
    EXPECT_EQ(static_cast<ui::Label*>(bar->viewWithTag(1002))->text(),
              "上次同步时间: 12/15 09:30:00");
    m_screen->OnSyncZxg();
    EXPECT_EQ(Messages("ZXG_SYNC"), 1);
    m_screen->m_bshowsyncview = false;
    m_screen->OnSyncZxg();
    EXPECT_EQ(Messages("ZXG_SYNC"), 1);
}

int32_t Today() {
    const auto c = platform::Calendar::Current().Components(platform::DateNow());
    return int32_t(c.year * 10000 + c.month * 100 + c.day);
}

platform::Data Issue(int32_t subscription) {
    platform::Data d(2 + 56, 0);
    d[0] = 1;
    std::memcpy(d.data() + 2 + 24, &subscription, 4);
    return d;
}

TEST_F(SelfSelectedScreenTest, NewSharesOfTheDay) {
    // A stored check of today answers without a request.
    settings().ntoday = Today();
    settings().nxgnum = 1;
    Show();
    EXPECT_EQ(m_screen->newShareCount(), 1);
    EXPECT_TRUE(m_screen->popViewOut());
    EXPECT_TRUE(Requests("4658").empty());
    m_screen->OnButtonXGNum();
    EXPECT_FALSE(m_screen->popViewOut());
    m_screen->OnButtonXG();
    EXPECT_EQ(Messages("XGSGVIEW"), 1);
}

TEST_F(SelfSelectedScreenTest, NewShareAnswersAndErrors) {
    settings().ntoday = 20000101;
    settings().nxgnum = 1;
    Show();
    ASSERT_EQ(Requests("4658").size(), 1u);
    EXPECT_EQ(Requests("4658")[0].body.size(), 16u);
    EXPECT_EQ(m_screen->newShareCount(), -1);
    // An error answer shows its text and changes nothing.
    m_screen->OnReciveDataXgNum({{"ERR_CODE", -3}, {"ERR_MSG", "行情服务不可用"}});
    EXPECT_EQ(m_screen->notice(), "行情服务不可用");
    EXPECT_EQ(m_screen->newShareCount(), -1);
    EXPECT_EQ(settings().ntoday, 20000101);
    // Too short: asked again on the next tick.
    m_screen->OnReciveDataXgNum(Reply(platform::Data{1}));
    EXPECT_EQ(m_screen->newShareCount(), -1);
    m_screen->OnReciveDataXgNum(Reply(Issue(20000102)));
    EXPECT_EQ(m_screen->newShareCount(), 0);
    EXPECT_EQ(settings().ntoday, Today());
    EXPECT_EQ(settings().nxgnum, 0);
    // A record cut right after its subscription date matches on that date.
    platform::Data cut = Issue(Today());
    cut.resize(2 + 24 + 4);
    m_screen->OnReciveDataXgNum(Reply(cut));
    EXPECT_EQ(m_screen->newShareCount(), 1);
    EXPECT_EQ(settings().nxgnum, 1);
    EXPECT_TRUE(m_screen->popViewOut());
}

TEST_F(SelfSelectedScreenTest, SkinRecordKeepsOtherEntries) {
    const std::string path = Home("user/bindinfo.xml");
    std::filesystem::remove(path);
    ASSERT_TRUE(quotes::WriteSkinRecord(path, 1));
    auto text = platform::ReadWholeFile(path);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("description=\"black\""), std::string::npos);
    EXPECT_NE(text->find(platform::Utf8ToGb18030("升级不变信息").text), std::string::npos);
    // A record with entries of its own keeps them; only the skin changes.
    WriteAt(path,
            "<?xml version=\"1.0\"?><Nodes name=\"x\"><bindPhoneInfo name=\"bindPhoneInfo\" "
            "description=\"13800000000\" /><extra name=\"extra\" description=\"kept\" />"
            "<curSkin name=\"curSkin\" description=\"black\" /></Nodes>");
    ASSERT_TRUE(quotes::WriteSkinRecord(path, 0));
    text = platform::ReadWholeFile(path);
    EXPECT_NE(text->find("13800000000"), std::string::npos);
    EXPECT_NE(text->find("kept"), std::string::npos);
    EXPECT_NE(text->find("description=\"white\""), std::string::npos);
}

}  // namespace
