// The search screen over the fake session manager: registered in the table
// of screens, typing on the physical keyboard reaches the search through
// the stock-code keyboard, the answer fills the list, a tap on a row opens
// the stock page through the table; and its pictures in both skins.
#include "stock_search_screen.h"

#include <filesystem>
#include <set>

#include "../shell_screens/screen_fixture.h"
#include "screen_registry.h"
#include "search_routes.h"
#include "text/text_encoding.h"
#include "ui/bitmap.h"

namespace {

std::string Entry(uint8_t setcode, const std::string& code, const std::string& name) {
    std::string e(1, char(setcode));
    e += code + '\0' + platform::Utf8ToGb18030(name).text + '\0' + '\0' + std::string(4, '\0');
    return e;
}

platform::Dictionary Results(int n) {
    std::string area;
    for (int i = 1; i <= n; ++i) {
        char code[8];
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

TEST_F(SearchScreenTest, Pictures) {
    std::filesystem::create_directories("search_pictures");
    for (int skin : {0, 1})
        for (double scale : {1.0, 2.0}) {
            SetSkin(skin);
            ui::TestDriver driver(ui::kScreen47Inch, scale);
            auto screen = Open(driver);
            ASSERT_TRUE(screen);
            screen->controller().ShowKeyValue("6009", 0);
            AnswerLatest(driver, Results(8));
            driver.AdvanceClock(400);
            const std::string path = std::string("search_pictures/search_") +
                                     (skin ? "black" : "white") + "@" + std::to_string(int(scale)) +
                                     "x.png";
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
