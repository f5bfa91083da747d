// The option board over the fake session manager: the request sequence
// from the months to the quotes, each step from the previous answer; the
// rows around the strikes with their texts and colours; error, background
// and cut answers; month and underlying changes; taps on contracts; the
// scroll views moving together; and the option screen's timer and
// registration.
#include "option_board.h"

#include <cstring>

#include "../shell_screens/screen_fixture.h"
#include "frame_theme.h"
#include "option_screen.h"
#include "option_underlying_price.h"
#include "option_record_bytes.h"
#include "text/text_encoding.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace option_board_test {

using platform::Data;
using quotes::ZavQqView;

using namespace option_bytes;

platform::Dictionary Answer(Data data, int err = 0) {
    return {{"ERR_CODE", err}, {"KEY_DATA", platform::Value(std::move(data))}};
}

Data Months(std::vector<int32_t> months) {
    Data d(202, 0);
    option_bytes::Put16(d, 0, uint32_t(months.size()));
    for (size_t i = 0; i < months.size(); ++i) option_bytes::Put32(d, 2 + 4 * i, uint32_t(months[i]));
    return d;
}

// Strikes 2.9, 3.0, 3.1 (codes 9xx1 calls, 9xx2 puts), the first row twice.
Data Contracts(int16_t count = 4) {
    Data d(2 + 52 * 4, 0);
    option_bytes::Put16(d, 0, uint32_t(uint16_t(count)));
    const float strikes[] = {2.9f, 2.9f, 3.0f, 3.1f};
    for (size_t i = 0; i < 4; ++i) {
        const size_t at = 2 + 52 * i;
        PutF(d, at, strikes[i]);
        option_bytes::Put16(d, at + 4, 1);
        option_bytes::Put16(d, at + 28, 1);
        const std::string call = "9000" + std::to_string(10 + i - (i > 0)) + "1";
        const std::string put = "9000" + std::to_string(10 + i - (i > 0)) + "2";
        std::memcpy(d.data() + at + 6, call.data(), call.size());
        std::memcpy(d.data() + at + 30, put.data(), put.size());
    }
    return d;
}

struct Entry {
    std::string code;
    float close, now;
};
Data Quotes(const std::vector<Entry>& entries) {
    Data d(26 + 100 * entries.size(), 0);
    option_bytes::Put32(d, 0, 0x804000BD);
    option_bytes::Put16(d, 24, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = 26 + 100 * i;
        option_bytes::Put16(d, at, 1);
        std::memcpy(d.data() + at + 2, entries[i].code.data(), entries[i].code.size());
        const std::string name = platform::Utf8ToGb18030("样本购" + entries[i].code).text;
        std::memcpy(d.data() + at + 24, name.data(), name.size());
        PutF(d, at + 68, entries[i].close);
        PutF(d, at + 68 + 12, entries[i].now);
        option_bytes::Put32(d, at + 68 + 16, 2000);
        PutF(d, at + 68 + 20, 50000);
        option_bytes::Put32(d, at + 68 + 24, 777);
        option_bytes::Put32(d, at + 68 + 28, 4);
    }
    return d;
}

class OptionBoardTest : public ScreenTest {
protected:
    std::shared_ptr<ZavQqView> Make(int32_t month, ZavQqView::PriceSource source = {}) {
        auto board = std::make_shared<ZavQqView>(ui::Rect{0, 0, 375, 600}, m_locator, "510901", 1,
                                                 month, std::move(source));
        board->vcdelegate = [this](const platform::Dictionary& m) { m_messages.push_back(m); };
        return board;
    }
    std::vector<FakeSessionMgr::Call> CallsOf(uint16_t job) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == std::to_string(job)) out.push_back(c);
        return out;
    }
    bool AnswerLast(uint16_t job, const platform::Dictionary& answer) {
        const auto calls = CallsOf(job);
        return !calls.empty() && m_fake->Answer(calls.back().jobNumber, answer);
    }
    int Messages(const std::string& type) const {
        int n = 0;
        for (const auto& m : m_messages) n += m["MSGTYPE"].StringValue() == type;
        return n;
    }
    // Months, contracts and quotes answered for a board that asks the
    // months first.
    std::shared_ptr<ZavQqView> Filled() {
        auto board = Make(-1);
        EXPECT_TRUE(AnswerLast(4661, Answer(Months({202603, 202604}))));
        EXPECT_TRUE(AnswerLast(4662, Answer(Contracts())));
        EXPECT_TRUE(AnswerLast(4651, Answer(Quotes({{"9000101", 0.1f, 0.12f},
                                                    {"9000102", 0.05f, 0.04f},
                                                    {"9000111", 0.08f, 0.08f}}))));
        return board;
    }
    // The half-row bar of a table's row, laid out through the table.
    quotes::CZavSegment* HalfRow(ui::TableView& table, int row) {
        table.layoutIfNeeded();
        ui::TableViewCell* cell = table.cellForRowAtIndexPath({0, row});
        if (!cell || cell->contentView().subviews().empty()) return nullptr;
        return dynamic_cast<quotes::CZavSegment*>(cell->contentView().subviews()[0].get());
    }
    ui::Color Skin(core::ColourProperty p) {
        return shell::TableColor(m_locator.GetColorInfo()->Get(p), ui::Color::Clear());
    }
    std::vector<platform::Dictionary> m_messages;
};

TEST_F(OptionBoardTest, EachStepFollowsTheAnswerBefore) {
    auto board = Make(-1);
    ASSERT_EQ(CallsOf(4661).size(), 1u);
    const auto month = CallsOf(4661)[0];
    const Data expected = quotes::OptionMonthRequest(1, "510901");
    EXPECT_EQ(month.body, std::string(expected.begin(), expected.end()));
    EXPECT_EQ(month.sessionType, 0);
    // Busy: a refresh sends nothing more.
    board->GetQqHy();
    EXPECT_EQ(m_fake->Calls().size(), 1u);

    ASSERT_TRUE(AnswerLast(4661, Answer(Months({202603, 202604}))));
    EXPECT_EQ(board->m_ndate, 202603);
    EXPECT_EQ(Messages("RefreshStop"), 1);
    ASSERT_EQ(Messages("Qqhy_month"), 1);
    const auto& list = m_messages.back();
    EXPECT_EQ(list["PARAM0"].Count(), 2u);
    EXPECT_EQ(list["PARAM0"][1].StringValue(), "202604");
    EXPECT_EQ(list["ZQSETCODE"].StringValue(), "1");
    ASSERT_EQ(CallsOf(4662).size(), 1u);
    const Data contract = quotes::OptionContractRequest(1, "510901", 202603);
    EXPECT_EQ(CallsOf(4662)[0].body, std::string(contract.begin(), contract.end()));

    // The repeated first row is kept once.
    ASSERT_TRUE(AnswerLast(4662, Answer(Contracts())));
    ASSERT_EQ(board->m_hyarr.size(), 3u);
    EXPECT_EQ(board->m_nhynum, 4);
    EXPECT_EQ(board->m_hyarr[1].xqj, "3.0000");
    ASSERT_EQ(CallsOf(4651).size(), 1u);
    const Data quote = quotes::OptionQuoteRequest(board->m_hyarr);
    EXPECT_EQ(CallsOf(4651)[0].body, std::string(quote.begin(), quote.end()));
    EXPECT_EQ(quote.size(), 24u + 48 * 3);

    ASSERT_TRUE(AnswerLast(4651, Answer(Quotes({{"9000101", 0.1f, 0.12f}}))));
    ASSERT_TRUE(board->m_hyarr[0].hq_left);
    EXPECT_EQ(board->m_hyarr[0].name_left, "样本购9000101");
    EXPECT_FALSE(board->m_hyarr[0].hq_right);
    EXPECT_EQ(board->m_curtime.size(), 8u);
    // Later refreshes ask only the quotes.
    board->GetQqHy();
    EXPECT_EQ(CallsOf(4651).size(), 2u);
    EXPECT_EQ(CallsOf(4662).size(), 1u);
    EXPECT_EQ(CallsOf(4661).size(), 1u);
}

TEST_F(OptionBoardTest, MonthZeroAndEmptyAnswersRest) {
    auto idle = Make(0);
    idle->GetQqHy();
    EXPECT_TRUE(m_fake->Calls().empty());
    EXPECT_FALSE(idle->m_brefflag);

    // No months: the board rests.
    auto none = Make(-1);
    ASSERT_TRUE(AnswerLast(4661, Answer(Months({}))));
    EXPECT_EQ(none->m_ndate, 0);
    none->GetQqHy();
    EXPECT_EQ(m_fake->Calls().size(), 1u);

    // No contracts: asked no more; a negative count asks again.
    for (int16_t count : {int16_t(0), int16_t(-1)}) {
        SCOPED_TRACE(count);
        auto board = Make(202603);
        const size_t before = CallsOf(4662).size();
        ASSERT_TRUE(AnswerLast(4662, Answer(Contracts(count))));
        EXPECT_TRUE(board->m_hyarr.empty());
        EXPECT_EQ(board->m_nhynum, count);
        board->GetQqHy();
        EXPECT_EQ(CallsOf(4662).size(), before + (count < 0 ? 1u : 0u));
        EXPECT_TRUE(CallsOf(4651).empty());
    }
}

TEST_F(OptionBoardTest, ErrorBackgroundAndShortAnswersChangeNothing) {
    auto board = Filled();
    const auto shown = board->m_hyarr[0].hq_left;
    const std::string time = board->m_curtime;
    Data cut = Quotes({{"9000101", 0.1f, 0.2f}});
    cut.resize(25);
    const platform::Dictionary bad[] = {Answer(Quotes({{"9000101", 0.1f, 0.2f}}), 3), Answer({}),
                                        platform::Dictionary{}, Answer(cut)};
    for (const auto& answer : bad) {
        board->GetQqHy();
        ASSERT_TRUE(AnswerLast(4651, answer));
        EXPECT_EQ(board->m_hyarr[0].hq_left, shown);
        EXPECT_FALSE(board->m_brefflag);
    }
    board->GetQqHy();
    m_core.isbackground = true;
    ASSERT_TRUE(AnswerLast(4651, Answer(Quotes({{"9000101", 0.1f, 0.2f}}))));
    EXPECT_EQ(board->m_hyarr[0].hq_left, shown);
    // Nothing is sent in the background.
    const size_t sent = CallsOf(4651).size();
    board->GetQqHy();
    EXPECT_EQ(CallsOf(4651).size(), sent);
    EXPECT_FALSE(board->m_brefflag);
    EXPECT_EQ(board->m_curtime, time);
}

TEST_F(OptionBoardTest, QuotesMatchTheCallFirstAndDropStrangers) {
    auto board = Make(202603);
    Data same = Contracts(1);
    std::memcpy(same.data() + 2 + 30, "9000101", 7);  // the put's code is the call's
    ASSERT_TRUE(AnswerLast(4662, Answer(same)));
    ASSERT_TRUE(AnswerLast(4651, Answer(Quotes({{"9000101", 0.1f, 0.12f}, {"7777777", 1, 1}}))));
    ASSERT_EQ(board->m_hyarr.size(), 1u);
    EXPECT_TRUE(board->m_hyarr[0].hq_left);
    EXPECT_FALSE(board->m_hyarr[0].hq_right);
}

TEST_F(OptionBoardTest, MonthAndUnderlyingChangesStartAgain) {
    auto board = Filled();
    board->ResetMonth(202603);
    EXPECT_EQ(CallsOf(4662).size(), 1u);
    // Another month while a quotes request is under way: sent at once.
    board->GetQqHy();
    ASSERT_TRUE(board->m_brefflag);
    board->ResetMonth(202604);
    EXPECT_TRUE(board->m_hyarr.empty());
    ASSERT_EQ(CallsOf(4662).size(), 2u);
    EXPECT_EQ(CallsOf(4662)[1].body.substr(26, 4), std::string("\x6C\x17\x03\x00", 4));
    // The older quotes answer adds nothing to the new month.
    ASSERT_TRUE(
        m_fake->Answer(CallsOf(4651).back().jobNumber, Answer(Quotes({{"9000101", 0.1f, 0.2f}}))));
    EXPECT_TRUE(board->m_hyarr.empty());
    ASSERT_TRUE(AnswerLast(4662, Answer(Contracts())));
    EXPECT_EQ(board->m_hyarr.size(), 3u);

    board->SetQqInfo("159901", 0, -1);
    ASSERT_EQ(CallsOf(4661).size(), 2u);
    const Data months = quotes::OptionMonthRequest(0, "159901");
    EXPECT_EQ(CallsOf(4661)[1].body, std::string(months.begin(), months.end()));
}

TEST_F(OptionBoardTest, UnderlyingPriceComesFirstWhenASourceIsSet) {
    std::vector<std::string> asked;
    auto board =
        Make(202603, [&](const std::string& request, ZavQqView&) { asked.push_back(request); });
    ASSERT_TRUE(AnswerLast(4662, Answer(Contracts())));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], R"({"StkInfo":[[1,"510901"]],"ColID":[6,2]})");
    EXPECT_TRUE(CallsOf(4651).empty());
    // An unusable answer keeps the price and sends nothing.
    platform::Dictionary shortAnswer{{"retstr", "%7B%22StkInfo%22%3A%5B%5B1%2C2%2C3%2C4%5D%5D%7D"}};
    EXPECT_FALSE(board->OnHQMmpRecive2(&shortAnswer));
    EXPECT_TRUE(CallsOf(4651).empty());
    EXPECT_FALSE(board->OnHQMmpRecive2(nullptr));
    // Element 3, or element 4 when 3 is 0.
    board->m_brefbdzqflag = false;
    platform::Dictionary priced{{"retstr", R"({"StkInfo":[[1,"510901","x",0,3.125]]})"}};
    EXPECT_TRUE(board->OnHQMmpRecive2(&priced));
    EXPECT_FLOAT_EQ(board->m_fbdzqprice, 3.125f);
    EXPECT_EQ(CallsOf(4651).size(), 1u);
}

// The underlying's quote with the price mask: previous close and last.
Data UnderlyingQuote(const std::string& code, float close, float now) {
    Data d(26 + 76, 0);
    option_bytes::Put32(d, 0, 0x11);
    option_bytes::Put16(d, 24, 1);
    option_bytes::Put16(d, 26, 1);
    std::memcpy(d.data() + 28, code.data(), code.size());
    PutText(d, 26 + 24, "样本指数ETF%");
    PutF(d, 26 + 68, close);
    PutF(d, 26 + 72, now);
    return d;
}

TEST_F(OptionBoardTest, ScreenBoardTakesTheUnderlyingsPriceBeforeEachQuotesRequest) {
    auto screen =
        std::make_shared<quotes::ZavQQTViewController>(m_locator, "样本期权", "510901", 1, 202603);
    auto nav = std::make_shared<ui::NavigationController>(screen);
    ui::ViewController::SetRootViewController(m_driver, nav);
    m_driver.RunTurn();
    ZavQqView& board = *screen->board();
    ASSERT_TRUE(AnswerLast(4662, Answer(Contracts())));
    // The price is asked first, as a quote of the underlying alone.
    ASSERT_EQ(CallsOf(4651).size(), 1u);
    Data asked(48, 0);
    option_bytes::Put16(asked, 0, 4651);
    option_bytes::Put32(asked, 2, 0x11);
    option_bytes::Put16(asked, 22, 1);
    option_bytes::Put16(asked, 24, 1);
    std::memcpy(asked.data() + 26, "510901", 6);
    EXPECT_EQ(CallsOf(4651)[0].body, std::string(asked.begin(), asked.end()));
    EXPECT_EQ(CallsOf(4651)[0].sessionType, 0);

    // Its answer sets the price and sends the contracts' quotes.
    ASSERT_TRUE(AnswerLast(4651, Answer(UnderlyingQuote("510901", 3.0f, 3.1f))));
    EXPECT_FLOAT_EQ(board.m_fbdzqprice, 3.1f);
    ASSERT_EQ(CallsOf(4651).size(), 2u);
    const Data quotes = quotes::OptionQuoteRequest(board.m_hyarr);
    EXPECT_EQ(CallsOf(4651)[1].body, std::string(quotes.begin(), quotes.end()));
    ASSERT_TRUE(AnswerLast(4651, Answer(Quotes({{"9000101", 0.1f, 0.12f},
                                                {"9000102", 0.05f, 0.04f},
                                                {"9000111", 0.08f, 0.08f}}))));
    // The columns that need the underlying's price show it: at strike 2.9
    // the call is 6.90% in the money, its premium -2.58%, its leverage
    // 3.1 / 0.12; the put is 6.90% out of it at a premium of 7.74%.
    auto* call = HalfRow(*board.lefttable(), 0);
    auto* put = HalfRow(*board.righttable(), 0);
    ASSERT_TRUE(call && put);
    EXPECT_EQ(call->GetTitle(2), "6.90%");
    EXPECT_EQ(call->GetTitle(1), "-2.58%");
    EXPECT_EQ(call->GetTitle(0), "25.83%");
    EXPECT_EQ(put->GetTitle(6), "-6.90%");
    EXPECT_EQ(put->GetTitle(7), "7.74%");

    // Each refresh asks the price again; without a trade today the previous
    // close stands for it.
    board.GetQqHy();
    ASSERT_EQ(CallsOf(4651).size(), 3u);
    ASSERT_TRUE(AnswerLast(4651, Answer(UnderlyingQuote("510901", 3.05f, 0))));
    EXPECT_FLOAT_EQ(board.m_fbdzqprice, 3.05f);
    ASSERT_EQ(CallsOf(4651).size(), 4u);
    ASSERT_TRUE(AnswerLast(4651, Answer(Quotes({{"9000101", 0.1f, 0.12f}}))));

    // An answer without the price keeps the last one, and the quotes still
    // go out in the same refresh.
    const platform::Dictionary priceless[] = {Answer(UnderlyingQuote("510901", 3.0f, 3.2f), 3),
                                              Answer(UnderlyingQuote("159901", 1, 1)),
                                              Answer(Data(10, 0)), platform::Dictionary{}};
    for (const auto& answer : priceless) {
        board.GetQqHy();
        const size_t sent = CallsOf(4651).size();
        ASSERT_TRUE(AnswerLast(4651, answer));
        EXPECT_FLOAT_EQ(board.m_fbdzqprice, 3.05f);
        ASSERT_EQ(CallsOf(4651).size(), sent + 1);
        EXPECT_EQ(CallsOf(4651).back().body, std::string(quotes.begin(), quotes.end()));
        ASSERT_TRUE(AnswerLast(4651, Answer(Quotes({{"9000101", 0.1f, 0.12f}}))));
    }

    // A price that arrives after the screen has gone reaches nobody.
    board.GetQqHy();
    const uint32_t late = CallsOf(4651).back().jobNumber;
    ui::ViewController::SetRootViewController(m_driver, std::make_shared<ui::ViewController>());
    nav.reset();
    screen.reset();
    m_driver.RunTurn();
    const size_t sent = m_fake->Calls().size();
    m_fake->Answer(late, Answer(UnderlyingQuote("510901", 3.0f, 3.3f)));
    EXPECT_EQ(m_fake->Calls().size(), sent);
}

TEST_F(OptionBoardTest, RowsShowTextsAndColoursAroundTheStrikes) {
    auto board = Filled();
    ASSERT_EQ(board->midtable()->numberOfRowsInSection(0), 3);
    board->midtable()->layoutIfNeeded();
    auto* strike = board->midtable()->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(strike, nullptr);
    auto* label = dynamic_cast<ui::Label*>(strike->contentView().subviews()[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "3.0000");

    // Row 0: the call rose, the put fell; row 1: the call is flat, the put
    // has no quote yet.
    auto* call = HalfRow(*board->lefttable(), 0);
    auto* put = HalfRow(*board->righttable(), 0);
    ASSERT_TRUE(call && put);
    EXPECT_EQ(call->txqqFlag(), 5);
    EXPECT_EQ(put->txqqFlag(), 6);
    // Only the columns next to the strikes are drawn.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(call->segviewarr()[i]->isHidden(), i < 7) << i;
        EXPECT_EQ(put->segviewarr()[i]->isHidden(), i > 1) << i;
    }
    EXPECT_EQ(call->GetTitle(8), "0.1200");
    EXPECT_EQ(call->GetTitle(7), "+0.0200");
    EXPECT_EQ(put->GetTitle(0), "0.0400");
    EXPECT_EQ(put->GetTitle(1), "-0.0100");
    using P = core::ColourProperty;
    EXPECT_EQ(call->backgroundColor(), Skin(P::SCQQT_OddRowBackColor));
    EXPECT_EQ(call->segviewarr()[8]->checkLabel()->textColor(), Skin(P::Default_Up));
    EXPECT_EQ(call->segviewarr()[3]->checkLabel()->textColor(), Skin(P::SCQQT_OtherTxtColor));
    EXPECT_EQ(put->segviewarr()[0]->checkLabel()->textColor(), Skin(P::Default_Down));
    auto* flat = HalfRow(*board->lefttable(), 1);
    auto* empty = HalfRow(*board->righttable(), 1);
    ASSERT_TRUE(flat && empty);
    EXPECT_EQ(flat->txqqFlag(), 7);
    EXPECT_EQ(flat->backgroundColor(), Skin(P::SCQQT_EvenRowBackColor));
    EXPECT_EQ(flat->segviewarr()[8]->checkLabel()->textColor(), Skin(P::Default_Level));
    EXPECT_EQ(empty->GetSegNum(), 0);
    EXPECT_EQ(empty->txqqFlag(), 7);

    // Tapping a contract opens its stock page; an empty half-row opens
    // nothing.
    call->segviewarr()[4]->delegate->OnClick(4, 0);
    ASSERT_EQ(Messages("GGVIEW"), 1);
    const platform::Value& security = m_messages.back()["PARAM0"][0];
    EXPECT_EQ(security["ZQCODE"].StringValue(), "9000101");
    EXPECT_EQ(security["ZQSETCODE"].IntValue(), 1);
    EXPECT_EQ(security["TARGET"].IntValue(), 1);
    empty->OnClick(0, 0);
    EXPECT_EQ(Messages("GGVIEW"), 1);
}

TEST_F(OptionBoardTest, LayoutAndScrollViewsMoveTogether) {
    auto board = Filled();
    const double c = board->columnWidth(), s = board->sideWidth();
    EXPECT_DOUBLE_EQ(c, 75);
    EXPECT_DOUBLE_EQ(s, 150);
    // Each side shows 涨跌 and 现价 next to the strikes.
    EXPECT_DOUBLE_EQ(board->leftheaderview()->contentOffset().x, 9 * c - s);
    EXPECT_DOUBLE_EQ(board->rightheaderview()->contentOffset().x, 0);
    // Offsets set in code move nothing else.
    board->leftview()->setContentOffset({0, 0});
    EXPECT_DOUBLE_EQ(board->leftheaderview()->contentOffset().x, 9 * c - s);

    ui::ViewController::SetRootViewController(m_driver, std::make_shared<ui::ViewController>());
    auto root = std::make_shared<ui::ViewController>();
    ui::ViewController::SetRootViewController(m_driver, root);
    m_driver.RunTurn();
    root->view()->addSubview(board);
    board->leftview()->setContentOffset({9 * c - s, 0});
    m_driver.RunTurn();
    const ui::Point from = ui::TestDriver::CenterOf(*board->leftheaderview());
    m_driver.Drag(from, {from.x + 60, from.y}, 6);
    m_driver.RunTurn();
    const double moved = 9 * c - s - board->leftheaderview()->contentOffset().x;
    ASSERT_GT(moved, 1);
    EXPECT_NEAR(board->leftview()->contentOffset().x, board->leftheaderview()->contentOffset().x,
                0.01);
    EXPECT_NEAR(board->rightheaderview()->contentOffset().x, moved, 0.01);
    EXPECT_NEAR(board->rightview()->contentOffset().x, moved, 0.01);

    // A taller frame lengthens the bodies and tables alike.
    board->setFrame({0, 0, 375, 700});
    const double h0 = board->leftheaderview()->frame().height();
    EXPECT_DOUBLE_EQ(board->leftview()->frame().height(), 700 - h0);
    EXPECT_DOUBLE_EQ(board->midview()->frame().height(), 700 - h0);
    EXPECT_DOUBLE_EQ(board->righttable()->frame().height(), 700 - h0);
}

TEST_F(OptionBoardTest, ScrollHeightLeavesRoomBelowTheRowsWithoutTrading) {
    const double rowh = m_locator.GetPosInfo()->GGQQ_HQ_LIST_H();
    for (bool trading : {false, true}) {
        auto board = Make(202603);
        board->SetQqJyFlag(trading);
        ASSERT_TRUE(AnswerLast(4662, Answer(Contracts())));
        const double expected = (trading ? 3 : 4.5) * rowh;
        EXPECT_DOUBLE_EQ(board->lefttable()->frame().height(), expected) << trading;
    }
}

TEST_F(OptionBoardTest, ScreenRunsItsTimerAndRegistersWhileShown) {
    m_locator.GetCustomSetting()->nHQReflushTime = 3;
    auto screen =
        std::make_shared<quotes::ZavQQTViewController>(m_locator, "样本期权", "510901", 1, 202603);
    auto nav = std::make_shared<ui::NavigationController>(screen);
    ui::ViewController::SetRootViewController(m_driver, nav);
    m_driver.RunTurn();
    ASSERT_NE(screen->board(), nullptr);
    // Asked twice: by the board's creation and by the first appearance.
    EXPECT_EQ(CallsOf(4662).size(), 2u);
    EXPECT_TRUE(screen->timerRunning());
    EXPECT_TRUE(m_locator.CenterobjectForKey("ZavQqView_0").IsObject());
    ASSERT_TRUE(AnswerLast(4662, Answer(Contracts())));
    const size_t quotes = CallsOf(4651).size();
    screen->board()->m_brefflag = false;
    m_driver.AdvanceClock(3000);
    m_driver.RunTurn();
    EXPECT_EQ(CallsOf(4651).size(), quotes + 1);
    // Contract taps end at the screen.
    ui::TableView& table = *screen->board()->lefttable();
    table.layoutIfNeeded();
    EXPECT_EQ(m_messages.size(), 0u);

    auto other = std::make_shared<ui::ViewController>();
    nav->pushViewController(other, false);
    m_driver.RunTurn();
    EXPECT_FALSE(screen->timerRunning());
    EXPECT_FALSE(m_locator.CenterobjectForKey("ZavQqView_0").IsObject());
    nav->popViewControllerAnimated(false);
    m_driver.RunTurn();
    EXPECT_TRUE(screen->timerRunning());
    EXPECT_TRUE(m_locator.CenterobjectForKey("ZavQqView_0").IsObject());
}

// The screen as the table of screens makes it: from the page router's
// settings by name, and from a message handed on as it came.
TEST_F(OptionBoardTest, TableOfScreensTakesTheUnderlyingByNameOrFromTheMessage) {
    shell::ScreenRegistry screens;
    quotes::RegisterOptionScreens(screens, m_locator);
    shell::ScreenRequest named;
    named.key = quotes::kOptionBoardKey;
    named.params = {{"title", "样本期权"}, {"code", "510901"}, {"market", 1}, {"date", 202603}};
    shell::ScreenRequest message;
    message.key = quotes::kOptionBoardRoute;
    message.params = {
        {"PARAM0", "样本期权"}, {"PARAM1", "510901"}, {"PARAM2", "1"}, {"PARAM3", -1}};
    const struct {
        const shell::ScreenRequest& request;
        int32_t date;
    } cases[] = {{named, 202603}, {message, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.key);
        auto screen =
            std::dynamic_pointer_cast<quotes::ZavQQTViewController>(screens.Make(c.request));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), "样本期权");
        screen->view();
        ASSERT_NE(screen->board(), nullptr);
        EXPECT_EQ(screen->board()->m_zqdm, "510901");
        EXPECT_EQ(screen->board()->m_nsetcode, 1);
        EXPECT_EQ(screen->board()->m_ndate, c.date);
    }
}

TEST_F(OptionBoardTest, HeadersStandUnderTheBarWithTheCallAndPutHalvesSetApart) {
    using P = core::ColourProperty;
    for (int skin : {0, 1}) {
        SCOPED_TRACE(skin);
        SetSkin(skin);
        auto screen = std::make_shared<quotes::ZavQQTViewController>(m_locator, "样本期权",
                                                                     "510901", 1, 202603);
        auto nav = std::make_shared<ui::NavigationController>(screen);
        ui::ViewController::SetRootViewController(m_driver, nav);
        m_driver.RunTurn();
        ZavQqView& board = *screen->board();
        // The three header strips start right under the navigation bar and
        // the board ends with the screen.
        const double top = ui::NavigationBar::kStatusBarHeight + ui::NavigationBar::kBarHeight;
        const double h0 = board.leftheaderview()->frame().height();
        ASSERT_GT(h0, 0);
        for (const ui::View* strip : {static_cast<const ui::View*>(board.leftheaderview()),
                                      static_cast<const ui::View*>(board.midseg()),
                                      static_cast<const ui::View*>(board.rightheaderview())}) {
            const ui::Rect at = strip->convertRectToView(strip->bounds(), nullptr);
            EXPECT_DOUBLE_EQ(at.y(), top) << strip->className();
            EXPECT_DOUBLE_EQ(at.height(), h0);
        }
        const ui::Rect whole = board.convertRectToView(board.bounds(), nullptr);
        EXPECT_DOUBLE_EQ(whole.y() + whole.height(), 667);

        // 购 and 沽 each fill half the strike column, centred in it, on
        // colours of their own that set them apart from each other and from
        // the side headers.
        const auto& halves = board.midseg()->segviewarr();
        ASSERT_EQ(halves.size(), 2u);
        const double half = double(int32_t(board.columnWidth() / 2));
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(halves[i]->frame(), (ui::Rect{half * double(i), 0, half, h0}));
            EXPECT_EQ(halves[i]->checkLabel()->frame(), (ui::Rect{0, 0, half, h0}));
            EXPECT_EQ(halves[i]->checkLabel()->textAlignment(), ui::TextAlignment::kCenter);
        }
        EXPECT_EQ(halves[0]->GetTitle(), "购");
        EXPECT_EQ(halves[1]->GetTitle(), "沽");
        const ui::Color gou = halves[0]->backgroundColor(), gu = halves[1]->backgroundColor();
        EXPECT_EQ(gou, Skin(P::SCQQTHead_GouBackColor));
        EXPECT_EQ(gu, Skin(P::SCQQTHead_GuBackColor));
        const ui::Color calls = Skin(P::SCQQTHead_UpBackColor),
                        puts = Skin(P::SCQQTHead_DownBackColor), body = Skin(P::SCQQT_BackColor);
        EXPECT_NE(gou, gu);
        for (ui::Color c : {calls, puts, body}) {
            EXPECT_NE(gou, c);
            EXPECT_NE(gu, c);
        }
        EXPECT_NE(calls, body);
        EXPECT_NE(puts, body);
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
}

TEST_F(OptionBoardTest, LockIndexComesFromTheLevel2Component) {
    struct Component : platform::Object, quotes::OptionLockIndexSource {
        int64_t GetLockIndex() override { return 3; }
    };
    m_locator.CenterSetObject(platform::Value(std::make_shared<Component>()), "ZavL2HqProtocol");
    auto screen =
        std::make_shared<quotes::ZavQQTViewController>(m_locator, "样本期权", "510901", 1, -1);
    auto nav = std::make_shared<ui::NavigationController>(screen);
    ui::ViewController::SetRootViewController(m_driver, nav);
    m_driver.RunTurn();
    EXPECT_EQ(screen->lockIndex(), 3);
    EXPECT_EQ(screen->board()->m_nlockindex, 3);
    EXPECT_TRUE(m_locator.CenterobjectForKey("ZavQqView_3").IsObject());
    auto* title = dynamic_cast<ui::Label*>(screen->navigationItem().titleView.get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "样本期权");
}

}  // namespace option_board_test
