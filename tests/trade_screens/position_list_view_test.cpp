// The position list under the order screens: pages by trade function,
// columns from the display settings' column sets, the query of the shown
// page on the active account's trade session, its answer into rows, a
// page switch, failures and a row tap handing the record on.
#include "position_list_view.h"

#include "../shell_screens/screen_fixture.h"
#include "trade_account_registry.h"
#include "ui/label.h"
#include "ui/text.h"

namespace {

std::string PositionListAnswer(const std::vector<int>& fields,
                               const std::vector<std::vector<std::string>>& rows) {
    std::string out = "0|" + std::to_string(rows.size()) + "|\r\n";
    for (int f : fields) out += "F" + std::to_string(f) + "|f|0|";
    out += "\r\n";
    for (const auto& row : rows) {
        for (const auto& v : row) out += v + "|";
        out += "\r\n";
    }
    return out;
}

class PositionListRecorder : public trade::StockDisplayListViewDelegate {
public:
    void passCellData(const platform::Dictionary& record) override { records.push_back(record); }
    std::vector<platform::Dictionary> records;
};

class PositionListViewTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        auto info = trade::ZavDI50ClientInfo::Create();
        info->sessionid = 2000;
        info->inputsave.account = "1001";
        info->inputsave.hostType = 0;
        ASSERT_TRUE(m_registry.AddClient(*info));
        m_fake->m_tcOpen[2000] = true;
        host = std::make_shared<ui::ViewController>();
        ui::ViewController::SetRootViewController(m_driver, host);
    }
    std::shared_ptr<trade::StockDisplayListView> Make() {
        auto list =
            std::make_shared<trade::StockDisplayListView>(ui::Rect(0, 0, 355, 300), m_locator);
        list->setRegistry(&m_registry);
        list->setDelegate(&recorder);
        host->view()->addSubview(list);
        return list;
    }
    std::vector<FakeSessionMgr::Call> Queries() const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "Call5xHCheck") out.push_back(c);
        return out;
    }
    void AnswerLast(const platform::Dictionary& answer) {
        ASSERT_FALSE(m_fake->Pending().empty());
        ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(), answer));
        m_driver.RunTurn();
    }

    trade::TradeAccountRegistry m_registry;
    std::shared_ptr<ui::ViewController> host;
    PositionListRecorder recorder;
};

TEST_F(PositionListViewTest, AsksForPositionsAndTapsHandTheRowOn) {
    auto list = Make();
    list->setHostType(0);
    ASSERT_EQ(1u, Queries().size());
    EXPECT_EQ("1114", Queries()[0].name);
    EXPECT_EQ(2000, Queries()[0].sessionType);
    EXPECT_NE(std::string::npos, Queries()[0].body.find("1001")) << "the account's common fields";
    EXPECT_EQ("正在查询…", list->status());
    AnswerLast(
        {{"ERR_CODE", 0},
         {"KEY_DATA", PositionListAnswer({140, 141, 200, 201, 204, 125},
                                         {{"600001", "样本股份", "500", "300", "-12.50", "1"},
                                          {"000002", "样本科技", "100", "100", "8.00", "0"}})}});
    ASSERT_EQ(2u, list->rows().size());
    EXPECT_EQ("", list->status());
    m_driver.RunTurn();
    EXPECT_NE(nullptr, m_driver.FindByText("样本股份"));
    EXPECT_NE(nullptr, m_driver.FindByText("名称/代码"));
    list->tapRow(1);
    ASSERT_EQ(1u, recorder.records.size());
    EXPECT_EQ("000002", recorder.records[0]["140"].StringValue());
    EXPECT_EQ("0", recorder.records[0]["125"].StringValue());
}

// Names and figures wider than their column show whole, smaller, on the
// screen widths of the phone classes: never "样本股…".
TEST_F(PositionListViewTest, NamesAndFiguresShowWholeInTheirColumns) {
    for (double width : {300.0, 355.0, 394.0}) {
        SCOPED_TRACE(width);
        auto list = Make();
        list->setFrame(ui::Rect(0, 0, width, 300));
        list->setHostType(0);
        AnswerLast(
            {{"ERR_CODE", 0},
             {"KEY_DATA", PositionListAnswer({140, 141, 200, 201, 204, 230, 205, 949},
                                             {{"600001", "样本股份001", "123500", "123500",
                                               "-12345.50", "-12.35%", "2241725.00", "18.15"}})}});
        m_driver.RunTurn();
        for (const char* text : {"样本股份001", "123500", "-12345.50", "2241725.00"}) {
            auto* label = dynamic_cast<ui::Label*>(m_driver.FindByText(text));
            ASSERT_NE(label, nullptr) << text;
            EXPECT_LE(ui::MeasureText(label->text(), label->drawnFont()).width,
                      label->bounds().width() + 1e-6)
                << text;
        }
        list->removeFromSuperview();
    }
}

TEST_F(PositionListViewTest, PagesFollowTheFunctionsWithTheirColumnSets) {
    auto list = Make();
    list->setArrDisplaylistAgreementNum({"1114", "3246"});
    list->setArrStockDisplayListView(platform::Value(platform::Array{
        platform::Array{platform::Dictionary{{"141/140", "名称/代码"}},
                        platform::Dictionary{{"200/201", "持仓/可卖"}}},
        platform::Array{platform::Dictionary{{"141/140", "名称/代码"}},
                        platform::Dictionary{{"5539", "未还金额"}}, platform::Value("bad"),
                        platform::Dictionary{{"x/1", "坏"}}}}));
    list->setHostType(0);
    ASSERT_EQ(2u, list->pageCount());
    ASSERT_EQ(2u, list->columns().size());
    EXPECT_EQ((std::vector<int64_t>{200, 201}), list->columns()[1].fields);
    list->selectPage(1);
    ASSERT_EQ(2u, Queries().size());
    EXPECT_EQ("3246", Queries()[1].name);
    ASSERT_EQ(2u, list->columns().size()) << "columns that are not field ids are skipped";
    EXPECT_EQ("未还金额", list->columns()[1].title);
    // The first page's answer arriving late is dropped.
    ASSERT_TRUE(
        m_fake->Answer(m_fake->Pending().front(),
                       {{"ERR_CODE", 0}, {"KEY_DATA", PositionListAnswer({140}, {{"600001"}})}}));
    EXPECT_TRUE(list->rows().empty());
    AnswerLast(
        {{"ERR_CODE", 0}, {"KEY_DATA", PositionListAnswer({140, 5539}, {{"600001", "12.00"}})}});
    ASSERT_EQ(1u, list->rows().size());
    EXPECT_EQ("12.00", list->rows()[0]["5539"].StringValue());
}

TEST_F(PositionListViewTest, FailuresAndMissingAccountsShowAStatus) {
    auto list = Make();
    list->setHostType(1);
    EXPECT_TRUE(Queries().empty()) << "no credit account is logged in";
    EXPECT_EQ("请先登录交易账户", list->status());

    list->setHostType(0);
    AnswerLast({{"ERR_CODE", -1}, {"ERR_INFO", "通讯失败"}});
    EXPECT_EQ("查询失败：通讯失败", list->status());
    list->reload();
    AnswerLast({{"ERR_CODE", 0}, {"KEY_DATA", "-5|0|\r\n"}});
    EXPECT_EQ(0u, list->rows().size());
    EXPECT_EQ(0u, list->status().find("查询失败"));
    list->reload();
    AnswerLast({{"ERR_CODE", 0}, {"KEY_DATA", PositionListAnswer({140}, {})}});
    EXPECT_EQ("暂无数据", list->status());

    // A page without a function asks for nothing.
    auto empty = Make();
    empty->setArrDisplaylistAgreementNum({""});
    const size_t before = Queries().size();
    empty->setHostType(0);
    EXPECT_EQ(before, Queries().size());
    EXPECT_EQ("暂无数据", empty->status());
}

}  // namespace

namespace {

TEST_F(PositionListViewTest, TheHeaderSwitchTurnsThePage) {
    auto list = Make();
    list->setArrDisplaylistAgreementNum({"1114", "3246"});
    list->setHostType(0);
    m_driver.RunTurn();
    ASSERT_NE(nullptr, list->pageSwitch());
    list->pageSwitch()->setSelectedSegmentIndex(1);
    list->pageSwitch()->onValueChanged(*list->pageSwitch());
    m_driver.RunTurn();
    EXPECT_EQ(1u, list->currentPage());
    ASSERT_EQ(2u, Queries().size());
    EXPECT_EQ("3246", Queries()[1].name);
}

}  // namespace
