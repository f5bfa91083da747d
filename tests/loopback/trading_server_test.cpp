// The loopback trading server (family 14) spoken to by the raw family-14
// client (trading_client.h): load and heartbeat answers, the server info
// under its Blowfish layer, key negotiation with a client key pair,
// the identity check against the accounts file, dictionaries inline and by
// download, notices, numbered calls in both IX forms and raw calls under the
// session cipher, the pushed answer of an order, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "clock/clock.h"
#include "feature/iximplv2.h"
#include "ixkey.h"
#include "loopback/trade_sim.h"
#include "loopback/trading.h"
#include "trading_client.h"
#include "temp_folder.h"

namespace {

using tradingclient::Answer14;
using tradingclient::Bytes;
using tradingclient::Get16;
using tradingclient::Get32;
using tradingclient::Items;
using tradingclient::Md5Of;
using tradingclient::Put;
using tradingclient::TradeClient;

// A request dataset of the struct, written with the dictionary.
std::string RequestText(const Bytes& dict, int structure,
                        const std::vector<std::tuple<WORD, std::string, bool>>& values) {
    CIXDict d;
    EXPECT_TRUE(d.ImportFromBuf(dict.data(), static_cast<DWORD>(dict.size()), FALSE));
    CWtCache cache;
    CIXCommon w(&d, &cache);
    std::vector<char> buf(4096);
    EXPECT_TRUE(w.CreateStructToNodeWrite(structure, buf.data(), static_cast<DWORD>(buf.size())));
    for (const auto& [id, value, secure] : values)
        EXPECT_TRUE(w.SetItemValue(id, value.c_str(), secure)) << id;
    EXPECT_TRUE(w.AddEOL());
    EXPECT_TRUE(w.SetEOR());
    return std::string(w.GetBuffer(), w.GetLength());
}

// An answer dataset read as the struct with the dictionary: rows of values
// by field id, and the return number.
struct ReadRows {
    int ret = 0;
    std::vector<std::map<WORD, std::string>> rows;
    bool ok = false;
};
ReadRows ReadAnswer(const Bytes& dict, int structure, const uint8_t* p, size_t n) {
    ReadRows r;
    CIXDict d;
    if (!d.ImportFromBuf(dict.data(), static_cast<DWORD>(dict.size()), FALSE)) return r;
    CWtCache cache;
    CIXCommon ix(&d, &cache);
    std::vector<char> buf(p, p + n);
    buf.push_back('\0');
    if (!ix.CreateStructToNodeRead(structure, buf.data(), static_cast<DWORD>(n))) return r;
    r.ok = true;
    r.ret = ix.GetReturnNo();
    for (DWORD line = 1; line <= ix.GetRowCount(); ++line) {
        if (!ix.MoveToLine(line)) break;
        std::map<WORD, std::string> row;
        char v[256];
        for (int i = 0; i < ix.GetFieldNum(); ++i) {
            const WORD id = ix.GetFieldIDAt(i);
            if (ix.GetItemValueByID(id, v, sizeof(v), FALSE) != nullptr) row[id] = v;
        }
        r.rows.push_back(row);
    }
    return r;
}

class TradingServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        IXKeyInit();
        loopback::TradingConfig config;
        config.data_folder = tmp.Path();
        config.piece_size = 300;
        server = std::make_unique<loopback::TradingServer>(config);
        ASSERT_TRUE(server->Start());
        server->accounts().Add("alice", "s3cret");
    }

    // Server info, key negotiation and, with a password, the identity
    // check. Returns the identity answer.
    Answer14 LogIn(TradeClient& c, const std::string& password, Bytes digest0 = Bytes(16, 0)) {
        tradingclient::OpenedSession opened;
        EXPECT_TRUE(tradingclient::OpenSession(c, digest0, &opened));
        key_answer = opened.key_answer;
        key_items = opened.key_items;
        if (password.empty()) return {};
        return Identity(c, "alice", password);
    }
    Answer14 Identity(TradeClient& c, const std::string& aid, const std::string& password) {
        const std::string ix =
            RequestText(server->Dictionary(0), 100, {{120, aid, false}, {134, password, true}});
        Bytes option(32, 0);
        Put(option, 19 - 12, 2, 100);
        Bytes body;
        Put(body, 0, 4, static_cast<uint32_t>(ix.size()));
        body.insert(body.end(), ix.begin(), ix.end());
        return c.Call(loopback::kTcIdentity, option, body, 1);
    }
    // A 4000-form call (option 27: type at 13, function at 14).
    Answer14 Call4000(TradeClient& c, uint8_t type, uint16_t function, uint8_t cipher = 1,
                      int structure = -1,
                      std::vector<std::tuple<WORD, std::string, bool>> values = {}) {
        values.insert(values.begin(), {1203, "1.00.1", false});
        const std::string ix =
            RequestText(server->Dictionary(type), structure < 0 ? function : structure, values);
        Bytes option(27, 0);
        option[1] = type;
        Put(option, 2, 2, function);
        Bytes body;
        Put(body, 0, 4, static_cast<uint32_t>(ix.size()));
        body.insert(body.end(), ix.begin(), ix.end());
        return c.Call(loopback::kTcCall, option, body, cipher);
    }

    TempFolder tmp;
    std::unique_ptr<loopback::TradingServer> server;
    Answer14 key_answer;
    std::map<uint8_t, Bytes> key_items;
};

TEST_F(TradingServerTest, LoadAnswersFollowTheConfiguredFigures) {
    struct Case {
        uint16_t function;
        uint32_t current, maximum;
        bool busy;
        uint32_t delay;
        uint32_t word2;
    } cases[] = {
        {loopback::kTcLoad, 5, 100, false, 0, 0},
        {loopback::kTcLoad, 7, 50, true, 0, 1},
        {loopback::kTcBranchLoad, 3, 10, true, 25, 25},
        {loopback::kTcBranchLoad, 3, 10, false, 0xFFFFFFFF, 0xFFFFFFFF},
        {loopback::kTcHeartbeat, 9, 90, true, 0, 0},
    };
    for (const Case& k : cases) {
        server->SetLoad(k.current, k.maximum, k.busy, k.delay);
        TradeClient c(server->port());
        ASSERT_TRUE(c.connected());
        const Answer14 a =
            c.Call(k.function, {}, Bytes(k.function == loopback::kTcHeartbeat ? 12 : 2, 0));
        ASSERT_TRUE(a.ok) << k.function;
        ASSERT_EQ(a.function, k.function);
        ASSERT_EQ(a.plain.size(), 12u);
        EXPECT_EQ(Get32(&a.plain[0]), k.current);
        EXPECT_EQ(Get32(&a.plain[4]), k.maximum);
        EXPECT_EQ(Get32(&a.plain[8]), k.word2) << k.function;
    }
}

TEST_F(TradingServerTest, ServerInfoCarriesProtectionSettingsAndItemsUnderItsBlowfishLayer) {
    TradeClient c(server->port());
    const Answer14 a = c.Call(loopback::kTcServerInfo, {}, Bytes(92, 0));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ((a.flags >> 5) & 7, 0);  // no cipher code: the body seals itself
    const Bytes p = c.Unseal(a.plain);
    ASSERT_GE(p.size(), 44u);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 4), (Bytes{127, 0, 0, 1}));
    EXPECT_EQ(Get16(&p[4]), 8);
    EXPECT_STREQ(reinterpret_cast<const char*>(&p[6]), "LOOPTRADE");
    EXPECT_EQ(p[25], 2);      // key size code
    EXPECT_EQ(p[28] & 4, 4);  // the key request carries the second digest
    EXPECT_EQ(Get32(&p[36]), 1u);
    const auto items = Items(p.data() + 44, Get32(&p[40]));
    ASSERT_EQ(items.count(6), 1u);
    EXPECT_EQ(items.at(6), server->keys().server().public_key);
    EXPECT_EQ(Get32(items.at(33).data()), 936u);
    EXPECT_STREQ(reinterpret_cast<const char*>(items.at(22).data()), "loopback trade host");
    EXPECT_EQ(items.at(30).size(), 8u);
}

TEST_F(TradingServerTest, KeyNegotiationSendsOnlyTheDictionariesWhoseDigestsDiffer) {
    {
        TradeClient c(server->port());
        LogIn(c, "");
        ASSERT_EQ(key_items.count(15), 1u);
        EXPECT_EQ(key_items.at(15), server->Dictionary(0));
        EXPECT_EQ(key_items.at(18), server->Dictionary(1));
    }
    TradeClient c(server->port());
    LogIn(c, "", Md5Of(server->Dictionary(0)));
    EXPECT_EQ(key_items.count(15), 0u);
    EXPECT_EQ(key_items.count(18), 1u);
}

TEST_F(TradingServerTest, IdentityCheckAgainstTheAccountsFile) {
    struct Case {
        const char* aid;
        const char* password;
        int ret;
    } cases[] = {{"alice", "s3cret", 0}, {"alice", "wrong", -1}, {"nobody", "s3cret", -1}};
    for (const Case& k : cases) {
        TradeClient c(server->port());
        LogIn(c, "");
        const Answer14 a = Identity(c, k.aid, k.password);
        ASSERT_TRUE(a.ok) << k.aid;
        ASSERT_EQ(a.function, loopback::kTcIdentity);
        ASSERT_GE(a.plain.size(), 16u);
        EXPECT_EQ(Get32(&a.plain[8]), 0u);  // return code
        const ReadRows r =
            ReadAnswer(server->Dictionary(0), 101, a.plain.data() + 16, Get32(&a.plain[12]));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.ret, k.ret) << k.aid << "/" << k.password;
        if (k.ret == 0) {
            EXPECT_NE(Get32(&a.plain[4]), 0u);  // session number
            ASSERT_EQ(r.rows.size(), 1u);
            EXPECT_EQ(r.rows[0].at(120), "alice");
            EXPECT_EQ(r.rows[0].at(1212), "8");
        } else {
            EXPECT_TRUE(r.rows.empty());
            // Calls stay refused.
            EXPECT_EQ(Call4000(c, 0, loopback::kTcFnFunds).function, loopback::kTcError);
        }
    }
}

// Five wrong passwords in a row hold the account's identity checks, the
// right password too, for 30 s of the clock seam.
TEST_F(TradingServerTest, IdentityCheckHeldAfterFiveWrongPasswordsUntilTheExactEdge) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    auto identity = [this](const std::string& password) {
        TradeClient c(server->port());
        LogIn(c, "");
        const Answer14 a = Identity(c, "alice", password);
        if (!a.ok || a.plain.size() < 16) return -100;
        return ReadAnswer(server->Dictionary(0), 101, a.plain.data() + 16, Get32(&a.plain[12])).ret;
    };
    for (int i = 0; i < loopback::LoginThrottle::kFreeWrong; ++i) EXPECT_EQ(identity("wrong"), -1);
    EXPECT_EQ(identity("s3cret"), loopback::kLoginHeldCode);
    clock.Advance(loopback::LoginThrottle::kFirstHoldMs - 1);
    EXPECT_EQ(identity("s3cret"), loopback::kLoginHeldCode);
    clock.Advance(1);
    EXPECT_EQ(identity("s3cret"), 0);
}

TEST_F(TradingServerTest, CallsAnswerFromTheTableUnderTheSessionCipher) {
    TradeClient c(server->port());
    const Answer14 login = LogIn(c, "s3cret");
    ASSERT_TRUE(login.ok);

    const Answer14 positions = Call4000(c, 0, loopback::kTcFnPositions, 1);
    ASSERT_TRUE(positions.ok);
    EXPECT_EQ((positions.flags >> 5) & 7, 1);  // answered under the session cipher
    ReadRows r = ReadAnswer(server->Dictionary(0), 1503, positions.plain.data() + 8,
                            Get32(&positions.plain[4]));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[1].at(140), "000002");
    EXPECT_EQ(r.rows[2].at(143), "99.99");

    // The 3013 form: type at 14, function at 15, IX length at 40.
    const std::string ix = RequestText(server->Dictionary(0), loopback::kTcFnFunds, {});
    Bytes option(28, 0);
    Put(option, 15 - 12, 2, loopback::kTcFnFunds);
    Bytes body;
    Put(body, 0, 4, static_cast<uint32_t>(ix.size()));
    body.insert(body.end(), ix.begin(), ix.end());
    const Answer14 funds = c.Call(loopback::kTcCall3013, option, body, 2, true);
    ASSERT_TRUE(funds.ok);
    EXPECT_EQ(funds.flags & 0x10, 0x10);  // compressed as asked
    r = ReadAnswer(server->Dictionary(0), 1501, funds.plain.data() + 12, Get32(&funds.plain[8]));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].at(152), "85000.50");

    // Types 1 and 2 read with their own dictionaries; an unknown function
    // answers a negative return number.
    const Answer14 quote = Call4000(c, 1, loopback::kTcFnQuote);
    r = ReadAnswer(server->Dictionary(1), 601, quote.plain.data() + 8, Get32(&quote.plain[4]));
    EXPECT_EQ(r.rows.size(), 1u);
    const Answer14 unknown = Call4000(c, 0, 1502 + 100, 1, loopback::kTcFnFunds);
    ASSERT_TRUE(unknown.ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(unknown.plain.data() + 8), 2), "-1");

    // An order: its answer, then the same dataset pushed as 4302.
    const Answer14 order = Call4000(c, 0, loopback::kTcFnOrder);
    ASSERT_EQ(order.function, loopback::kTcCall);
    const Answer14 push = c.Read();
    ASSERT_EQ(push.function, loopback::kTcPushedAnswer);
    EXPECT_EQ(push.request, 0u);
    EXPECT_EQ(push.plain[0], 0);
    EXPECT_EQ(Get16(&push.plain[1]), 1505);
    r = ReadAnswer(server->Dictionary(0), 1505, push.plain.data() + 30, Get32(&push.plain[26]));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].at(145), "reported");

    // A raw call is echoed with return code 0.
    Bytes raw;
    Put(raw, 0, 4, 5);
    raw.insert(raw.end(), {'h', 'e', 'l', 'l', 'o'});
    const Answer14 echo = c.Call(2222, {}, raw, 1);
    ASSERT_EQ(echo.function, 2222);
    EXPECT_EQ(Get32(&echo.plain[0]), 0u);
    EXPECT_EQ(std::string(echo.plain.begin() + 8, echo.plain.end()), "hello");

    // Notices: item 0 of the container at 12.
    const Answer14 notices = c.Call(loopback::kTcSystemNotices, {}, Bytes(1, 0), 1);
    const auto items = Items(notices.plain.data() + 16, Get32(&notices.plain[12]));
    ASSERT_EQ(items.count(0), 1u);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(items.at(0).data())).find("system"),
              std::string::npos);
}

TEST_F(TradingServerTest, NumberedCallsTradeOnTheSimulatedAccount) {
    // The 5X-over-HTTP trade service's account of the same login answers
    // funds, positions and orders; the table keeps the rest.
    const loopback::MarketModel model(7);
    loopback::TradeSimConfig sim_config;
    sim_config.data_folder = tmp.Path();
    sim_config.always_open = true;
    loopback::TradeSim sim(sim_config, model);
    ASSERT_TRUE(sim.Load());
    server->SetCallSource(
        [&sim](const loopback::TradingCallRequest& call, loopback::TradingCallAnswer* answer) {
            return sim.AnswerNumberedCall(call, answer);
        });
    TradeClient c(server->port());
    ASSERT_TRUE(LogIn(c, "s3cret").ok);
    const auto rows = [&](const Answer14& a, int structure) {
        return ReadAnswer(server->Dictionary(0), structure, a.plain.data() + 8, Get32(&a.plain[4]));
    };
    EXPECT_EQ(rows(Call4000(c, 0, loopback::kTcFnFunds), 1501).rows.at(0).at(152), "1000000.00");
    const ReadRows held = rows(Call4000(c, 0, loopback::kTcFnPositions), 1503);
    ASSERT_EQ(held.rows.size(), 3u);
    const std::string code = held.rows[0].at(140);

    // A buy at the upper limit fills at once and is pushed again; a sell of
    // more than is held is refused with the account's code.
    const loopback::SimQuote quote = *sim.Market()(code, -1);
    const Answer14 buy = Call4000(c, 0, loopback::kTcFnOrder, 1, -1,
                                  {{140, code, false},
                                   {142, "100", false},
                                   {143, loopback::SimMoney(quote.limit_up), false}});
    const ReadRows bought = rows(buy, 1505);
    ASSERT_EQ(bought.ret, 0);
    EXPECT_EQ(bought.rows.at(0).at(144).size(), 8u);
    EXPECT_EQ(c.Read().function, loopback::kTcPushedAnswer);
    EXPECT_NE(rows(Call4000(c, 0, loopback::kTcFnFunds), 1501).rows.at(0).at(152), "1000000.00");
    const ReadRows refused = rows(Call4000(c, 0, loopback::kTcFnOrder, 1, -1,
                                           {{140, code, false},
                                            {142, "-99900", false},
                                            {143, loopback::SimMoney(quote.limit_up), false}}),
                                  1505);
    EXPECT_EQ(refused.ret, -151);
    EXPECT_TRUE(refused.rows.empty());
    // The same account over the other path: the order is in its list.
    std::vector<std::string> numbers;
    sim.WithAccount("alice", [&](loopback::SimAccount& account, const loopback::SimMarket&) {
        for (const loopback::SimOrder& o : account.Orders(0, 0)) numbers.push_back(o.number);
    });
    EXPECT_EQ(numbers, std::vector<std::string>{bought.rows.at(0).at(144)});

    // The log-in sequence's lists are the account's: its shareholder
    // accounts with their market kinds, and its bank account.
    std::vector<loopback::SimShareholder> holders;
    std::string fund;
    sim.WithAccount("alice", [&](loopback::SimAccount& account, const loopback::SimMarket&) {
        holders = account.shareholders();
        fund = account.fund_account();
    });
    const ReadRows listed = rows(Call4000(c, 0, loopback::kTcFnShareholders), 1123);
    ASSERT_EQ(listed.ret, 0);
    ASSERT_EQ(listed.rows.size(), holders.size());
    for (size_t i = 0; i < holders.size(); ++i) {
        EXPECT_EQ(listed.rows[i].at(146), holders[i].code);
        EXPECT_EQ(listed.rows[i].at(125), std::to_string(holders[i].kind));
        EXPECT_EQ(listed.rows[i].at(121), fund);
        EXPECT_EQ(listed.rows[i].at(1212), "8");
    }
    const ReadRows banks = rows(Call4000(c, 0, loopback::kTcFnBanks), 909);
    ASSERT_EQ(banks.rows.size(), 1u);
    EXPECT_EQ(banks.rows[0].at(148), "6200000000001234");

    // The quote of type 1 is the market's latest price; an unknown code is
    // refused. The trading day of type 2 is the clock's.
    const auto typed = [&](uint8_t type, uint16_t function, const std::string& code) {
        std::vector<std::tuple<WORD, std::string, bool>> values;
        if (!code.empty()) values.push_back({140, code, false});
        const Answer14 a = Call4000(c, type, function, 1, -1, values);
        return ReadAnswer(server->Dictionary(type), function + 1, a.plain.data() + 8,
                          Get32(&a.plain[4]));
    };
    const ReadRows priced = typed(1, loopback::kTcFnQuote, code);
    ASSERT_EQ(priced.rows.size(), 1u);
    EXPECT_EQ(priced.rows[0].at(143), loopback::SimMoney(sim.Market()(code, -1)->last));
    EXPECT_EQ(typed(1, loopback::kTcFnQuote, "999999").ret, -152);
    const ReadRows day = typed(2, loopback::kTcFnCalendar, "");
    ASSERT_EQ(day.rows.size(), 1u);
    EXPECT_EQ(day.rows[0].at(149), std::to_string(loopback::SimToday()));
}

TEST_F(TradingServerTest, DictionariesDownloadInPiecesUntilTheDigestsMatch) {
    TradeClient c(server->port());
    ASSERT_TRUE(LogIn(c, "s3cret").ok);
    // Dictionary info with zero digests: item 39 asks for the download.
    Bytes info_body(120, 0);
    Put(info_body, 0, 4, 5);
    const Answer14 info = c.Call(loopback::kTcDictInfo, Bytes(4, 0), info_body, 1);
    ASSERT_TRUE(info.ok);
    auto items = Items(info.plain.data() + 12, Get32(&info.plain[8]));
    EXPECT_EQ(items.count(39), 1u);
    EXPECT_EQ(items.count(16), 1u);
    for (uint8_t index = 0; index < 3; ++index) {
        Bytes got;
        int pieces = 0;
        for (;;) {
            Bytes body(29, 0);
            body[4] = index;
            Put(body, 25, 4, static_cast<uint32_t>(got.size()));
            const Answer14 a = c.Call(loopback::kTcDictDownload, {}, body, 1);
            ASSERT_TRUE(a.ok);
            const uint32_t total = Get32(&a.plain[16]);
            ASSERT_EQ(Get32(&a.plain[20]), got.size());
            const uint32_t length = Get32(&a.plain[24]);
            ASSERT_GT(length, 0u);
            got.insert(got.end(), a.plain.begin() + 28, a.plain.begin() + 28 + length);
            ++pieces;
            if (got.size() >= total) {
                EXPECT_EQ(Bytes(a.plain.begin(), a.plain.begin() + 16), Md5Of(got));
                break;
            }
        }
        EXPECT_EQ(got, server->Dictionary(index));
        EXPECT_GT(pieces, 1);
        // With the right digest nothing more comes.
        Bytes body(29, 0);
        body[4] = index;
        const Bytes d = Md5Of(got);
        std::copy(d.begin(), d.end(), body.begin() + 5);
        EXPECT_EQ(Get32(&c.Call(loopback::kTcDictDownload, {}, body, 1).plain[24]), 0u);
    }
    // Digests that all match: neither item 39 nor dictionaries.
    for (uint8_t t = 0; t < 3; ++t) {
        const Bytes d = Md5Of(server->Dictionary(t));
        std::copy(d.begin(), d.end(), info_body.begin() + 24 + 16 * t);
    }
    const Answer14 same = c.Call(loopback::kTcDictInfo, Bytes(4, 0), info_body, 1);
    items = Items(same.plain.data() + 12, Get32(&same.plain[8]));
    EXPECT_EQ(items.count(39), 0u);
    EXPECT_EQ(items.count(17), 0u);
}

TEST_F(TradingServerTest, RefusalsAndBadRequests) {
    {
        // Calls and downloads before the identity check: error answers.
        TradeClient c(server->port());
        const Answer14 a = Call4000(c, 0, loopback::kTcFnFunds, 0);
        EXPECT_EQ(a.function, loopback::kTcError);
        EXPECT_EQ(Get32(&a.plain[16]), static_cast<uint32_t>(-3));
        EXPECT_EQ(c.Call(loopback::kTcDictDownload, {}, Bytes(29, 0)).function, loopback::kTcError);
        // A key request that is too short.
        EXPECT_EQ(c.Call(loopback::kTcKey, Bytes(2, 0), Bytes(10, 0)).function, loopback::kTcError);
        // An unknown function with an option area.
        EXPECT_EQ(c.Call(5555, Bytes(3, 0), Bytes(4, 0)).function, loopback::kTcError);
    }
    {
        // A session-cipher body before any key ends the connection.
        TradeClient c(server->port());
        Bytes out = {static_cast<uint8_t>(14 | (1 << 5)), 1, 0, 0, 0, 0, 8, 0, 8, 0, 0xB9, 0x0B};
        out.resize(out.size() + 8, 0x55);
        ASSERT_TRUE(c.socket().Send(out));
        EXPECT_TRUE(c.socket().ClosedByServer());
    }
    {
        // A silent-heartbeat connection never answers 3001 but answers 3000.
        server->server().SetFault(loopback::Fault::kSilentHeartbeat);
        TradeClient c(server->port());
        Bytes hb = {14, 77, 0, 0, 0, 0, 12, 0, 12, 0, 0xB9, 0x0B};
        hb.resize(hb.size() + 12, 0);
        ASSERT_TRUE(c.socket().Send(hb));
        const Answer14 load = c.Call(loopback::kTcLoad, {}, Bytes(2, 0));
        EXPECT_EQ(load.function, loopback::kTcLoad);
        EXPECT_EQ(load.request, 1u);  // the heartbeat (77) stays unanswered
    }
}

}  // namespace
