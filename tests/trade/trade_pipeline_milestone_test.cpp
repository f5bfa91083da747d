// The classic trade data object over the real session stack: requests go
// through the bridge, the session layer and the engine's 5X-over-HTTP
// client to the loopback server, whose trade functions here play a small
// account (login, shareholders, funds and a refused login), and the replies
// come back as tables.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "real_core.h"
#include "text/text_encoding.h"
#include "trade_data_object.h"

namespace {

using bridgetest::ConnectionTo;
using platform::Value;

// The server's 5X framing puts the status ("0|", or "1|<code>|" for a
// refusal) before the reply it is given, and the client reads the reply as
// GB18030: the account's replies are the rest of the table in GBK.
std::string Gbk(const std::string& utf8) { return platform::Utf8ToGbk(utf8).text; }

bool RunUntil(const std::function<bool()>& done) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 20000);
    return done();
}

// The pairs of a request text as the server reads them: split at "&" and
// "=", each value percent-decoded.
std::map<std::string, std::string> ServerFields(const std::string& text) {
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos) {
            std::string value;
            for (size_t i = eq + 1; i < pair.size(); ++i) {
                if (pair[i] == '%' && i + 2 < pair.size()) {
                    value += char(std::stoi(pair.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    value += pair[i];
                }
            }
            fields.emplace(pair.substr(0, eq), value);  // the first pair of a key counts
        }
        start = end + 1;
    }
    return fields;
}

class TradePipelineMilestoneRequester : public trade::asyncrecv {
public:
    explicit TradePipelineMilestoneRequester(trade::EGetData* pData) : m_pData(pData) {}
    void OnAnswer(const Value& answer, const Value& param) {
        m_pData->ProcessResultDict(int32_t(param.IntegerValue()), answer, this);
    }
    bool OnReceiveData(int32_t nReqIndex, trade::ParseRecv& parser) override {
        tables[nReqIndex] = parser;
        return true;
    }
    std::map<int32_t, trade::ParseRecv> tables;

private:
    trade::EGetData* m_pData;
};

struct MilestoneAccount {
    explicit MilestoneAccount(realcore::Core& core) {
        core.server5x->AddTrade(100, loopback::OpenAccess(), [this](const loopback::TradeCall& c) {
            const auto f = Record(c);
            loopback::TradeResult r;
            if (f.at("F120") != "880001" || f.at("F134") != "pw&=%1") {
                r.ok = false;
                r.code = -201;
                r.text = Gbk("密码错误");
                return r;
            }
            r.text = Gbk("\r\nF120|客户号|0|F121|资金账号|0|\r\n880001|550001|\r\n");
            return r;
        });
        core.server5x->AddTrade(1122, loopback::OpenAccess(), [this](const loopback::TradeCall& c) {
            Record(c);
            loopback::TradeResult r;
            r.text =
                Gbk("\r\nF123|股东代码|0|F124|股东姓名|0|F125|类别|0|F121|资金账号|0|\r\n"
                    "A000000001|样本客户|1|550001|\r\n0000000002|样本客户|0|550001|\r\n");
            return r;
        });
        core.server5x->AddTrade(1124, loopback::OpenAccess(), [this](const loopback::TradeCall& c) {
            Record(c);
            loopback::TradeResult r;
            r.text =
                "0\r\nF132|币种|0|F300|余额|0|F301|可用|0|F302|可取|0|\r\n0|100000.00|90000.00|"
                "80000.00|\r\n";
            return r;
        });
    }
    std::map<std::string, std::string> Record(const loopback::TradeCall& c) {
        auto fields = ServerFields(c.text);
        std::lock_guard<std::mutex> hold(lock);
        seen.push_back(fields);
        return fields;
    }
    std::map<std::string, std::string> Seen(size_t i) {
        std::lock_guard<std::mutex> hold(lock);
        return seen.at(i);
    }
    std::mutex lock;
    std::vector<std::map<std::string, std::string>> seen;
};

TEST(TradePipelineMilestone, LoginShareholdersFundsAndARefusedLogin) {
    realcore::Core core("<Security AllowUnsignedServer=\"YES\"/>", "nocerts/");
    MilestoneAccount account(core);
    ASSERT_TRUE(core.StartServer());
    SessionMgr mgr(&core);
    std::shared_ptr<SessionMgrBridge> bridge = SessionMgrBridge::Create(&mgr);
    auto connection = std::make_shared<bridgetest::Requester>();
    ASSERT_TRUE(bridge->Init("3.07"));
    ASSERT_TRUE(bridge->ConnectSession(3, ConnectionTo(connection), "102"));
    ASSERT_TRUE(RunUntil([&] { return !connection->connections.empty(); }));
    ASSERT_TRUE(connection->connections[0].IsNull()) << connection->connections[0].Description();

    auto data = std::make_shared<trade::EGetData>(bridge.get());
    trade::ActiveTradeAccount login;
    login.account = "880001";
    login.branchId = "1";
    login.fundAccount = "550001";
    data->OnTradeLoginSucceeded(login, "pw&=%1");
    auto requester = std::make_shared<TradePipelineMilestoneRequester>(data.get());
    const platform::Operation2 action(&TradePipelineMilestoneRequester::OnAnswer);

    ASSERT_NE(0, data->sendJyReq(Value(100), 100, requester, action, {}));
    ASSERT_TRUE(RunUntil([&] { return requester->tables.count(100) != 0; }));
    const trade::ParseRecv& logged = requester->tables[100];
    ASSERT_TRUE(logged.bsucflag) << logged.psErrorNum << " " << logged.psErrorData;
    EXPECT_EQ(logged.getFieldData(0, 121), "550001");
    // The server read the password whole, "&", "=" and "%" included.
    EXPECT_EQ(account.Seen(0).at("F134"), "pw&=%1");
    EXPECT_EQ(account.Seen(0).at("F121"), "550001");

    trade::TradeFields fields;
    fields.Add(125, 0);  // a page's account type is not taken: the header's counts
    ASSERT_NE(0, data->sendWebReq(1122, 1122, requester, action, fields));
    ASSERT_NE(0, data->sendJyReq(Value(1124), 1124, requester, action, {}));
    ASSERT_TRUE(RunUntil([&] { return requester->tables.size() == 3; }));
    const trade::ParseRecv& holders = requester->tables[1122];
    ASSERT_EQ(holders.nrownum, 2);
    EXPECT_EQ(holders.getFieldData(1, 123), "0000000002");
    trade::ZjgfInfoClass summary;
    trade::RowItems items;
    requester->tables[1124].getItemData2(items, 0, 10, nullptr, &summary);
    EXPECT_EQ(std::get<std::string>(items.at(1)), "100000.00");
    EXPECT_DOUBLE_EQ(summary.stzjgf.zzc[0], 90000.00);

    // A wrong password: the refusal comes back as the error triple.
    data->OnTradeLoginSucceeded(login, "wrong");
    requester->tables.clear();
    ASSERT_NE(0, data->sendJyReq(Value(100), 100, requester, action, {}));
    ASSERT_TRUE(RunUntil([&] { return requester->tables.count(100) != 0; }));
    const trade::ParseRecv& refused = requester->tables[100];
    EXPECT_FALSE(refused.bsucflag);
    EXPECT_EQ(refused.psErrorNum, "-201");
    EXPECT_EQ(refused.psErrorSign, "4");  // a server's error answer
    EXPECT_EQ(refused.psErrorData, "密码错误");

    bridge->JYQuit(3);
    platform::RunLoop::Main().RunDue();
}

}  // namespace
