// The stock search's controller over the fake session manager: requests
// byte for byte, answers moved to the main thread, hostile answers, the
// keys with their special and hidden codes, the history file, the level-2
// lookup that is never registered, and the trade mode's choices.
#include "stock_search_controller.h"

#include <filesystem>
#include <thread>

#include "../shell_screens/screen_fixture.h"
#include "custom_setting.h"
#include "log/system_log.h"
#include "plist/property_list.h"
#include "runloop/run_loop.h"
#include "search_records.h"
#include "search_routes.h"
#include "text/text_encoding.h"
#include "trade_data.h"

namespace {

using quotes::StockSearchController;

// One answer entry: setcode, code, name, the unused text and 4 bytes.
std::string IndexEntry(uint8_t setcode, const std::string& code, const std::string& nameUtf8) {
    std::string e(1, char(setcode));
    e += code + '\0' + platform::Utf8ToGb18030(nameUtf8).text + '\0' + "X" + '\0';
    e += std::string(4, '\0');
    return e;
}

platform::Data Area(uint8_t count, const std::string& entries, std::optional<size_t> length = {}) {
    const size_t n = length ? *length : entries.size();
    platform::Data d{count, 0, uint8_t(n), uint8_t(n >> 8)};
    d.insert(d.end(), entries.begin(), entries.end());
    return d;
}

platform::Dictionary StockSearchAnswer(platform::Data data, int err = 0) {
    return platform::Dictionary{{"ERR_CODE", err}, {"KEY_DATA", platform::Value(std::move(data))}};
}

std::vector<std::string> Codes(const std::vector<platform::Dictionary>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e["ZQCODE"].StringValue());
    return out;
}

class StockSearchTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_core.InitEGetData(&m_locator);
        m_search = StockSearchController::Create(m_locator);
        m_search->vcdelegate = [this](const platform::Dictionary& m) { m_messages.push_back(m); };
        m_search->onReload = [this](bool) { ++m_reloads; };
        m_search->LoadHistory();
    }
    std::vector<FakeSessionMgr::Call> Searches() const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRaw") out.push_back(c);
        return out;
    }
    // Answers the latest request and lets the main loop run.
    void Deliver(const platform::Dictionary& answer) {
        ASSERT_FALSE(m_fake->Pending().empty());
        ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(), answer));
        m_driver.RunTurn();
    }
    std::string HistoryPath() const { return quotes::SearchHistory::DefaultPath(); }
    std::vector<std::string> FileCodes() const {
        auto list = platform::ReadPropertyListFile(HistoryPath());
        std::vector<std::string> out;
        if (list)
            for (const auto& e : list->Elements()) out.push_back(e["ZQCODE"].StringValue());
        return out;
    }

    std::shared_ptr<StockSearchController> m_search;
    std::vector<platform::Dictionary> m_messages;
    int m_reloads = 0;
};

TEST_F(StockSearchTest, KeysSendRequestsByteForByte) {
    m_search->ShowKeyValue("6", 0);
    m_search->ShowKeyValue("0", 0);
    m_search->DidSelectKey(13);  // a menu key replaces what was typed
    m_search->ShowKeyValue("600", 0);
    const auto calls = Searches();
    ASSERT_EQ(calls.size(), 4u);
    const char* texts[] = {"6", "60", "GEM", "600"};
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(calls[i].name, "10003");
        EXPECT_EQ(calls[i].sessionType, 0);
        EXPECT_EQ(calls[i].cacheOptions, "");  // the entry name
        std::string expected(107, '\0');
        expected.replace(0, strlen(texts[i]), texts[i]);
        expected[55] = 12;
        expected[56] = char(0x7E);
        EXPECT_EQ(calls[i].body, expected);
    }
    EXPECT_EQ(m_search->text(), "600");
}

TEST_F(StockSearchTest, RequestTextCountAndFlags) {
    // 60 ASCII characters: the first 50 bytes and a zero byte.
    const std::string sixty(60, 'A');
    const platform::Data cut = quotes::SymbolSearchRequest(sixty, 12, 0x7E);
    EXPECT_EQ(std::string(cut.begin(), cut.begin() + 51), std::string(50, 'A') + '\0');
    // A Chinese text goes out in GB18030.
    const platform::Data han = quotes::SymbolSearchRequest("样本", 12, 0x7E);
    EXPECT_EQ(std::string(han.begin(), han.begin() + 5), "\xD1\xF9\xB1\xBE" + std::string(1, '\0'));

    const struct {
        int32_t ggqs;
        uint64_t style;
        uint8_t flags;
    } flagCases[] = {{1, 1, 0x0A}, {1, 0, 0x0A}, {0, 1, 0x4E}, {0, 0, 0x7E}, {2, 3, 0x7E}};
    for (const auto& c : flagCases)
        EXPECT_EQ(quotes::SearchMarketFlags(c.ggqs, c.style), c.flags) << c.ggqs << "/" << c.style;

    const struct {
        platform::MainScreen screen;
        uint8_t count;
    } countCases[] = {{{platform::InterfaceIdiom::kPhone, 414, 736}, 16},
                      {{platform::InterfaceIdiom::kPhone, 375, 667}, 12},
                      {{platform::InterfaceIdiom::kPad, 736, 1024}, 12},
                      {{platform::InterfaceIdiom::kPad, 414, 736}, 12}};
    for (const auto& c : countCases) {
        platform::SetMainScreen(c.screen);
        EXPECT_EQ(quotes::SearchResultCount(), c.count) << c.screen.width << "x" << c.screen.height;
    }
}

TEST_F(StockSearchTest, AnswersAreMovedToTheMainThreadBeforeTheyTouchTheList) {
    m_search->ShowKeyValue("6", 0);
    const uint32_t job = m_fake->Pending().back();
    const platform::Dictionary answer = StockSearchAnswer(
        Area(2, IndexEntry(1, "600001", "样本股份001") + IndexEntry(0, "000001", "样本股份121")));
    std::thread bridge([&] { m_fake->Answer(job, answer); });
    bridge.join();
    EXPECT_TRUE(m_search->results().empty());
    m_driver.RunTurn();
    ASSERT_EQ(Codes(m_search->results()), (std::vector<std::string>{"600001", "000001"}));
    const platform::Dictionary& first = m_search->results()[0];
    EXPECT_EQ(first["ZQNAME"].StringValue(), "样本股份001");
    EXPECT_EQ(first["ZQTYPE"].StringValue(), "沪市A股");
    EXPECT_EQ(first["ZQSETCODE"].IntegerValue(), 1);
    EXPECT_EQ(first["TARGET"].IntegerValue(), 0);
    EXPECT_FALSE(m_search->showsHistory());
    EXPECT_EQ(m_search->RowCount(), 2u);
}

TEST_F(StockSearchTest, BackgroundSendsNothingAndDropsAnswers) {
    m_search->ShowKeyValue("6", 0);
    m_core.getdataDelegate()->setM_bbackground(true);
    m_search->ShowKeyValue("0", 0);
    EXPECT_EQ(Searches().size(), 1u);
    Deliver(StockSearchAnswer(Area(1, IndexEntry(1, "600001", "样本股份001"))));
    EXPECT_TRUE(m_search->results().empty());
}

TEST_F(StockSearchTest, HostileAnswersReadNothingPastTheirEnd) {
    const std::string a = IndexEntry(1, "600001", "样本股份001"),
                      b = IndexEntry(0, "000002", "样本股份122");
    const struct {
        const char* what;
        platform::Dictionary answer;
        std::vector<std::string> codes;
    } cases[] = {
        {"count past the entries", StockSearchAnswer(Area(9, a + b)), {"600001", "000002"}},
        {"length past the bytes", StockSearchAnswer(Area(2, a + b, 4000)), {"600001", "000002"}},
        {"short second entry dropped", StockSearchAnswer(Area(2, a + b.substr(0, 9))), {"600001"}},
        {"length cuts the second entry",
         StockSearchAnswer(Area(2, a + b, a.size() + 5)),
         {"600001"}},
        {"entry without its four bytes", StockSearchAnswer(Area(1, a.substr(0, a.size() - 2))), {}},
        {"empty code ends the list", StockSearchAnswer(Area(2, IndexEntry(1, "", "x") + a)), {}},
        {"header only", StockSearchAnswer(platform::Data{3, 0}), {}},
        {"no data", platform::Dictionary{{"ERR_CODE", 0}}, {}},
        {"zero length", StockSearchAnswer(Area(2, a + b, 0)), {}},
        {"error code", StockSearchAnswer(Area(1, a), 1), {}},
        {"data of another type", platform::Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", "text"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_search->OnReceiveResult(c.answer);
        EXPECT_EQ(Codes(m_search->results()), c.codes);
    }
}

TEST_F(StockSearchTest, MarketNamesAndHongKongSetcode) {
    const struct {
        int setcode;
        const char* code;
        const char* name;
    } cases[] = {{0, "159001", "深市基金"}, {0, "399001", "深市指数"}, {0, "131800", "深市回购"},
                 {0, "000001", "深市A股"},  {1, "51", "沪市基金"},     {1, "880001", "板块指数"},
                 {1, "204001", "沪市回购"}, {1, "600001", "沪市A股"},  {1, "999999", "沪市指数"},
                 {1, "000300", "沪市指数"}, {30, "CUL9", "商品指数"},  {30, "CU01", "上海商品"},
                 {31, "00001", "香港主板"}, {71, "00001", "港股通"},   {99, "1", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(quotes::MarketName(c.setcode, c.code), c.name) << c.setcode << " " << c.code;
    // The fund rule of answers, and setcode 71 read as 31 with the flag.
    auto list = quotes::ParseSymbolSearchAnswer(
        Area(3, IndexEntry(1, "510050", "a") + IndexEntry(1, "51", "b") +
                    IndexEntry(71, "00700", "c")),
        true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["ZQTYPE"].StringValue(), "上海基金");
    EXPECT_EQ(list[1]["ZQTYPE"].StringValue(), "沪市基金");
    EXPECT_EQ(list[2]["ZQSETCODE"].IntegerValue(), 31);
    EXPECT_EQ(list[2]["ZQTYPE"].StringValue(), "香港主板");
    EXPECT_EQ(list[2]["TARGET"].IntegerValue(), 1);
}

TEST_F(StockSearchTest, HiddenCodeOpensTheToolOnceAndSearchesNothing) {
    const std::string code = quotes::kProjectModeCode;
    for (char c : code) m_search->ShowKeyValue(std::string(1, c), 0);
    EXPECT_EQ(Searches().size(), 10u);  // the first ten digits search as usual
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], (platform::Dictionary{{"MSGTYPE", "PROJECTMODE"}}));
    EXPECT_EQ(m_search->text(), "");
}

TEST_F(StockSearchTest, FunctionKeysAndFuturesLists) {
    int resigned = 0;
    m_search->onResignFocus = [&] { ++resigned; };
    m_search->DidSelectKey(0);
    m_search->DidSelectKey(3);
    EXPECT_EQ(resigned, 2);
    m_search->ShowKeyValue("6", 0);
    m_search->DidSelectKey(11);  // 清空: the field only
    EXPECT_EQ(m_search->text(), "");
    m_search->DidSelectKey(99);
    m_search->ShowKeyValue("6", 0);
    m_search->DidSelectKey(5);  // 中金: domain 47
    EXPECT_EQ(m_search->text(), "");
    const auto& call = m_fake->Calls().back();
    ASSERT_EQ(call.op, "CallRedirectJob");
    EXPECT_EQ(call.name, "4652");
    std::string expected(45, '\0');
    expected[0] = char(0x2C), expected[1] = char(0x12), expected[2] = 47;
    expected[15] = 14, expected[21] = 12, expected[23] = 1, expected[25] = 16;
    EXPECT_EQ(call.body, expected);
    // Its answer: 68-byte records from offset 26; a record cut short is
    // not read.
    platform::Data data(26, 0);
    data[24] = 3;
    auto record = [&](int16_t setcode, const std::string& code, const std::string& name) {
        platform::Data r(68, 0);
        r[0] = uint8_t(setcode), r[1] = uint8_t(uint16_t(setcode) >> 8);
        std::copy(code.begin(), code.end(), r.begin() + 2);
        const std::string gb = platform::Utf8ToGb18030(name).text;
        std::copy(gb.begin(), gb.end(), r.begin() + 24);
        data.insert(data.end(), r.begin(), r.end());
    };
    record(47, "IF2612", "样本期货1");
    record(47, "IC2612", "样本期货2");
    data.insert(data.end(), 30, 0);
    Deliver(StockSearchAnswer(data));
    ASSERT_EQ(Codes(m_search->results()), (std::vector<std::string>{"IF2612", "IC2612"}));
    EXPECT_EQ(m_search->results()[0]["ZQTYPE"].StringValue(), "中金期货");
    EXPECT_EQ(m_search->results()[1]["ZQNAME"].StringValue(), "样本期货2");
}

TEST_F(StockSearchTest, DeleteKey) {
    m_search->DeleteWithKeyType(0);
    EXPECT_TRUE(Searches().empty());
    m_search->SetText("6样");
    m_search->DeleteWithKeyType(0);  // a whole character goes
    EXPECT_EQ(m_search->text(), "6");
    m_search->DeleteWithKeyType(0);
    EXPECT_EQ(m_search->text(), "");
    ASSERT_EQ(Searches().size(), 1u);
    EXPECT_EQ(Searches()[0].body.substr(0, 2), std::string("6\0", 2));
}

TEST_F(StockSearchTest, HistoryKeptDeduplicatedBoundedAndWrittenWhole) {
    m_search->ShowKeyValue("6", 0);
    std::string entries;
    for (int i = 1; i <= 16; ++i)
        entries += IndexEntry(1, "6000" + std::to_string(10 + i), "样本股份" + std::to_string(i));
    Deliver(StockSearchAnswer(Area(16, entries)));
    for (size_t row = 0; row < 16; ++row) m_search->SelectRow(row);
    std::vector<std::string> last15;
    for (int i = 2; i <= 16; ++i) last15.push_back("6000" + std::to_string(10 + i));
    EXPECT_EQ(FileCodes(), last15);
    // Opening one already there leaves file and order unchanged.
    m_search->SelectRow(5);
    EXPECT_EQ(FileCodes(), last15);
    EXPECT_EQ(Codes(m_search->history()), last15);
    // Every selection asked the router for the stock page.
    ASSERT_EQ(m_messages.size(), 17u);
    const platform::Dictionary& m = m_messages.back();
    EXPECT_EQ(m["MSGTYPE"].StringValue(), "GGVIEW");
    EXPECT_EQ(m["PARAM1"].IntegerValue(), 0);
    EXPECT_EQ(m["PARAM0"][0]["ZQCODE"].StringValue(), "600016");
    EXPECT_EQ(m["PARAM0"][0]["POPSEARCHFLAG"].StringValue(), "1");

    // A new controller shows it: title, 15 entries, clear row.
    auto again = StockSearchController::Create(m_locator);
    again->LoadHistory();
    EXPECT_EQ(again->RowCount(), 17u);
    EXPECT_EQ(again->KindOfRow(0), StockSearchController::RowKind::kHistoryTitle);
    EXPECT_EQ((*again->EntryOfRow(1))["ZQCODE"].StringValue(), "600012");
    EXPECT_EQ(again->KindOfRow(16), StockSearchController::RowKind::kClearHistory);
    again->SelectRow(0);  // the title does nothing
    again->OnClearHis();
    EXPECT_EQ(again->RowCount(), 0u);
    EXPECT_TRUE(FileCodes().empty());
    EXPECT_TRUE(std::filesystem::exists(HistoryPath()));
}

TEST_F(StockSearchTest, UnreadableHistoryStartsEmptyWithALogLine) {
    WriteAt(HistoryPath(), "not a property list");
    platform::LogCapture log;
    auto search = StockSearchController::Create(m_locator);
    search->LoadHistory();
    EXPECT_EQ(search->RowCount(), 0u);
    EXPECT_TRUE(log.Contains("search history"));
    EXPECT_EQ(log.Lines().size(), 1u);
    // A missing file is no fault: no line.
    std::filesystem::remove(HistoryPath());
    platform::LogCapture quiet;
    search->LoadHistory();
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(StockSearchTest, UnknownMarketWithoutLevel2ServiceCallsNothing) {
    // Nothing registers the level-2 service: a security of unknown market
    // neither opens nor enters the history, and no request goes out.
    ASSERT_TRUE(m_locator.CenterobjectForKey(quotes::kLevel2ServiceKey).IsNull());
    // A history entry of unknown market (as the trade mode's holdings are).
    platform::Dictionary unknown = quotes::SecurityEntry(-1, "600001", "样本股份001", "");
    ASSERT_TRUE(platform::WritePropertyListFile(
        HistoryPath(), platform::Value(platform::Array{platform::Value(unknown)})));
    auto search = StockSearchController::Create(m_locator);
    search->vcdelegate = [this](const platform::Dictionary& m) { m_messages.push_back(m); };
    search->LoadHistory();
    ASSERT_EQ(search->RowCount(), 3u);
    const size_t calls = m_fake->Calls().size();
    search->SelectRow(1);
    search->SaveFilter(unknown);
    m_driver.RunTurn();
    EXPECT_EQ(m_fake->Calls().size(), calls);
    EXPECT_TRUE(m_messages.empty());
    // The entry of unknown market was taken out and none came back.
    EXPECT_TRUE(search->history().empty());
    EXPECT_EQ(FileCodes(), std::vector<std::string>{"600001"});  // not rewritten
}

TEST_F(StockSearchTest, WithoutRouterSelectionDoesNothing) {
    m_search->vcdelegate = nullptr;
    m_search->OnReceiveResult(StockSearchAnswer(Area(1, IndexEntry(1, "600001", "样本股份001"))));
    m_search->SelectRow(0);
    EXPECT_TRUE(m_search->history().empty());
    // A preview still gives the entry and keeps it.
    auto preview = m_search->PreviewRow(0);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ((*preview)["ZQCODE"].StringValue(), "600001");
    EXPECT_EQ(Codes(m_search->history()), std::vector<std::string>{"600001"});
    EXPECT_FALSE(m_search->PreviewRow(1).has_value());
}

class Chooser : public quotes::SearchBuySellDelegate {
public:
    void OnSearchBuySell(int tag, const platform::Array& zqinfo) override {
        choices.emplace_back(tag, zqinfo);
    }
    void OnSearchBuySell2(int, const platform::Array&) override { ++shortSells; }
    std::vector<std::pair<int, platform::Array>> choices;
    int shortSells = 0;
};

TEST_F(StockSearchTest, TradeModeHandsTheChoiceToItsCaller) {
    auto search = StockSearchController::CreateForTrade(m_locator, 42, false);
    auto chooser = std::make_shared<Chooser>();
    search->m_bsdelegate = chooser;
    int active = 0;
    search->onTradeActivity = [&] { ++active; };
    search->vcdelegate = [this](const platform::Dictionary& m) { m_messages.push_back(m); };
    search->ShowKeyValue("6", 0);
    EXPECT_EQ(active, 1);
    Deliver(StockSearchAnswer(
        Area(2, IndexEntry(1, "600001", "样本股份001") + IndexEntry(0, "000001", "样本"))));
    search->SelectRow(1);
    search->SelectRow(7);  // no entry: an empty choice
    ASSERT_EQ(chooser->choices.size(), 2u);
    EXPECT_EQ(chooser->choices[0].first, 42);
    ASSERT_EQ(chooser->choices[0].second.size(), 1u);
    EXPECT_EQ(chooser->choices[0].second[0]["ZQCODE"].StringValue(), "000001");
    EXPECT_TRUE(chooser->choices[1].second.empty());
    EXPECT_TRUE(m_messages.empty());  // the router is not asked
    EXPECT_EQ(Codes(search->history()), std::vector<std::string>{"000001"});
    // A preview in the trade mode keeps nothing.
    EXPECT_TRUE(search->PreviewRow(0).has_value());
    EXPECT_EQ(search->history().size(), 1u);
}

}  // namespace

namespace {

// A tapped row reaches the stock page through the table of screens; with
// no stock page registered the route logs one line and opens nothing.
TEST_F(StockSearchTest, TapRoutesTheStockPageThroughTheScreenTable) {
    shell::ScreenRegistry screens;
    std::vector<std::shared_ptr<ui::ViewController>> opened;
    m_search->vcdelegate =
        quotes::SearchPageRouter(screens, [&](auto screen) { opened.push_back(screen); });
    m_search->OnReceiveResult(StockSearchAnswer(Area(1, IndexEntry(1, "600001", "样本股份001"))));
    {
        platform::LogCapture log;
        m_search->SelectRow(0);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(opened.empty());
    }
    platform::Dictionary asked;
    screens.Register("GGVIEW", [&](const shell::ScreenRequest& r) {
        asked = r.params;
        return std::make_shared<ui::ViewController>();
    });
    m_search->SelectRow(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(asked["PARAM0"][0]["ZQCODE"].StringValue(), "600001");
    EXPECT_EQ(asked["PARAM0"][0]["ZQSETCODE"].IntegerValue(), 1);
}

}  // namespace
