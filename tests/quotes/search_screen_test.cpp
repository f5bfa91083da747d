// The search screen over the fake session manager: registered in the table
// of screens, typing on the physical keyboard reaches the search through
// the stock-code keyboard, the answer fills the list, a tap on a row opens
// the stock page through the table; at a desk the field has the focus,
// Return opens the first result, Up, Down and Return another, and Escape
// closes the pop-up; and its pictures in both skins.
#include "stock_search_screen.h"

#include <filesystem>
#include <set>

#include "../shell_screens/screen_fixture.h"
#include "plist/property_list.h"
#include "screen_registry.h"
#include "search_history.h"
#include "search_routes.h"
#include "test_pictures.h"
#include "text/text_encoding.h"
#include "ui/bitmap.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/button.h"

namespace {

std::string Entry(uint8_t setcode, const std::string& code, const std::string& name) {
    std::string e(1, char(setcode));
    e += code + '\0' + platform::Utf8ToGb18030(name).text + '\0' + '\0' + std::string(4, '\0');
    return e;
}

platform::Dictionary Results(int n) {
    std::string area;
    for (int i = 1; i <= n; ++i) {
        char code[16];
        std::snprintf(code, sizeof(code), "6009%02d", i);
        area += Entry(1, code, "样本沪股" + std::string(code + 4));
    }
    platform::Data d{uint8_t(n), 0, uint8_t(area.size()), uint8_t(area.size() >> 8)};
    d.insert(d.end(), area.begin(), area.end());
    return platform::Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(d)}};
}

class SearchScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_core.InitEGetData(&m_locator);
        quotes::RegisterSearchScreen(m_screens, m_locator,
                                     [this](auto s) { m_opened.push_back(s); });
        m_screens.Register("GGVIEW", [this](const shell::ScreenRequest& r) {
            m_stockPages.push_back(r.params);
            return std::make_shared<ui::ViewController>();
        });
    }
    std::shared_ptr<quotes::StockSearchScreen> Open(ui::TestDriver& driver) {
        shell::ScreenRequest request;
        request.key = quotes::kSearchScreenKey;
        auto screen = std::dynamic_pointer_cast<quotes::StockSearchScreen>(m_screens.Make(request));
        EXPECT_TRUE(screen);
        if (!screen) return screen;
        ui::ViewController::SetRootViewController(driver, screen);
        driver.RunTurn();
        return screen;
    }
    // The search at the root of a navigation controller, as its pop-up
    // shows it.
    std::pair<std::shared_ptr<quotes::StockSearchScreen>, std::shared_ptr<ui::NavigationController>>
    OpenInNavigation() {
        shell::ScreenRequest request;
        request.key = quotes::kSearchScreenKey;
        auto screen = std::dynamic_pointer_cast<quotes::StockSearchScreen>(m_screens.Make(request));
        if (!screen) return {};
        auto nav = std::make_shared<ui::NavigationController>(screen);
        ui::ViewController::SetRootViewController(m_driver, nav);
        m_driver.RunTurn();
        return {screen, nav};
    }
    void AnswerLatest(ui::TestDriver& driver, const platform::Dictionary& answer) {
        ASSERT_FALSE(m_fake->Pending().empty());
        ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(), answer));
        driver.RunTurn();
    }

    shell::ScreenRegistry m_screens;
    std::vector<std::shared_ptr<ui::ViewController>> m_opened;
    std::vector<platform::Dictionary> m_stockPages;
};

TEST_F(SearchScreenTest, TypedKeysSearchAndATapOpensTheStockPage) {
    auto screen = Open(m_driver);
    ASSERT_TRUE(screen);
    m_driver.Tap(*screen->field());
    m_driver.RunTurn();
    m_driver.TypeText("60");
    m_driver.RunTurn();
    std::vector<std::string> texts;
    for (const auto& c : m_fake->Calls())
        if (c.op == "CallRaw") texts.push_back(c.body.substr(0, c.body.find('\0')));
    EXPECT_EQ(texts, (std::vector<std::string>{"6", "60"}));
    AnswerLatest(m_driver, Results(3));
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
    ui::TableViewCell* cell = screen->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell, nullptr);
    m_driver.Tap(*cell);
    m_driver.RunTurn();
    ASSERT_EQ(m_stockPages.size(), 1u);
    EXPECT_EQ(m_stockPages[0]["PARAM0"][0]["ZQCODE"].StringValue(), "600902");
    EXPECT_EQ(m_opened.size(), 1u);
}

class SearchPopUpRoot : public core::MainToolBarProtocol {
public:
    int closed = 0;
    void CloseSearchController() override { ++closed; }
};

// The pop-up's navigation bar carries its title and a back button: as the
// pop-up's own page the back closes the pop-up through the root screen;
// pushed over another page it goes back to that page instead.
TEST_F(SearchScreenTest, PopUpBarTitleAndBackButton) {
    SearchPopUpRoot root;
    m_locator.setMainToolBarPro(&root);
    for (bool pushed : {false, true}) {
        SCOPED_TRACE(pushed);
        shell::ScreenRequest request;
        request.key = quotes::kSearchScreenKey;
        auto screen = m_screens.Make(request);
        ASSERT_TRUE(screen);
        auto under = std::make_shared<ui::ViewController>();
        auto nav = std::make_shared<ui::NavigationController>(pushed ? under : screen);
        if (pushed) nav->pushViewController(screen, false);
        ui::ViewController::SetRootViewController(m_driver, nav);
        m_driver.RunTurn();
        auto* title = dynamic_cast<ui::Label*>(screen->navigationItem().titleView.get());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "股票查询");
        ASSERT_TRUE(screen->navigationItem().leftBarButtonItem);
        auto* back =
            dynamic_cast<ui::Button*>(screen->navigationItem().leftBarButtonItem->customView.get());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->imageForState(ui::kControlStateNormal));
        const int closedBefore = root.closed;
        m_driver.Tap(*back);
        m_driver.RunTurn();
        EXPECT_EQ(root.closed - closedBefore, pushed ? 0 : 1);
        EXPECT_EQ(nav->topViewController(), pushed ? under.get() : screen.get());
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
    m_locator.setMainToolBarPro(nullptr);
}

TEST_F(SearchScreenTest, AtADeskArrowsAndReturnOpenAResultAndEscapeCloses) {
    SearchPopUpRoot root;
    m_locator.setMainToolBarPro(&root);
    std::shared_ptr<ui::NavigationController> nav;
    auto open = [&] {
        shell::ScreenRequest request;
        request.key = quotes::kSearchScreenKey;
        auto screen = std::dynamic_pointer_cast<quotes::StockSearchScreen>(m_screens.Make(request));
        EXPECT_TRUE(screen);
        nav = std::make_shared<ui::NavigationController>(screen);
        ui::ViewController::SetRootViewController(m_driver, nav);
        m_driver.RunTurn();
        return screen;
    };
    auto screen = open();
    ASSERT_TRUE(screen);
    // The field has the focus as the search shows: keys search at once.
    ASSERT_TRUE(screen->field()->isFirstResponder());
    m_driver.TypeText("60");
    AnswerLatest(m_driver, Results(3));
    // Return with no row chosen opens the first result.
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    ASSERT_EQ(m_stockPages.size(), 1u);
    EXPECT_EQ(m_stockPages[0]["PARAM0"][0]["ZQCODE"].StringValue(), "600901");
    // Back on the search, the arrows leave the field for the list, with the
    // field still focused, and go on from the row opened.
    m_driver.AdvanceClock(1000);
    nav->popViewControllerAnimated(false);
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(nav->topViewController(), screen.get());
    m_driver.PressKey(ui::KeyCode::kDown);
    EXPECT_TRUE(screen->field()->isFirstResponder());
    EXPECT_EQ(screen->field()->text(), "60");
    ASSERT_NE(screen->tableView()->keyRing(), nullptr);
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    ASSERT_EQ(m_stockPages.size(), 2u);
    EXPECT_EQ(m_stockPages[1]["PARAM0"][0]["ZQCODE"].StringValue(), "600902");

    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape));
    EXPECT_EQ(root.closed, 1);

    // No query, the history shown: Return with no row chosen is the
    // keyboard's 确定 and opens nothing; the history's title row is passed
    // over: the first Down is the entry.
    screen = open();
    ASSERT_TRUE(screen->controller().showsHistory());
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    EXPECT_FALSE(screen->field()->isFirstResponder());
    EXPECT_EQ(m_stockPages.size(), 2u);
    const platform::Dictionary* first = screen->controller().EntryOfRow(1);
    ASSERT_NE(first, nullptr);
    m_driver.PressKey(ui::KeyCode::kDown);
    m_driver.PressKey(ui::KeyCode::kReturn);
    ASSERT_EQ(m_stockPages.size(), 3u);
    EXPECT_EQ(m_stockPages[2]["PARAM0"][0]["ZQCODE"].StringValue(),
              (*first)["ZQCODE"].StringValue());
    ui::ViewController::ClearRootViewController(m_driver);
    m_driver.RunTurn();
    m_locator.setMainToolBarPro(nullptr);
}

// Back over the search from a page it opened, the query stays in view,
// chosen whole: the next key starts a new query ("600002", not
// "600001600002"), and back-space empties it; keys typed meanwhile add to
// the query as usual.
TEST_F(SearchScreenTest, BackOverTheSearchTheNextKeyStartsANewQuery) {
    SearchPopUpRoot root;
    m_locator.setMainToolBarPro(&root);
    auto [screen, nav] = OpenInNavigation();
    ASSERT_TRUE(screen);
    auto overAndBack = [&] {
        nav->pushViewController(std::make_shared<ui::ViewController>(), false);
        m_driver.AdvanceClock(500);
        nav->popViewControllerAnimated(false);
        m_driver.AdvanceClock(500);
        ASSERT_TRUE(screen->field()->isFirstResponder());
    };
    m_driver.TypeText("600001");
    EXPECT_EQ(screen->controller().text(), "600001");
    overAndBack();
    EXPECT_EQ(screen->field()->text(), "600001");
    EXPECT_EQ(screen->field()->selectedText(), "600001");
    m_driver.TypeText("600002");
    EXPECT_EQ(screen->controller().text(), "600002");
    EXPECT_EQ(screen->field()->text(), "600002");
    m_driver.PressKey(ui::KeyCode::kBackspace);
    EXPECT_EQ(screen->controller().text(), "60000");
    overAndBack();
    m_driver.PressKey(ui::KeyCode::kBackspace);
    EXPECT_EQ(screen->controller().text(), "");
    ui::ViewController::ClearRootViewController(m_driver);
    m_driver.RunTurn();
    m_locator.setMainToolBarPro(nullptr);
}

// A desk window resized while a page lies over the search, or while the
// search shows: the bar, the field and the list take the new width, with
// the rows, rather than keeping the old one beside an empty strip.
TEST_F(SearchScreenTest, AResizedWindowGivesTheSearchItsNewWidth) {
    SearchPopUpRoot root;
    m_locator.setMainToolBarPro(&root);
    auto [screen, nav] = OpenInNavigation();
    ASSERT_TRUE(screen);
    m_driver.TypeText("6009");
    AnswerLatest(m_driver, Results(3));
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);

    auto resize = [&](ui::Size size) {
        platform::SetMainScreen({platform::InterfaceIdiom::kPhone, size.width, size.height});
        m_driver.SetScreen(size, 2);
        m_driver.RunTurn();
    };
    auto expectWidth = [&](double width) {
        ui::View* bar = screen->view()->viewWithTag(988);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->frame().width(), width);
        EXPECT_EQ(screen->tableView()->frame().width(), width);
        EXPECT_LE(screen->field()->frame().MaxX(), width);
        EXPECT_GT(screen->field()->frame().MaxX(), width - 40);
        ui::TableViewCell* row = screen->tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->frame().width(), width);
    };
    const struct {
        const char* what;
        ui::Size size;
        bool underAPage;
    } steps[] = {
        {"a small window, under a page", {320, 560}, true},
        {"grown back, under a page", {375, 667}, true},
        {"a wide window, showing", {414, 736}, false},
        {"a small window, showing", {320, 560}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.underAPage) {
            nav->pushViewController(std::make_shared<ui::ViewController>(), false);
            m_driver.RunTurn();
            resize(step.size);
            nav->popViewControllerAnimated(false);
            m_driver.RunTurn();
        } else {
            resize(step.size);
        }
        expectWidth(step.size.width);
    }
    ui::ViewController::ClearRootViewController(m_driver);
    m_driver.RunTurn();
    m_locator.setMainToolBarPro(nullptr);
}

TEST_F(SearchScreenTest, Pictures) {
    const std::string folder = testsupport::PicturesFolder("search_pictures");
    for (int skin : {0, 1})
        for (double scale : {1.0, 2.0}) {
            SetSkin(skin);
            ui::TestDriver driver(ui::kScreen47Inch, scale);
            auto screen = Open(driver);
            ASSERT_TRUE(screen);
            screen->controller().ShowKeyValue("6009", 0);
            AnswerLatest(driver, Results(8));
            driver.AdvanceClock(400);
            const std::string path = folder + "/search_" + (skin ? "black" : "white") + "@" +
                                     std::to_string(int(scale)) + "x.png";
            ui::Bitmap bitmap = driver.Render();
            ASSERT_TRUE(bitmap.SavePng(path)) << path;
            std::set<uint32_t> colours;
            for (int y = 0; y < bitmap.height(); y += 7)
                for (int x = 0; x < bitmap.width(); x += 7)
                    colours.insert(bitmap.PixelAt(x, y).ToArgb());
            EXPECT_GT(colours.size(), 2u) << path;
            ui::ViewController::ClearRootViewController(driver);
            driver.RunTurn();
        }
}

}  // namespace

namespace {

std::vector<ui::View*> PartsOf(ui::TableViewCell& cell) {
    std::vector<ui::View*> parts;
    for (const auto& sub : cell.contentView().subviews())
        if (!sub->isHidden() && sub.get() != &cell.textLabel()) parts.push_back(sub.get());
    return parts;
}

template <class T>
T* PartAt(ui::TableViewCell& cell, double x) {
    for (ui::View* part : PartsOf(cell))
        if (auto* found = dynamic_cast<T*>(part); found && part->frame().x() == x) return found;
    return nullptr;
}

// Rows of Hong Kong markets carry the market mark after the name; a row
// already in the self-selected list says so, another row's add control adds
// exactly its own security and the row then says so too.
TEST_F(SearchScreenTest, HongKongMarkAndSelfSelectedControls) {
    auto screen = Open(m_driver);
    ASSERT_TRUE(screen);
    auto zxg = m_locator.GetZXGProtocol();
    ASSERT_TRUE(zxg);
    // Listed by another screen with another quote route than the search
    // gives it: the same security all the same, offered no second add.
    const platform::Dictionary first{
        {"ZQCODE", "600901"}, {"ZQSETCODE", 1}, {"TARGET", 1}, {"ZQNAME", "样本沪股01"}};
    zxg->AddZXG(platform::Value(first));
    const size_t listed = zxg->GetAllZXG().size();
    std::string area = Entry(1, "600901", "样本沪股01") + Entry(1, "600902", "样本沪股02") +
                       Entry(31, "00901", "样本港股01");
    platform::Data d{3, 0, uint8_t(area.size()), uint8_t(area.size() >> 8)};
    d.insert(d.end(), area.begin(), area.end());
    screen->controller().ShowKeyValue("9", 0);
    AnswerLatest(m_driver, {{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(d)}});
    ui::TableView& table = *screen->tableView();
    const double W = 375;

    ui::TableViewCell* added = table.cellForRowAtIndexPath({0, 0});
    ASSERT_NE(added, nullptr);
    auto* addedLabel = PartAt<ui::Label>(*added, W - 70);
    ASSERT_NE(addedLabel, nullptr);
    EXPECT_EQ(addedLabel->text(), "已添加");
    EXPECT_EQ(PartAt<ui::ImageView>(*added, W - 40), nullptr);

    ui::TableViewCell* hongKong = table.cellForRowAtIndexPath({0, 2});
    ASSERT_NE(hongKong, nullptr);
    bool marked = false;
    for (ui::View* part : PartsOf(*hongKong))
        if (auto* image = dynamic_cast<ui::ImageView*>(part); image && part->frame().x() < W - 60)
            marked = image->image() != nullptr && part->frame().y() == 12;
    EXPECT_TRUE(marked);
    ui::TableViewCell* shanghai = table.cellForRowAtIndexPath({0, 1});
    ASSERT_NE(shanghai, nullptr);
    for (ui::View* part : PartsOf(*shanghai))
        EXPECT_FALSE(dynamic_cast<ui::ImageView*>(part) && part->frame().x() < W - 60);

    auto* add = PartAt<ui::ImageView>(*hongKong, W - 40);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->tag(), 20003);
    m_driver.Tap(*add);
    m_driver.RunTurn();
    EXPECT_TRUE(zxg->IsInZXG2("00901", 31));
    EXPECT_FALSE(zxg->IsInZXG2("600902", 1));
    hongKong = table.cellForRowAtIndexPath({0, 2});
    ASSERT_NE(hongKong, nullptr);
    ASSERT_NE(PartAt<ui::Label>(*hongKong, W - 70), nullptr);
    EXPECT_EQ(PartAt<ui::Label>(*hongKong, W - 70)->text(), "已添加");
    // The first row's security, asked to be added again, stays one entry.
    screen->controller().AddToSelfSelected(20001);
    EXPECT_EQ(zxg->GetAllZXG().size(), listed + 1) << "one entry per security";
}

// While the history shows, the add control of row r adds history entry
// r − 1; a press on a row's point previews that row's entry.
TEST_F(SearchScreenTest, HistoryRowsAddAndPreviewTheirOwnEntries) {
    platform::Array history;
    for (const char* code : {"600911", "600912", "600913"})
        history.emplace_back(platform::Dictionary{{"ZQCODE", code},
                                                  {"ZQNAME", "样本"},
                                                  {"ZQTYPE", "沪市A股"},
                                                  {"ZQSETCODE", 1},
                                                  {"TARGET", 0}});
    WriteAt(quotes::SearchHistory::DefaultPath(), "");
    ASSERT_TRUE(platform::WritePropertyListFile(quotes::SearchHistory::DefaultPath(),
                                                platform::Value(history)));
    auto screen = Open(m_driver);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 5);
    screen->controller().AddToSelfSelected(20001);  // the title: nothing
    screen->controller().AddToSelfSelected(20005);  // the clear row: nothing
    screen->controller().AddToSelfSelected(20004);  // row 3: the third entry
    auto zxg = m_locator.GetZXGProtocol();
    EXPECT_TRUE(zxg->IsInZXG2("600913", 1));
    EXPECT_FALSE(zxg->IsInZXG2("600911", 1));
    EXPECT_FALSE(zxg->IsInZXG2("600912", 1));

    ui::TableView& table = *screen->tableView();
    const ui::Rect third = table.rectForRowAtIndexPath({0, 3});
    const ui::Point point =
        table.convertPointToView({third.x() + 5, third.y() + third.height() / 2}, screen->view());
    auto preview = screen->GetGpInfoFrom3DTouch(point);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ((*preview)["ZQCODE"].StringValue(), "600913");
    EXPECT_FALSE(screen->GetGpInfoFrom3DTouch({5, 2}).has_value());  // the search bar
}

// Text put into the field in place stops at 10 characters; the keys, which
// go through the search, do not (the hidden code has 11 digits).
TEST_F(SearchScreenTest, FieldLimitAndSpeechRoute) {
    auto screen = Open(m_driver);
    ASSERT_TRUE(screen);
    quotes::CustomInputField& field = *screen->field();
    field.setText("123456789");
    EXPECT_TRUE(field.AcceptsChange(9, 0, "0"));
    EXPECT_FALSE(field.AcceptsChange(9, 0, "01"));
    EXPECT_TRUE(field.AcceptsChange(0, 9, "样本样本样本样本样本"));
    field.setText("");
    std::vector<platform::Dictionary> routed;
    screen->controller().vcdelegate = [&](const platform::Dictionary& m) { routed.push_back(m); };
    for (char digit : std::string(quotes::kProjectModeCode))
        screen->controller().ShowKeyValue(std::string(1, digit), 0);
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0]["MSGTYPE"].StringValue(), "PROJECTMODE");
    // The speech input is the router's to open (nothing registers one here).
    m_driver.Tap(field);
    m_driver.RunTurn();
    ASSERT_TRUE(field.isFirstResponder());
    screen->controller().OnSpeekInput1();
    EXPECT_FALSE(field.isFirstResponder());
    ASSERT_EQ(routed.size(), 2u);
    EXPECT_EQ(routed[1], (platform::Dictionary{{"MSGTYPE", "SPEAKINPUT"}}));
}

}  // namespace
