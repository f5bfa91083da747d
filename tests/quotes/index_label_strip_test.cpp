// The index strip's cell: placeholders, the change line by direction, the
// direction colours kept across a skin change, the margin line and the
// taps that do or do not reach the delegate.
#include "index_label_strip.h"

#include <cstring>

#include "index_strip_page.h"

#include "../shell_screens/screen_fixture.h"
#include "colour_info.h"
#include "position_info.h"
#include "ui/text.h"

namespace {

using quotes::CustomMarketLabel;

class Delegate : public quotes::CustomMarketLabelProtocol {
public:
    void GotoGG(uint64_t setCode, const std::string& code, const std::string& name,
                uint64_t target) override {
        calls.push_back(std::to_string(setCode) + "/" + code + "/" + name + "/" +
                        std::to_string(target));
    }
    std::vector<std::string> calls;
};

class IndexLabelStripTest : public ScreenTest {
protected:
    std::shared_ptr<CustomMarketLabel> Cell(bool margin = false) {
        auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 667));
        auto cell = ui::MakeView<CustomMarketLabel>(ui::Rect(0, 0, 125, 70), m_locator, margin);
        root->addSubview(cell);
        m_driver.setRootView(root);
        m_driver.RunTurn();
        return cell;
    }
    ui::Color UpDown(const char* key, int code) {
        const auto c = m_locator.GetColorInfo()->GetUpDownColor(key, code);
        return c ? ui::Color::FromRgb(c->r, c->g, c->b, c->a) : ui::Color::Gray();
    }
};

TEST_F(IndexLabelStripTest, PlaceholdersUntilFilledAndTheChangeLineByDirection) {
    auto cell = Cell();
    EXPECT_EQ(cell->nameLabel().text(), "------");
    EXPECT_EQ(cell->midLabel().text(), "0000.00");
    EXPECT_EQ(cell->leftLabel().text(), "00.00 0.00%");
    EXPECT_EQ(cell->midLabel().textColor(), UpDown("ZXZS_PriceColor", 2));
    struct Case {
        int16_t flag;
        const char *change, *percent, *line;
        int code;
    };
    for (const Case& c : {Case{1, "0.52", "0.17%", "+0.52  +0.17%", 0},
                          Case{-1, "-0.52", "-0.17%", "-0.52  -0.17%", 1},
                          Case{0, "0.00", "0.00%", "0.00  0.00%", 2},
                          Case{int16_t(uint16_t(65535)), "-1.00", "-0.30%", "-1.00  -0.30%", 1}}) {
        SCOPED_TRACE(c.line);
        cell->setLabelName("样本指数", "3000.00", c.change, c.percent, c.flag);
        EXPECT_EQ(cell->leftLabel().text(), c.line);
        EXPECT_EQ(cell->midLabel().text(), "3000.00");
        EXPECT_EQ(cell->midLabel().textColor(), UpDown("ZXZS_PriceColor", c.code));
        EXPECT_EQ(cell->leftLabel().textColor(), UpDown("ZXZS_UpDownColor", c.code));
    }
    // A skin change keeps the last filling's direction colours.
    cell->setLabelName("样本指数", "3000.00", "-1.00", "-0.03%", -1);
    SetSkin(1);
    cell->UpdateScheme();
    EXPECT_EQ(cell->midLabel().textColor(), UpDown("ZXZS_PriceColor", 1));
    EXPECT_EQ(cell->leftLabel().text(), "-1.00  -0.03%");
}

// Each of the three lines is at least as high as its font's line, however
// low the pack's boxes are, and stays centred on its box: the price line
// was cut at the foot.
TEST_F(IndexLabelStripTest, EveryLineHasRoomForItsFont) {
    auto cell = Cell();
    const core::PositionInfo& p = *m_locator.GetPosInfo();
    const double top = (p.ZXZS_Height() - p.ZXZS_FontNameHeight() - p.ZXZS_FontPriceHeight() -
                        p.ZXZS_FontUpDownHeight() - p.ZXZS_Space1() - p.ZXZS_Space2()) /
                       2;
    const double priceMid =
        top + p.ZXZS_FontNameHeight() + p.ZXZS_Space1() + p.ZXZS_FontPriceHeight() / 2.0;
    for (const ui::Label* line : {&cell->nameLabel(), &cell->midLabel(), &cell->leftLabel()})
        EXPECT_GE(line->frame().height(), ui::LineHeight(line->font())) << line->text();
    EXPECT_DOUBLE_EQ(cell->midLabel().frame().MidY(), priceMid);
}

TEST_F(IndexLabelStripTest, TapsReachTheDelegateOnlyForAFilledCell) {
    auto cell = Cell(true);
    ASSERT_NE(cell->marginLine(), nullptr);
    EXPECT_EQ(Cell(false)->marginLine(), nullptr);
    cell = Cell(true);
    Delegate delegate;
    cell->fdelegate = &delegate;
    m_driver.Tap(*cell);  // no code yet
    cell->gpCode = "999999";
    cell->setCode = 1;
    cell->target = 0;
    cell->setLabelName("", "3000.00", "1", "1%", 1);
    m_driver.Tap(*cell);  // no name
    EXPECT_TRUE(delegate.calls.empty());
    cell->setLabelName("上证指数", "3000.00", "1", "1%", 1);
    m_driver.Tap(*cell);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"1/999999/上证指数/0"}));
    cell->fdelegate = nullptr;
    m_driver.Tap(*cell);
    EXPECT_EQ(delegate.calls.size(), 1u);
}

}  // namespace

namespace {

TEST_F(IndexLabelStripTest, ThePageFillsItsCellsFromOneCombinedRequest) {
    EXPECT_EQ(quotes::IndexListSecurities("1,999999,0,0,399001,0,0,3990").size(), 2u);
    quotes::IndexStripPage page(m_locator);
    page.view();
    ASSERT_EQ(page.cells().size(), 3u);
    ASSERT_EQ(m_fake->Pending().size(), 1u);
    const std::string body = m_fake->Calls().back().body;
    ASSERT_EQ(body.size(), 24u + 3 * 24);
    EXPECT_EQ(body.substr(26, 6), "999999");
    // The answer: the second index only, falling, three decimals.
    platform::Data d(26, 0);
    d[0] = 0x11;
    d[3] = 0x80;
    d[24] = 1;
    platform::Data e(68 + 12, 0);
    e[0] = 0;
    std::memcpy(e.data() + 2, "399001", 6);
    std::memcpy(e.data() + 24, "SZ", 2);
    const float close = 10000, now = 9948;
    const int32_t decimals = 3;
    std::memcpy(e.data() + 68, &close, 4);
    std::memcpy(e.data() + 72, &now, 4);
    std::memcpy(e.data() + 76, &decimals, 4);
    d.insert(d.end(), e.begin(), e.end());
    ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(),
                               {{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(d)}}));
    EXPECT_EQ(page.cells()[0]->nameLabel().text(), "------");
    EXPECT_EQ(page.cells()[1]->nameLabel().text(), "SZ");
    EXPECT_EQ(page.cells()[1]->midLabel().text(), "9948.000");
    EXPECT_EQ(page.cells()[1]->leftLabel().text(), "-52.000  -0.52%");
    EXPECT_EQ(page.cells()[1]->flag(), -1);
    EXPECT_EQ(page.cells()[1]->gpCode.value_or(""), "399001");
}

}  // namespace
