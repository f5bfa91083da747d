// The quote side's segment bar and its cells: the underline rule, the
// option board's colour flags, the refused check of a header cell, the
// width a title needs on each device class, the bar's layout by text or
// fixed width, and where its taps go in each role.
#include "segment_bar.h"

#include <cmath>

#include "../shell_screens/screen_fixture.h"
#include "device/main_screen.h"
#include "frame_theme.h"
#include "zav_header_helpers.h"

namespace option_segment_test {

using quotes::CheckView;
using quotes::CZavSegment;

struct Owner : quotes::SegmentDelegate {
    void OnClick(int32_t index, int32_t reqid) override { clicks.push_back({index, reqid}); }
    int32_t GetSegNum() override { return 0; }
    void GotoGg(const std::string& code, int32_t setcode, const std::string& name) override {
        opened.push_back(code + "/" + std::to_string(setcode) + "/" + name);
    }
    std::vector<std::pair<int32_t, int32_t>> clicks;
    std::vector<std::string> opened;
};

class OptionSegmentTest : public ScreenTest {
protected:
    ui::Color Skin(core::ColourProperty p) {
        return shell::TableColor(m_locator.GetColorInfo()->Get(p), ui::Color::Clear());
    }
    static double TextWidth(const CheckView& cell) {
        return shell::sizeWithMyFont(cell.GetTitle(), cell.checkLabel()->font()).width;
    }
};

TEST_F(OptionSegmentTest, UnderlineFollowsTheTitleAndCentring) {
    const struct {
        std::string title;
        double shift;  // from the centred position
    } cases[] = {{"日线", -5}, {"分时图", 2}, {"五日分时", 6}, {"K", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CheckView cell({0, 0, 60, 30}, c.title, 1, 0, 0, m_locator);
        const double w = std::trunc(TextWidth(cell) + 10);
        const ui::Rect line = cell.underline()->frame();
        EXPECT_DOUBLE_EQ(line.width(), w);
        EXPECT_DOUBLE_EQ(line.height(), 2);
        EXPECT_DOUBLE_EQ(line.y(), 30 - 6);
        EXPECT_DOUBLE_EQ(line.x(), (60 - w) / 2 + c.shift);
        EXPECT_EQ(cell.underline()->backgroundColor(),
                  Skin(core::ColourProperty::SCSCROLL_UnderlineColor));
        cell.CenterTxt();
        EXPECT_DOUBLE_EQ(cell.underline()->frame().x(), (60 - w) / 2 - 1);
        EXPECT_DOUBLE_EQ(cell.checkLabel()->frame().x(), 0);
    }
}

TEST_F(OptionSegmentTest, BoardFlagsColourCellsAndRefuseTheCheck) {
    using P = core::ColourProperty;
    CheckView header({0, 0, 60, 30}, "现价", 0, 0, 0, m_locator);
    header.SetTxqqFlag(1);
    EXPECT_EQ(header.setCheck(1), 0);
    EXPECT_EQ(header.getCheck(), 0);
    EXPECT_EQ(header.backgroundColor(), Skin(P::SCQQTHead_UpBackColor));
    EXPECT_EQ(header.checkLabel()->textColor(), Skin(P::SCQQTHead_TxtColor));
    EXPECT_DOUBLE_EQ(header.underline()->alpha(), 0);

    const struct {
        int flag;
        bool marked;
        P back, text;
    } cases[] = {{5, true, P::SCQQT_OddRowBackColor, P::Default_Up},
                 {5, false, P::SCQQT_OddRowBackColor, P::SCQQT_OtherTxtColor},
                 {9, true, P::SCQQT_EvenRowBackColor, P::Default_Down},
                 {7, true, P::SCQQT_EvenRowBackColor, P::Default_Level},
                 {2, true, P::SCQQTHead_DownBackColor, P::SCQQTHead_TxtColor}};
    for (const auto& c : cases) {
        CheckView cell({0, 0, 60, 30}, "0.1200", 0, 0, 0, m_locator);
        cell.bcolorflag = c.marked;
        cell.SetTxqqFlag(c.flag);
        EXPECT_EQ(cell.backgroundColor(), Skin(c.back)) << c.flag;
        EXPECT_EQ(cell.checkLabel()->textColor(), Skin(c.text)) << c.flag;
    }
    // The middle header: 购 and 沽 on their own colours.
    CZavSegment mid({0, 0, 80, 30}, true, {"购", "沽"}, 1, 1, m_locator);
    mid.SetTxqqFlag(3);
    EXPECT_EQ(mid.segviewarr()[0]->backgroundColor(), Skin(P::SCQQTHead_GouBackColor));
    EXPECT_EQ(mid.segviewarr()[1]->backgroundColor(), Skin(P::SCQQTHead_GuBackColor));
}

TEST_F(OptionSegmentTest, TotalSizeByDeviceClass) {
    const struct {
        platform::MainScreen screen;
        int32_t pad;
    } cases[] = {{{platform::InterfaceIdiom::kPhone, 320, 568}, 31},
                 {{platform::InterfaceIdiom::kPhone, 375, 667}, 38},
                 {{platform::InterfaceIdiom::kPad, 768, 1024}, 38},
                 {{platform::InterfaceIdiom::kPhone, 414, 736}, 44}};
    for (const auto& c : cases) {
        platform::SetMainScreen(c.screen);
        CheckView cell({0, 0, 60, 30}, "五日分时", 0, 0, 0, m_locator);
        EXPECT_EQ(cell.GetTotalSize(), int32_t(c.pad + TextWidth(cell))) << c.pad;
    }
}

TEST_F(OptionSegmentTest, BarLaysCellsOutByTextOrFixedWidth) {
    CZavSegment empty({0, 0, 300, 30}, true, {}, 0, 0, m_locator);
    empty.setContentSize({7, 7});
    empty.setFrame({0, 0, 300, 30});
    EXPECT_EQ(empty.GetSegNum(), 0);
    EXPECT_DOUBLE_EQ(empty.contentSize().width, 7);
    CZavSegment one({0, 0, 300, 30}, true, {"分时"}, 0, 0, m_locator);
    EXPECT_DOUBLE_EQ(one.segviewarr()[0]->frame().width(), 100);

    CZavSegment three({0, 0, 301, 30}, true, {"分时", "日线", "周线"}, 0, 0, m_locator);
    EXPECT_DOUBLE_EQ(three.segviewarr()[2]->frame().width(), 100);
    EXPECT_DOUBLE_EQ(three.segviewarr()[2]->frame().x(), 0);
    three.setFrame({0, 0, 301, 30});
    const int32_t w0 = three.segviewarr()[0]->GetTotalSize();
    EXPECT_DOUBLE_EQ(three.segviewarr()[1]->frame().x(), w0);

    CZavSegment fixed({0, 0, 300, 30}, true, {"a", "b", "c", "d"}, 0, 0, m_locator);
    fixed.SetSegWidth(60);
    fixed.setFrame({0, 0, 300, 30});
    for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(fixed.segviewarr()[i]->frame().x(), 60.0 * i);
    EXPECT_DOUBLE_EQ(fixed.contentSize().width, 240);
    EXPECT_EQ(fixed.GetTitle(3), "d");
    EXPECT_EQ(fixed.GetTitle(9), "");

    fixed.ResetTitle({"x", "y"}, 5);
    EXPECT_EQ(fixed.GetSegNum(), 2);
    EXPECT_EQ(fixed.ncurindex, 0);
    EXPECT_DOUBLE_EQ(fixed.segviewarr()[1]->frame().x(), 60);
    EXPECT_DOUBLE_EQ(fixed.contentSize().width, 120);
}

TEST_F(OptionSegmentTest, TapsByRole) {
    Owner owner;
    // Plain: the tapped cell is checked and reported with the bar's tag.
    CZavSegment plain({0, 0, 300, 30}, true, {"a", "b", "c"}, 0, 7, m_locator);
    plain.m_delegate = &owner;
    plain.clearAllCheckView();
    EXPECT_EQ(plain.ncurindex, -1);
    EXPECT_EQ(plain.segviewarr()[0]->getCheck(), 0);
    plain.OnClick(2, 0);
    EXPECT_EQ(plain.ncurindex, 2);
    EXPECT_EQ(plain.segviewarr()[2]->getCheck(), 1);
    ASSERT_EQ(owner.clicks.size(), 1u);
    EXPECT_EQ(owner.clicks[0], (std::pair<int32_t, int32_t>{7, 2}));

    // Header: reported, no look changes.
    CZavSegment header({0, 0, 300, 30}, true, {"a", "b"}, 0, 2, m_locator);
    header.m_delegate = &owner;
    header.SetTxqqFlag(2);
    header.OnClick(1, 0);
    EXPECT_EQ(owner.clicks.back(), (std::pair<int32_t, int32_t>{2, 1}));
    EXPECT_EQ(header.segviewarr()[0]->getCheck(), 1);
    EXPECT_EQ(header.segviewarr()[1]->getCheck(), 0);

    // Contract row: opens the contract and nothing else.
    CZavSegment row({0, 0, 300, 30}, true, {"a", "b"}, 0, 0, m_locator);
    row.m_delegate = &owner;
    row.SetSegInfo("9000101", "样本购", 1);
    row.SetTxqqFlag(8);
    const size_t clicks = owner.clicks.size();
    row.segviewarr()[1]->delegate->OnClick(1, 0);
    EXPECT_EQ(owner.clicks.size(), clicks);
    ASSERT_EQ(owner.opened.size(), 1u);
    EXPECT_EQ(owner.opened[0], "9000101/1/样本购");
    EXPECT_EQ(row.ncurindex, 0);
}

}  // namespace option_segment_test
