// The find page over the fake session manager: the info-text request byte
// for byte, the feature list from answers of every shape (hostile ones
// among them), the stored icon order, the "new" mark by release date, and
// the feature pages it opens, confined to the pack's home folder.
#include "find_page.h"

#include "nav_bar_kit.h"
#include "ui/navigation_controller.h"

#include <filesystem>
#include <optional>

#include "date/calendar.h"
#include "device/main_screen.h"
#include "screen_fixture.h"
#include "text/text_encoding.h"
#include "ui/bitmap.h"
#include "ui/view.h"

namespace {

using shell::FrameConfigInfo;
using shell::ZavCellList;
using shell::ZavFindMainPageViewController;

const char kFeatures[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
    "<Items ID=\"SERV_JH\" Title=\"发现\">"
    "<Item ID=\"F1\" Image=\"find_news\" Title=\"要闻\" Type=\"Web\" RunTag=\"find/news.html\"/>"
    "<Item ID=\"F2\" Image=\"find_calendar\" Title=\"日历\" RunTag=\"find/calendar.html\" "
    "HideFlag=\"1\" RunParam=\"Date:20261210;Days:30\"/>"
    "<Item ID=\"F3\" Image=\"find_school\" Title=\"学堂\" RunTag=\"find/school.html\"/>"
    "</Items>";

// The answer bytes: 4 bytes the page skips, the text length (or a length
// the test announces instead) and the text in GB18030.
platform::Dictionary TextAnswer(const std::string& utf8, std::optional<uint32_t> announced = {}) {
    std::string text = platform::Utf8ToGb18030(utf8).text;
    const uint32_t n = announced ? *announced : uint32_t(text.size());
    platform::Data data(8, 0);
    for (int i = 0; i < 4; ++i) data[4 + size_t(i)] = uint8_t(n >> (8 * i));
    data.insert(data.end(), text.begin(), text.end());
    return platform::Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(data)}};
}

platform::Dictionary BytesAnswer(platform::Data data) {
    return platform::Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(std::move(data))}};
}

std::vector<std::string> Ids(const shell::ZavCellList& list) {
    std::vector<std::string> ids;
    for (const auto& record : list) ids.push_back(record.itemID);
    return ids;
}

class FindPageTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_locator.statusBarNotice = [this](std::string_view text) { m_notices.emplace_back(text); };
    }

    std::shared_ptr<ZavFindMainPageViewController> Make(FrameConfigInfo& fci) {
        auto page = ZavFindMainPageViewController::Create(m_locator, fci);
        page->vcdelegate = [this](const platform::Dictionary& message) {
            m_messages.push_back(message);
        };
        return page;
    }
    // Answers the page's latest request.
    void Answer(const platform::Dictionary& answer) {
        ASSERT_FALSE(m_fake->Pending().empty());
        ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(), answer));
    }
    void Show(const std::shared_ptr<ui::ViewController>& page) {
        ui::ViewController::SetRootViewController(m_driver, page);
        m_driver.RunTurn();
    }
    std::vector<std::string> m_notices;
    std::vector<platform::Dictionary> m_messages;
};

TEST_F(FindPageTest, AsksForTheFeatureListAtOnce) {
    FrameConfigInfo fci;
    auto page = Make(fci);
    ASSERT_EQ(m_fake->Calls().size(), 1u);
    const FakeSessionMgr::Call& call = m_fake->Calls().back();
    EXPECT_EQ(call.op, "CallRedirectJob");
    EXPECT_EQ(call.sessionType, 0);
    EXPECT_EQ(call.name, "4631");
    std::string expected(114, '\0');
    expected[0] = char(0x17);  // 4631 = 0x1217, little-endian
    expected[1] = char(0x12);
    expected[10] = char(0x30);  // 30000 = 0x7530
    expected[11] = char(0x75);
    expected.replace(14, 16, "find/findcfg.xml");
    EXPECT_EQ(call.body, expected);

    // A long name is cut to 99 bytes: the field always ends in a zero.
    const std::string longName(120, 'n');
    platform::Data record = ZavFindMainPageViewController::InfoTextRequest(longName, 7);
    ASSERT_EQ(record.size(), 114u);
    EXPECT_EQ(record[2], 7);
    EXPECT_EQ(std::string(record.begin() + 14, record.begin() + 113), longName.substr(0, 99));
    EXPECT_EQ(record[113], 0);

    // Loading again sends the same request.
    page->flush();
    EXPECT_EQ(m_fake->Calls().size(), 2u);
    EXPECT_EQ(m_fake->Calls().back().body, expected);

    // The request does not keep the page: an answer after it has gone
    // reaches nobody.
    std::weak_ptr<ZavFindMainPageViewController> gone = page;
    page.reset();
    EXPECT_TRUE(gone.expired());
    Answer(TextAnswer(kFeatures));
}

TEST_F(FindPageTest, ShowsTheFeaturesInFileOrderUntilTheUserDragsThem) {
    FrameConfigInfo fci;
    auto page = Make(fci);
    Answer(TextAnswer(kFeatures));
    EXPECT_EQ(page->pageItemID(), "SERV_JH");
    EXPECT_EQ(page->title(), "发现");
    EXPECT_EQ(Ids(*page->shownFeatures()), (std::vector<std::string>{"F1", "F2", "F3"}));
    const auto& f2 = page->features()[1];
    EXPECT_EQ(f2.title, "日历");
    EXPECT_EQ(f2.runTag, "find/calendar.html");
    EXPECT_TRUE(f2.ishide);
    EXPECT_TRUE(f2.bHideRightTopButton);

    Show(page);
    shell::ZavBaseCollectionView* grid = page->collectionView();
    ASSERT_NE(grid, nullptr);
    // Four tiles a line, a quarter of the screen each.
    EXPECT_EQ(grid->itemSide(), 375.0 / 4);
    EXPECT_EQ(grid->tileAtIndex(2)->frame(), ui::Rect(2 * 375.0 / 4, 0, 375.0 / 4, 375.0 / 4));
    std::vector<std::string> texts = m_driver.Record()->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "学堂"), texts.end());

    // The first tile dragged onto the third: the order is stored at once.
    HoldAndDrag(*grid->tileAtIndex(0), *grid->tileAtIndex(2));
    EXPECT_EQ(Ids(*page->shownFeatures()), (std::vector<std::string>{"F2", "F3", "F1"}));
    EXPECT_EQ(fci.getTabPersistents("SERV_JH"), (std::vector<std::string>{"F2", "F3", "F1"}));
    // The find page shows no corner buttons: a tap still opens the tile.
    m_driver.Tap(*grid->tileAtIndex(0));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0]["PARAM0"].String(), "日历");

    // The next load (another process) applies the stored order; a feature
    // added to the file meanwhile stays hidden.
    FrameConfigInfo later;
    auto again = Make(later);
    std::string more = kFeatures;
    more.insert(more.find("</Items>"),
                "<Item ID=\"F4\" Title=\"新功能\" RunTag=\"find/new.html\"/>");
    Answer(TextAnswer(more));
    EXPECT_EQ(again->features().size(), 4u);
    EXPECT_EQ(Ids(*again->shownFeatures()), (std::vector<std::string>{"F2", "F3", "F1"}));
}

// A desk window resized to another screen class while the grid shows, or
// while it lies under a feature's page: the tiles are a quarter of the new
// width, the lines follow, and a tap still opens the tile under it.
TEST_F(FindPageTest, TheTilesFollowAScreenOfAnotherWidth) {
    FrameConfigInfo fci;
    auto page = Make(fci);
    Answer(TextAnswer(kFeatures));
    auto nav = std::make_shared<ui::NavigationController>(page);
    Show(nav);
    const struct {
        double w, h;
        bool underAPage;
    } screens[] = {{320, 560, false}, {414, 736, true}, {375, 667, false}};
    for (const auto& c : screens) {
        SCOPED_TRACE(std::to_string(int(c.w)));
        auto resize = [&] {
            platform::SetMainScreen({platform::InterfaceIdiom::kPhone, c.w, c.h});
            m_driver.SetScreen({c.w, c.h}, 2);
            m_driver.RunTurn();
        };
        if (c.underAPage) {
            nav->pushViewController(std::make_shared<ui::ViewController>(), false);
            m_driver.RunTurn();
            resize();
            nav->popViewControllerAnimated(false);
            m_driver.RunTurn();
        } else {
            resize();
        }
        shell::ZavBaseCollectionView& grid = *page->collectionView();
        const double side = c.w / 4;
        EXPECT_EQ(grid.itemSide(), side);
        EXPECT_EQ(grid.tileAtIndex(2)->frame(), ui::Rect(2 * side, 0, side, side));
        EXPECT_EQ(grid.dividerLines().front()->frame().size.width, grid.frame().size.width);
        m_messages.clear();
        m_driver.Tap(*grid.tileAtIndex(2));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0]["PARAM0"].String(), "学堂");
    }
    platform::SetMainScreen({});
}

TEST_F(FindPageTest, PushedBeforeItsFileTheBarShowsTheTitleOnceItArrives) {
    FrameConfigInfo fci;
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    Show(nav);
    auto page = Make(fci);
    nav->pushViewController(page, false);
    m_driver.RunTurn();
    auto titleOf = [&]() -> std::string {
        auto* label = dynamic_cast<ui::Label*>(page->navigationItem().titleView.get());
        return label && label->tag() == shell::kNavTitleLabelTag ? label->text() : "-";
    };
    EXPECT_EQ(titleOf(), "");
    Answer(TextAnswer(kFeatures));
    m_driver.RunTurn();
    EXPECT_EQ(titleOf(), "发现");
    // Shown in the bar, with the skin's back button that pops the page.
    EXPECT_NE(m_driver.FindByText("发现"), nullptr);
    ASSERT_NE(page->navigationItem().leftBarButtonItem, nullptr);
    auto* back =
        dynamic_cast<ui::Button*>(page->navigationItem().leftBarButtonItem->customView.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frame().size, (ui::Size{40, 40}));
    EXPECT_NE(back->imageForState(ui::kControlStateNormal), nullptr);
    m_driver.AdvanceClock(500);
    m_driver.Tap(*back);
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    ui::ViewController::ClearRootViewController(m_driver);
}

TEST_F(FindPageTest, AnswersOfEveryShapeKeepOrReplaceTheFeatures) {
    std::string halfText = kFeatures;
    halfText.resize(halfText.size() / 2);
    const std::string bigger = std::string(kFeatures);
    const struct Case {
        const char* name;
        platform::Dictionary answer;
        size_t shown;        // features shown afterwards (3 before)
        const char* notice;  // status-bar notice, or nullptr
        const char* pageID;  // the page item's ID afterwards
    } cases[] = {
        {"no data", {{"ERR_CODE", -1}, {"ERR_INFO", "服务器忙"}}, 3, "服务器忙", "SERV_JH"},
        {"empty data", BytesAnswer({}), 3, "", "SERV_JH"},
        {"shorter than its header", BytesAnswer({1, 2, 3, 4, 5}), 3, "数据解析错误", "SERV_JH"},
        {"text length 0", TextAnswer(kFeatures, 0), 3, "数据解析错误", "SERV_JH"},
        {"length past the data, whole text", TextAnswer(bigger, 1u << 30), 3, nullptr, "SERV_JH"},
        {"length past the data, half a text", TextAnswer(halfText, 4000), 0, nullptr, ""},
        {"length shorter than the text", TextAnswer(kFeatures, 40), 0, nullptr, ""},
        {"bytes that do not decode", BytesAnswer({0, 0, 0, 0, 3, 0, 0, 0, 0x81, 0x20, 0xFF}), 3,
         nullptr, "SERV_JH"},
        {"not XML", TextAnswer("功能列表"), 0, nullptr, ""},
        {"another page's list",
         TextAnswer("<Items ID=\"OTHER\" Title=\"其他\"><Item ID=\"X\"/></Items>"), 0, nullptr,
         "OTHER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameConfigInfo fci;
        auto page = Make(fci);
        Show(page);
        Answer(TextAnswer(kFeatures));
        m_notices.clear();
        page->flush();
        Answer(c.answer);
        EXPECT_EQ(page->shownFeatures()->size(), c.shown);
        // The grid shows what the page holds.
        EXPECT_EQ(page->collectionView()->numberOfItems(), int(c.shown));
        EXPECT_EQ(page->pageItemID(), c.pageID);
        if (c.notice != nullptr)
            EXPECT_EQ(m_notices, std::vector<std::string>{c.notice});
        else
            EXPECT_TRUE(m_notices.empty());
    }
}

TEST_F(FindPageTest, FeaturePagesAndIconsStayInsideTheHomeFolder) {
    namespace fs = std::filesystem;
    const std::string app = Home("webApp/app");
    // An icon of the white skin, and a link inside the app folder that
    // leads out of home/.
    ui::View dot(ui::Rect(0, 0, 4, 4));
    dot.setBackgroundColor(ui::Color::Red());
    fs::create_directories(app + "/jquery_mobile/white");
    ASSERT_TRUE(ui::RenderViewToBitmap(dot, 1).SavePng(app + "/jquery_mobile/white/find_news.png"));
    ASSERT_TRUE(ui::RenderViewToBitmap(dot, 1).SavePng(m_caches + "/outside.png"));
    fs::create_directories(m_caches + "/elsewhere");
    fs::create_directory_symlink(m_caches + "/elsewhere", app + "/escape");
    fs::create_symlink(m_caches + "/outside.png", app + "/jquery_mobile/white/linked.png");

    const struct Case {
        const char* runTag;
        const char* image;
        bool opens;
        bool hasIcon;
    } cases[] = {
        {"find/news.html", "find_news", true, true},
        {"find/news.html?tab=2", "find_none", true, false},
        {"../../Documents/account.txt", "../../../../outside", false, false},
        {"/etc/passwd", "/etc/icon", false, false},
        {"find/../../../outside.png", "linked", false, false},
        {"escape/page.html", "..", false, false},
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runTag);
        FrameConfigInfo fci;
        auto page = Make(fci);
        Answer(TextAnswer(
            std::string("<Items ID=\"SERV_JH\" Title=\"发现\"><Item ID=\"F\" Title=\"功能\" "
                        "Image=\"") +
            c.image + "\" RunTag=\"" + c.runTag + "\"/></Items>"));
        ASSERT_EQ(page->shownFeatures()->size(), 1u);
        EXPECT_EQ(page->shownFeatures()->front().image != nullptr, c.hasIcon);
        m_messages.clear();
        page->clickItemAtIndex(0, page->shownFeatures()->front());
        ASSERT_EQ(m_messages.size(), c.opens ? 1u : 0u);
        if (!c.opens) continue;
        const platform::Dictionary& m = m_messages[0];
        EXPECT_EQ(m["MSGTYPE"].String(), "ZavFindDetailViewController");
        EXPECT_EQ(m["PARAM0"].String(), "功能");
        EXPECT_EQ(m["PARAM1"].String(), app + "/" + c.runTag);
        EXPECT_EQ(m["PARAM2"].String(), "1");
        EXPECT_EQ(m["PARAM3"].String(), "0");
    }

    // Without a router the features are inert.
    FrameConfigInfo fci;
    auto page = ZavFindMainPageViewController::Create(m_locator, fci);
    Answer(TextAnswer(kFeatures));
    page->clickItemAtIndex(0, page->shownFeatures()->front());
}

TEST_F(FindPageTest, ASkinChangeLoadsTheIconsOfTheNewSkin) {
    FrameConfigInfo fci;
    auto page = Make(fci);
    Show(page);
    Answer(TextAnswer(kFeatures));
    ASSERT_NE(page->shownFeatures()->front().image, nullptr);  // the pack's icon
    EXPECT_NE(page->shownFeatures()->front().image->name().find("/white/find_news.png"),
              std::string::npos);
    SetSkin(1);
    page->changeScheme();
    const ZavCellList& shown = *page->collectionView()->getData();
    ASSERT_NE(shown.front().image, nullptr);
    EXPECT_NE(shown.front().image->name().find("/black/find_news.png"), std::string::npos);
    EXPECT_EQ(page->view()->backgroundColor(),
              shell::ToUiColor(*m_core.colorInfo->Get(core::ColourProperty::table_BackColor)));
}

TEST(FindPageNewMark, CountsWholeDaysFromTheReleaseDate) {
    const platform::Calendar gmt = platform::Calendar::WithGmtOffset(0);
    const double release = *gmt.DateFromComponents({2026, 12, 10, 0, 0, 0});
    const double day = 86400;
    const struct Case {
        const char* runParam;
        double now;
        bool isNew;
    } cases[] = {
        {"Date:20261210;Days:7", release + 3 * day, true},
        {"Date:20261210;Days:2", release + 3 * day, false},
        {"Date:20261210;Days:3", release + 3 * day + 3600, true},  // whole days only
        {"Date:20261210;Days:0", release - 5 * day, true},         // not yet released
        {"Date:20261210", release, false},                         // one part
        {"", release, false},
        {"Date:2026-12-10;Days:7", release, false},       // not yyyyMMdd
        {"Date;Days:7", release, false},                  // no date at all
        {"X:20261210;Y:9;Z:1", release + 9 * day, true},  // the keys are not checked
        {"Date:20261210;Days", release + day, false},     // no day count: 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZavFindMainPageViewController::IsNewFeature(c.runParam, c.now), c.isNew)
            << c.runParam;
}

}  // namespace
