// Replies into the client state: the login reply's flags and accounts, the
// shareholder, linked-client and bank replies, the list replies into rows
// with their totals, and every reader on every cut of its reply.
#include "reply_records.h"

#include <functional>

#include "cached_list_pages.h"
#include "trade_request_fixture.h"

namespace {

using namespace trade;

ParseRecv ReplyRecordsParse(const std::string& text) {
    ParseRecv table;
    table.parseit2(&text);
    return table;
}

// A reply of the given field numbers and rows.
std::string Reply(const std::vector<int>& fields, const std::vector<std::vector<std::string>>& rows,
                  const std::vector<int>& hidden = {}) {
    std::string text = "0\r\n";
    for (int field : fields) {
        const bool bHidden = std::find(hidden.begin(), hidden.end(), field) != hidden.end();
        text += "F" + std::to_string(field) + "|t" + std::to_string(field) + "|" +
                (bHidden ? "1" : "0") + "|";
    }
    text += "\r\n";
    for (const auto& row : rows) {
        for (const auto& cell : row) text += cell + "|";
        text += "\r\n";
    }
    return text;
}

class ReplyRecordsTest : public trade_test::TradeRequestTest {};

const std::vector<int> kLoginFields = {122,  149, 254, 120, 1212, 110, 1227, 1290, 125,
                                       1224, 116, 580, 500, 281,  411, 1210, 121,  299};

std::vector<std::string> LoginRow(const std::string& identity, const std::string& account = "F1",
                                  const std::string& kind = "8", const std::string& realType = "1",
                                  const std::string& hk116 = "0", const std::string& hk580 = "0") {
    return {"张三",   "",    "notice", account, "0012", "7", identity, "3",  kind,
            realType, hk116, hk580,    "0",     "1",    "1", "0",      "J1", "BR"};
}

TEST_F(ReplyRecordsTest, LoginReplyFillsTheClientState) {
    const ParseRecv reply = ReplyRecordsParse(Reply(kLoginFields, {LoginRow("id,pass,type,wt")}));
    ASSERT_TRUE(getKHJYInfo(*data, &reply));
    const ClientInfo& c = Client();
    EXPECT_EQ(c.m_username, "张三");
    EXPECT_EQ(c.strlogintsxx1, "notice");  // field 149 empty: field 254
    EXPECT_EQ(c.m_zjzh, "F1");
    EXPECT_EQ(data->inputSave.branchId, "0012");
    EXPECT_EQ(c.m_ZavRealBranchID, 12);
    EXPECT_EQ(data->inputSave.zavbranchid, 12);
    EXPECT_EQ(c.m_strZavWtfs, "7");
    EXPECT_EQ(c.gg_aaid, "id");
    EXPECT_EQ(c.gg_aapass.view(), "pass");
    EXPECT_EQ(c.gg_aatype, "type");
    EXPECT_EQ(c.gg_wtfs, "wt");
    EXPECT_EQ(c.m_nriskflag, 3);
    EXPECT_TRUE(c.m_bxyjyflag);
    EXPECT_TRUE(c.m_byzgnflag);
    EXPECT_TRUE(data->m_zsrzrq.m_bxyjyflag);
    EXPECT_TRUE(c.m_bKfsjjflag);
    EXPECT_EQ(c.m_jjzjzh, "J1");
    EXPECT_EQ(c.m_strdffzdm, "BR");
    // One row: no real fund accounts, even with field 125 "8".
    EXPECT_FALSE(c.m_realzjzh.has_value());
    EXPECT_EQ(c.m_nRealZjzhNum, 0);
}

TEST_F(ReplyRecordsTest, LoginReplyIdentityPartsNeedTheirCommas) {
    struct Case {
        const char* identity;
        const char *id, *pass, *type, *wtfs;
    } cases[] = {
        {"a,b,c,d", "a", "b", "c", "d"},
        {"a,b", "a", "old", "old", "old"},
        {"a,b,c,d,e", "a", "b", "c", "d,e"},
        {"abc", "old", "old", "old", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity);
        ClientInfo& client = Client();
        client.gg_aaid = client.gg_aatype = client.gg_wtfs = "old";
        client.gg_aapass.Assign(reinterpret_cast<const uint8_t*>("old"), 3);
        const ParseRecv reply = ReplyRecordsParse(Reply(kLoginFields, {LoginRow(c.identity)}));
        ASSERT_TRUE(getKHJYInfo(*data, &reply));
        EXPECT_EQ(client.gg_aaid, c.id);
        EXPECT_EQ(client.gg_aapass.view(), c.pass);
        EXPECT_EQ(client.gg_aatype, c.type);
        EXPECT_EQ(client.gg_wtfs, c.wtfs);
    }
}

TEST_F(ReplyRecordsTest, LoginReplyRealFundAccountsAndHongKongFlag) {
    const ParseRecv reply = ReplyRecordsParse(Reply(
        kLoginFields, {LoginRow("", "R0"), LoginRow("", "R1", "1"), LoginRow("", "R2", "8", "0")}));
    ASSERT_TRUE(getKHJYInfo(*data, &reply));
    ASSERT_TRUE(Client().m_realzjzh.has_value());
    EXPECT_EQ(*Client().m_realzjzh, (std::vector<std::string>{"R0", "R2"}));
    EXPECT_EQ(Client().m_nRealZjzhNum, 2);
    EXPECT_EQ(Client().m_nrealIndex, 1);

    // Broker 16 reads the Hong Kong flag from field 116, others from 580;
    // a Hong Kong login is neither a stock nor a credit client.
    for (int16_t broker : {int16_t(16), int16_t(5)}) {
        SCOPED_TRACE(broker);
        Client().m_nQsbs = broker;
        const ParseRecv hk = ReplyRecordsParse(Reply(
            kLoginFields,
            {LoginRow("", "F1", "8", "1", broker == 16 ? "1" : "0", broker == 16 ? "0" : "1")}));
        ASSERT_TRUE(getKHJYInfo(*data, &hk));
        EXPECT_TRUE(Client().m_bggflag);
        EXPECT_TRUE(Client().m_bhkjymmzt);  // field 1210 reads 0
        EXPECT_FALSE(Client().m_bgpflag);
        EXPECT_FALSE(Client().m_bxyjyflag);
        EXPECT_FALSE(Client().m_byzgnflag);
        EXPECT_FALSE(Client().m_bKfsjjflag);
    }
}

TEST_F(ReplyRecordsTest, AbsentOrFailedRepliesChangeNothing) {
    ParseRecv failed = ReplyRecordsParse("-1|12|refused|");
    EXPECT_FALSE(failed.bsucflag);
    Client().m_username = "kept";
    for (const ParseRecv* reply :
         {static_cast<const ParseRecv*>(nullptr), static_cast<const ParseRecv*>(&failed)}) {
        EXPECT_FALSE(getKHJYInfo(*data, reply));
        EXPECT_FALSE(getGDCXInfo(*data, reply));
        EXPECT_FALSE(getGDCXInfo2(*data, reply));
        EXPECT_FALSE(getXyPtGDCXInfo(*data, reply, 0));
        EXPECT_FALSE(getxyglzhCXInfo(*data, reply));
        EXPECT_FALSE(getYHXXInfo(*data, reply));
    }
    EXPECT_EQ(Client().m_username, "kept");
    // A successful reply without rows: true, nothing changes.
    const ParseRecv empty = ReplyRecordsParse(Reply({123, 125}, {}));
    GdmxInfo kept;
    kept.gddm = "A1";
    Client().gdinfos.gddms = {kept};
    EXPECT_TRUE(getGDCXInfo(*data, &empty));
    EXPECT_TRUE(getYHXXInfo(*data, &empty));
    EXPECT_TRUE(getxyglzhCXInfo(*data, &empty));
    EXPECT_EQ(Client().gdinfos.gddms.size(), 1u);
}

const std::vector<int> kGdFields = {123, 124, 125, 121, 173, 116, 281, 1217};

TEST_F(ReplyRecordsTest, ShareholderRepliesReplaceOrMerge) {
    Client().m_nQsbs = 32;
    const ParseRecv reply =
        ReplyRecordsParse(Reply(kGdFields, {{"A100009", "甲", "1", "F1", "S1", "0", "0", "信用"},
                                {"H1", "乙", "40", "F1", "", "0", "0", ""}}));
    ASSERT_TRUE(getGDCXInfo(*data, &reply));
    const auto& list = Client().gdinfos.gddms;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].bxyjygd, 1);  // broker 32 marks "信用" as credit
    EXPECT_EQ(list[0].xwdm, "S1");
    EXPECT_TRUE(list[1].bhgtgd);
    EXPECT_EQ(data->inputSave.gddm, "A100009");
    EXPECT_EQ(data->inputSave.accoutType, 1);
    EXPECT_EQ(Client().gdinfos.m_gdcount, 2);

    const ParseRecv more = ReplyRecordsParse(Reply(kGdFields, {{"A100009", "甲", "1", "", "", "", "", ""},
                                                   {"A100009", "甲", "2", "", "", "", "", ""}}));
    ASSERT_TRUE(getGDCXInfo2(*data, &more));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].wttype, 2);

    ASSERT_TRUE(getGDCXInfo(*data, &more));
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(ReplyRecordsTest, CachedShareholderPageInTheShapeOfTheReply) {
    // The reply's rows, read into the client state, come back from the
    // cache as a page that widens the reply's own columns.
    ParseRecv reply = ReplyRecordsParse(Reply(kGdFields, {{"A100009", "甲", "1", "F1", "", "", "", ""},
                                              {"0000009", "很长的户名", "0", "", "", "", "", ""}}));
    ASSERT_TRUE(getGDCXInfo(*data, &reply));
    EXPECT_EQ(Client().gdinfos.m_gdcount, 2);
    std::vector<CachedRow> rows;
    int32_t total = 0;
    int8_t ok = 0;
    GetCachePage(GetGdCacheInfo, Client(), rows, &reply, 1, 10, total, ok);
    EXPECT_EQ(total, 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].cells[1], "很长的户名");
    EXPECT_EQ(reply.sFieldColstr[1].maxwidth, TextWidth20("很长的户名"));
    // Without a parser nothing is widened and the rows are the same.
    std::vector<CachedRow> again;
    GetCachePage(GetGdCacheInfo, Client(), again, nullptr, 2, 10, total, ok);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].cells, rows[1].cells);
}

TEST_F(ReplyRecordsTest, StartUpSeedsTheMultiAccountListFromTheLastLogin) {
    LoginInfo last;
    last.m_rawzjzh = "880001";
    last.nqsid = 5;
    Client().caches.SaveLoginInfo(last);
    data->logoutTrade();
    data->InitClientInfo();
    ASSERT_TRUE(Client().logininfos.has_value());
    EXPECT_EQ(Client().logininfos->m_rawzjzh, "880001");
    ASSERT_TRUE(Client().multilogininfos.zhinfos.has_value());
    ASSERT_EQ(Client().multilogininfos.zhinfos->size(), 1u);
    EXPECT_EQ(Client().multilogininfos.zhinfos->front().m_rawzjzh, "880001");
    // The seeded list was saved: the next start reads it back.
    data->logoutTrade();
    data->InitClientInfo();
    ASSERT_TRUE(Client().multilogininfos.zhinfos.has_value());
    EXPECT_EQ(Client().multilogininfos.zhinfos->size(), 1u);
}

TEST_F(ReplyRecordsTest, LinkedCreditClientsAndTheirAccounts) {
    struct Case {
        const char* field;
        std::vector<std::string> numbers;
    } cases[] = {
        {"K1,K2,", {"K1", "K2"}},
        {"K1,K2", {"K1"}},
        {"K1", {"K1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Client().xykhhInfos.xykhs.clear();
        const ParseRecv reply = ReplyRecordsParse(Reply({149}, {{c.field}}));
        ASSERT_TRUE(getxyglzhCXInfo(*data, &reply));
        std::vector<std::string> got;
        for (const auto& linked : Client().xykhhInfos.xykhs) got.push_back(linked.strxykhh);
        EXPECT_EQ(got, c.numbers);
    }
    // A number already listed is not added twice; an empty field is refused.
    const ParseRecv again = ReplyRecordsParse(Reply({149}, {{"K1,K3,"}}));
    ASSERT_TRUE(getxyglzhCXInfo(*data, &again));
    EXPECT_EQ(Client().xykhhInfos.xykhs.size(), 2u);
    const ParseRecv none = ReplyRecordsParse(Reply({149}, {{""}}));
    EXPECT_FALSE(getxyglzhCXInfo(*data, &none));

    const ParseRecv accounts = ReplyRecordsParse(Reply(kGdFields, {{"P1", "", "40", "", "", "", "", ""}}));
    ASSERT_TRUE(getXyPtGDCXInfo(*data, &accounts, 1));
    ASSERT_EQ(Client().xykhhInfos.xykhs[1].gddms.size(), 1u);
    EXPECT_FALSE(Client().xykhhInfos.xykhs[1].gddms[0].bhgtgd);  // no Hong Kong rule here
    // A client index past the list is refused, not read.
    EXPECT_FALSE(getXyPtGDCXInfo(*data, &accounts, 2));
    EXPECT_FALSE(getXyPtGDCXInfo(*data, &accounts, -1));
}

TEST_F(ReplyRecordsTest, BankAccountsSkipTheUnusedAndMarkTheMain) {
    const std::vector<int> fields = {121, 1101, 1102, 1103, 132, 1120, 1121, 1123, 246};
    const ParseRecv reply =
        ReplyRecordsParse(Reply(fields, {{"F1", "B1", "银行一", "6222", "0", "1", "0", "1", ""},
                             {"F1", "B2", "银行二", "6223", "1", "0", "1", "0", "99"},
                             {"F1", "B3", "银行三", "6224", "2", "0", "0", "0", ""}}));
    struct Case {
        int16_t broker;
        int32_t zr, zc, ye;
    } cases[] = {{5, 1, 0, 1}, {104, 3, 3, 3}, {50, 2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broker);
        Client().m_nQsbs = c.broker;
        ASSERT_TRUE(getYHXXInfo(*data, &reply));
        const auto& banks = Client().yhxxs.yhmxs;
        ASSERT_EQ(banks.size(), 2u);
        EXPECT_EQ(banks[0].yhmc, "银行一");
        EXPECT_EQ(banks[0].nzzhbz, 1);
        EXPECT_EQ(banks[1].yhdm, "B3");
        EXPECT_EQ(banks[1].nzzhbz, 0);
        EXPECT_EQ(banks[1].nbz, 2);
        EXPECT_EQ(banks[0].nzrmmflag, c.zr);
        EXPECT_EQ(banks[0].nzcmmflag, c.zc);
        EXPECT_EQ(banks[0].nyemmflag, c.ye);
    }
}

TEST_F(ReplyRecordsTest, ListRepliesGiveRowsTotalsAndPosition) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({"0", "P9", std::to_string(i), i == 0 ? "1" : "5"});
    ParseRecv reply = ReplyRecordsParse(Reply({1289, 1286, 140, 132}, rows, {1289, 1286}));
    std::vector<RowItems> list;
    int32_t total = 99;
    uint8_t flag = 0;
    EXPECT_EQ(getCXInfo(*data, &reply, list, 5, total, flag), "P9");
    EXPECT_EQ(total, 5);  // field 1289 reads 0: the row count
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(list.size(), 5u);
    // Currency 1 is named and widens its column; code 5 is shown as it is.
    EXPECT_EQ(std::get<std::string>(list[0][1]), "美元");
    EXPECT_EQ(std::get<std::string>(list[1][1]), "5");
    EXPECT_GE(reply.Column(132)->maxwidth, TextWidth20("美元"));

    std::vector<RowItems> funds;
    ParseRecv again = ReplyRecordsParse(Reply({1289, 1286, 140, 132}, rows, {1289, 1286}));
    EXPECT_EQ(getCXInfo(*data, &again, nullptr, funds, 5, total, flag), "P9");
    EXPECT_EQ(total, 0);  // no fallback to the row count
    EXPECT_TRUE(funds.empty());
}

TEST_F(ReplyRecordsTest, FilteredListsLeaveOutRowsAndCountThem) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({"5", "", std::to_string(i), i % 2 ? "0" : "1"});
    ParseRecv reply = ReplyRecordsParse(Reply({1289, 1286, 146, 168}, rows));
    std::vector<RowItems> list;
    int32_t total = 0;
    uint8_t flag = 1;  // leave out the rows that cannot be cancelled
    getCXInfo(*data, &reply, list, 27, total, flag);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(ReplyRecordsTest, FailedListReplyIsShownOnlyWhenAsked) {
    ParseRecv failed = ReplyRecordsParse("-1|12|refused|");
    std::vector<std::string> shown;
    const ReplyAlert alert = [&](const std::string& title, const std::string& message,
                                 const std::string&) { shown.push_back(title + ":" + message); };
    std::vector<RowItems> list;
    int32_t total = 0;
    uint8_t flag = 1;
    failed.btipflag = false;
    EXPECT_EQ(getCXInfo(*data, &failed, list, 5, total, flag, alert), "");
    EXPECT_EQ(total, -2);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(shown.empty());
    failed.btipflag = true;
    getCXInfo(*data, &failed, list, 5, total, flag, alert);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "信息提示:错误信息:" + failed.psErrorNum + "," + failed.psErrorData);
}

TEST_F(ReplyRecordsTest, EveryReaderOnEveryCutOfItsReply) {
    const std::string replies[] = {
        Reply(kLoginFields,
              {LoginRow("a,b,c,d"), LoginRow("", "R1"), LoginRow("", "R2", "8", "0")}),
        Reply(kGdFields, {{"A1", "甲", "1", "F1", "S1", "0", "1", "信用"}, {"H1", "", "40"}}),
        Reply({149}, {{"K1,K2,"}}),
        Reply({121, 1101, 1102, 1103, 132, 246}, {{"F1", "B1", "银行", "6222", "7", "98"}, {"F1"}}),
        Reply({1289, 1286, 132, 239, 168, 246, 140},
              {{"3", "P", "1", "1", "1", "1", "12345"}, {"9"}}),
    };
    for (const std::string& text : replies) {
        for (size_t n = 0; n <= text.size(); ++n) {
            ParseRecv reply = ReplyRecordsParse(text.substr(0, n));
            getKHJYInfo(*data, &reply);
            getGDCXInfo(*data, &reply);
            getGDCXInfo2(*data, &reply);
            getxyglzhCXInfo(*data, &reply);
            getXyPtGDCXInfo(*data, &reply, 0);
            getYHXXInfo(*data, &reply);
            for (int32_t q : {2, 5, 10, 27, 69}) {
                std::vector<RowItems> list;
                int32_t total = 0;
                uint8_t flag = 1;
                getCXInfo(*data, &reply, list, q, total, flag);
                EXPECT_LE(int(list.size()), std::max<int>(reply.nrownum, 0));
                getCXInfo(*data, &reply, &reply, list, q, total, flag);
            }
        }
    }
}

}  // namespace
