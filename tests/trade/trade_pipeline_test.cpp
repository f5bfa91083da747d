// The classic trade data object over the bridge's stand-in: the request
// texts byte for byte, the refusals while in the background or waiting for a
// reconnection, the answers into tables, the deferred send on the clock
// seam, and what the log may hold.
#include "trade_data_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "clock.h"
#include "files/folders.h"
#include "fake_session_mgr.h"
#include "log/system_log.h"
#include "runloop/run_loop.h"
#include "temp_folder.h"
#include "password_protection.h"
#include "trade_data.h"

namespace {

using platform::Value;
using trade::EGetData;
using trade::TradeFields;

// An address query that has already ended with a known address.
class FixedAddress : public trade::PublicAddressSource {
public:
    explicit FixedAddress(std::string address) : m_address(std::move(address)) {}
    void Lookup() override { ++lookups; }
    bool Done() const override { return bDone; }
    std::string Address() const override { return m_address; }
    int lookups = 0;
    bool bDone = true;

private:
    std::string m_address;
};

// A requester: keeps every answer and parameter, hands the answer to the
// data object and keeps the table it gets back.
class TradePipelineRequester : public trade::asyncrecv {
public:
    explicit TradePipelineRequester(EGetData* pData, bool bResult = true) : m_pData(pData), m_bResult(bResult) {}
    void OnAnswer(const Value& answer, const Value& param) {
        answers.push_back(answer);
        params.push_back(param);
        bProcessed = m_pData->ProcessResultDict(index, answer, this);
    }
    bool OnReceiveData(int32_t nReqIndex, trade::ParseRecv& parser) override {
        indexes.push_back(nReqIndex);
        tables.push_back(parser);
        return m_bResult;
    }
    int32_t index = 7;
    bool bProcessed = false;
    std::vector<Value> answers, params;
    std::vector<int32_t> indexes;
    std::vector<trade::ParseRecv> tables;

private:
    EGetData* m_pData;
    bool m_bResult;
};

const char kMachineInfo[] =
    "2;;;;;13900000000;VENDOR-ID;IOS 9.3;203.0.113.9;;;TOKEN;ZAV;1.0;"
    "Dec 15 2026 10:00:00;";

class TradePipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data = std::make_shared<EGetData>(&m_bridge);
        m_data->m_macstr = "A1B2C3D4E5F6";
        m_data->m_fiosversion = 9.3;
        m_data->vendorIdentifier = "VENDOR-ID";
        m_data->buildTime = "Dec 15 2026 10:00:00";
        m_data->sdevicetoken = "TOKEN";
        m_address = std::make_shared<FixedAddress>("203.0.113.9");
        m_data->SetPublicAddressSource(m_address);
        trade::ActiveTradeAccount login;
        login.branchId = "12";
        login.account = "880001";
        login.accountType = 1;
        login.fundAccount = "550001";
        login.phoneNumber = "13900000000";
        m_data->OnTradeLoginSucceeded(login, "pw&=%1");
        m_requester = std::make_shared<TradePipelineRequester>(m_data.get());
    }

    platform::Operation2 Action() { return platform::Operation2(&TradePipelineRequester::OnAnswer); }
    const FakeSessionMgr::Call& LastCall() const { return m_bridge.Calls().back(); }

    FakeSessionMgr m_bridge;
    std::shared_ptr<EGetData> m_data;
    std::shared_ptr<FixedAddress> m_address;
    std::shared_ptr<TradePipelineRequester> m_requester;
};

TEST_F(TradePipelineTest, EachSenderWritesItsHeaderAndTheFieldsByteForByte) {
    const std::string common = "FUNCTYPE=0&BranchID=12&MAC=A1B2C3D4E5F6&F120=880001&";
    const std::string password = "F134=pw%26%3D%251&";
    const std::string machine = std::string("F1292=") + kMachineInfo + "&";
    const TradeFields fields{{"F140", "600000"}, {"F145", "100"}};
    struct Case {
        const char* name;
        std::function<int64_t()> send;
        std::string text;
    } cases[] = {
        {"sendJyReq",
         [&] { return m_data->sendJyReq(Value(), 110, m_requester, Action(), fields); },
         common + "F121=550001&" + password + "F125=1&" + machine + "F140=600000&F145=100&"},
        {"sendWebReq", [&] { return m_data->sendWebReq(3, 110, m_requester, Action(), fields); },
         common + "F121=550001&" + password + "F125=1&" + machine + "F140=600000&F145=100&"},
        {"sendWebReq2", [&] { return m_data->sendWebReq2(3, 110, m_requester, Action(), fields); },
         common + password + "F125=1&" + machine + "F140=600000&F145=100&"},
        {"sendhkWebReq",
         [&] { return m_data->sendhkWebReq(3, 110, m_requester, Action(), fields); },
         common + password + machine + "F140=600000&F145=100&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.send(), 1);
        EXPECT_EQ(LastCall().op, "Call5xHCheck");
        EXPECT_EQ(LastCall().name, "110");
        EXPECT_EQ(LastCall().sessionType, 3);
        EXPECT_EQ(LastCall().body, c.text);
    }
}

TEST_F(TradePipelineTest, ValuesCannotAddPairsAndTheHeaderFieldsAreNeverTheCallers) {
    // A value with "&", "=", "%" and line ends stays one value; pairs under
    // the header's own keys are dropped whatever the page wrote.
    const TradeFields fields{{"F140", "600000&F120=999"},
                             {"F120", "999999"},
                             {"F134", "stolen"},
                             {"F121", "777"},
                             {"BranchID", "1"},
                             {"MAC", "000000000000"},
                             {"FUNCTYPE", "9"},
                             {"F1292", "x"},
                             {"F125", "9"},
                             {"F146", "a\r\nb"}};
    m_data->sendWebReq(3, 110, m_requester, Action(), fields);
    const std::string& body = LastCall().body;
    const std::string tail = "F140=600000%26F120%3D999&F146=a%0D%0Ab&";
    ASSERT_GE(body.size(), tail.size());
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
    for (const char* stolen : {"999999", "stolen", "777", "000000000000", "FUNCTYPE=9"}) {
        EXPECT_EQ(body.find(stolen), std::string::npos) << stolen;
    }
    EXPECT_EQ(body.find("F120=880001&"), body.find("F120="));
}

TEST_F(TradePipelineTest, MarginClientsUseSessionFourAndParametersComeBackUnchanged) {
    m_data->clientinfos->m_bxyjyflag = true;
    m_data->sendJyReq(Value("mine"), 110, m_requester, Action(), {});
    EXPECT_EQ(LastCall().sessionType, 4);
    m_data->sendWebReq(7, 110, m_requester, Action(), {});
    platform::Dictionary answer{{"ERR_CODE", 0}, {"ERR_TYPE", 0}, {"KEY_DATA", "0|0|ok|"}};
    for (uint32_t job : m_bridge.Pending()) m_bridge.Answer(job, answer);
    ASSERT_EQ(m_requester->params.size(), 2u);
    EXPECT_EQ(m_requester->params[0], Value("mine"));
    EXPECT_EQ(m_requester->params[1], Value("7"));
}

TEST_F(TradePipelineTest, RefusalsAnswerAtOnceWithoutSending) {
    struct Case {
        const char* name;
        bool bBackground;
        bool bRelogin;
        std::function<void()> send;
        int32_t nCode;  // 0: sent
    } cases[] = {
        {"background", true, false,
         [&] { m_data->sendJyReq(Value(), 100, m_requester, Action(), {}); }, -101},
        {"relogin, login function exempt", false, true,
         [&] { m_data->sendJyReq(Value(), 100, m_requester, Action(), {}); }, 0},
        {"relogin, other function", false, true,
         [&] { m_data->sendJyReq(Value(), 110, m_requester, Action(), {}); }, -102},
        {"relogin, web index 1 exempt", false, true,
         [&] { m_data->sendWebReq(1, 110, m_requester, Action(), {}); }, 0},
        {"relogin, web index 2", false, true,
         [&] { m_data->sendWebReq(2, 110, m_requester, Action(), {}); }, -102},
        {"relogin, hk index 2", false, true,
         [&] { m_data->sendhkWebReq(2, 110, m_requester, Action(), {}); }, -102},
        {"background beats exemption", true, true,
         [&] { m_data->sendWebReq(1, 110, m_requester, Action(), {}); }, -101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_data->setM_bbackground(c.bBackground);
        m_data->m_breloginflag = c.bRelogin;
        const size_t calls = m_bridge.Calls().size();
        const size_t answers = m_requester->answers.size();
        c.send();
        if (c.nCode == 0) {
            EXPECT_EQ(m_bridge.Calls().size(), calls + 1);
            EXPECT_EQ(m_requester->answers.size(), answers);
            continue;
        }
        EXPECT_EQ(m_bridge.Calls().size(), calls);
        ASSERT_EQ(m_requester->answers.size(), answers + 1);
        const trade::ParseRecv& table = m_requester->tables.back();
        EXPECT_FALSE(table.bsucflag);
        EXPECT_EQ(table.psErrorNum, std::to_string(c.nCode));
        EXPECT_EQ(table.psErrorSign, std::to_string(c.nCode));
        EXPECT_EQ(table.psErrorData,
                  c.nCode == -101 ? "iphone已经锁屏" : "正在断线重连,请稍候再试");
        EXPECT_FALSE(m_requester->answers.back().Dict().Contains("KEY_DATA"));
    }
}

TEST_F(TradePipelineTest, TheRootObjectsBackgroundFlagRefusesToo) {
    auto shared = std::make_shared<core::EGetData>(nullptr);
    auto data = std::make_shared<EGetData>(&m_bridge, shared);
    data->SetPublicAddressSource(m_address);
    auto requester = std::make_shared<TradePipelineRequester>(data.get());
    shared->setM_bbackground(true);
    data->sendJyReq(Value(), 110, requester, Action(), {});
    EXPECT_TRUE(m_bridge.Calls().empty());
    ASSERT_EQ(requester->tables.size(), 1u);
    EXPECT_EQ(requester->tables[0].psErrorNum, "-101");
    shared->setM_bbackground(false);
    data->sendJyReq(Value(), 110, requester, Action(), {});
    EXPECT_EQ(m_bridge.Calls().size(), 1u);
}

TEST_F(TradePipelineTest, AnswersBecomeTablesOrErrorTriples) {
    m_requester->index = 1114;
    m_data->sendJyReq(Value(), 1114, m_requester, Action(), {});
    m_data->sendJyReq(Value(), 1114, m_requester, Action(), {});
    m_data->sendJyReq(Value(), 1114, m_requester, Action(), {});
    const std::vector<uint32_t> jobs = m_bridge.Pending();
    ASSERT_EQ(jobs.size(), 3u);
    m_bridge.Answer(jobs[0], {{"ERR_CODE", 0},
                              {"ERR_TYPE", 0},
                              {"ERR_INFO", ""},
                              {"KEY_DATA", "0\r\nF140|代码|0|F201|可用|0|\r\n600000|100|\r\n"}});
    m_bridge.Answer(jobs[1], {{"ERR_CODE", -102}, {"ERR_TYPE", -102}, {"ERR_INFO", "断线"}});
    m_bridge.Answer(jobs[2], {{"ERR_CODE", 0}, {"ERR_TYPE", 0}});  // no reply text
    ASSERT_EQ(m_requester->tables.size(), 3u);
    EXPECT_TRUE(m_requester->bProcessed);
    EXPECT_EQ(m_requester->indexes, (std::vector<int32_t>{1114, 1114, 1114}));
    EXPECT_TRUE(m_requester->tables[0].bsucflag);
    EXPECT_EQ(m_requester->tables[0].getFieldData(0, 201), "100");
    EXPECT_EQ(m_requester->tables[0].nreqindex, 1114);
    EXPECT_FALSE(m_requester->tables[1].bsucflag);
    EXPECT_EQ(m_requester->tables[1].psErrorSign, "-102");
    EXPECT_EQ(m_requester->tables[1].psErrorData, "断线");
    EXPECT_EQ(m_requester->tables[2].psErrorNum, "-104");
    EXPECT_EQ(m_requester->tables[2].psErrorData, "应答包处理失败");
}

TEST_F(TradePipelineTest, DispatchAnswersYesWhateverTheDestinationSays) {
    auto refusing = std::make_shared<TradePipelineRequester>(m_data.get(), false);
    m_data->sendJyReq(Value(), 110, refusing, Action(), {});
    m_bridge.Answer(m_bridge.Pending().at(0), {{"ERR_CODE", 0}, {"KEY_DATA", "0|0|ok|"}});
    EXPECT_TRUE(refusing->bProcessed);
    // An object without OnReceiveData takes no table and the dispatch still
    // answers YES.
    platform::Object plain;
    EXPECT_TRUE(m_data->ProcessResultDict(1, Value(platform::Dictionary{{"ERR_CODE", 0}}), &plain));
}

TEST_F(TradePipelineTest, TheLogNamesFunctionJobCodeAndLengthButNoText) {
    platform::LogCapture log;
    m_data->sendJyReq(Value(), 1124, m_requester, Action(), TradeFields{{"F140", "SECRET-FIELD"}});
    const std::string reply = "0\r\nF300|余额|0|\r\nSECRET-REPLY|\r\n";
    m_bridge.Answer(m_bridge.Pending().at(0), {{"ERR_CODE", 0}, {"KEY_DATA", reply}});
    EXPECT_TRUE(log.Contains("function 1124, job 1"));
    EXPECT_TRUE(log.Contains("code 0, " + std::to_string(reply.size()) + " bytes"));
    for (const std::string& line : log.Lines()) {
        for (const char* secret : {"SECRET", "pw", "880001", "550001"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(TradePipelineTest, DeferredSendWaitsOnTheClockAndRearmsWhileInTheBackground) {
    clib::ManualClock clock;
    clib::ScopedClock installed(&clock);
    platform::RunLoop& loop = platform::RunLoop::Main();
    auto record = std::make_shared<const SessionCallParam>(m_requester, Action(), Value("p"));
    m_data->ScheduleSend({1122, "F123=1&", 3, record}, 500);
    clock.Advance(499);
    loop.RunDue();
    EXPECT_TRUE(m_bridge.Calls().empty());
    m_data->setM_bbackground(true);
    clock.Advance(1);
    loop.RunDue();  // due, but in the background: again in one second
    EXPECT_TRUE(m_bridge.Calls().empty());
    clock.Advance(1000);
    loop.RunDue();  // still in the background
    EXPECT_TRUE(m_bridge.Calls().empty());
    m_data->setM_bbackground(false);
    clock.Advance(999);
    loop.RunDue();
    EXPECT_TRUE(m_bridge.Calls().empty());
    clock.Advance(1);
    loop.RunDue();
    ASSERT_EQ(m_bridge.Calls().size(), 1u);
    EXPECT_EQ(LastCall().name, "1122");
    EXPECT_EQ(LastCall().body, "F123=1&");
    // No answer reaches the requester from the deferred send itself.
    EXPECT_TRUE(m_requester->answers.empty());
    m_data->OnTimeSend(nullptr);  // no information: nothing
    EXPECT_EQ(m_bridge.Calls().size(), 1u);
}

TEST_F(TradePipelineTest, MachineInformationWaitsForTheAddressQueryThenStays) {
    auto data = std::make_shared<EGetData>(&m_bridge);
    data->vendorIdentifier = "V";
    data->buildTime = "B";
    data->m_fiosversion = 5.1;  // before 6.0: no vendor identifier
    auto address = std::make_shared<FixedAddress>("198.51.100.7");
    address->bDone = false;
    data->SetPublicAddressSource(address);
    EXPECT_EQ(data->GetMachinInfo(), "2;;;;;;;IOS 5.1;;;;;ZAV;1.0;B;");
    address->bDone = true;
    EXPECT_EQ(data->GetMachinInfo(), "2;;;;;;;IOS 5.1;198.51.100.7;;;;ZAV;1.0;B;");
    data->sdevicetoken = "LATER";
    EXPECT_EQ(data->GetMachinInfo(), "2;;;;;;;IOS 5.1;198.51.100.7;;;;ZAV;1.0;B;");
    EXPECT_EQ(address->lookups, 2);
}

TEST_F(TradePipelineTest, LoginsFillTheClientStateAndLogoutClearsTheLogin) {
    std::vector<std::string> heard;
    m_data->AddLoginListener([&](trade::ClientInfo& client) { heard.push_back(client.m_zjzh); });
    trade::ActiveTradeAccount login;
    login.account = "880002";
    login.fundAccount = "550002";
    login.brokerNumber = 50;
    trade::GdmxInfo first, second;
    first.gddm = "A001";
    first.wttype = 1;
    second.gddm = "0002";
    login.shareholders = {first, second};
    m_data->OnTradeLoginSucceeded(login, "secret");
    EXPECT_EQ(heard, std::vector<std::string>{"550002"});
    EXPECT_TRUE(m_data->tradeLoginFlag);
    EXPECT_EQ(m_data->GetStartIndex(), 0);
    // The password is kept enciphered only.
    ASSERT_TRUE(m_data->inputSave.password.has_value());
    EXPECT_EQ(m_data->inputSave.password->view().find("secret"), std::string_view::npos);
    EXPECT_NE(m_data->RequestText(0, {}).find("&F134=secret&"), std::string::npos);
    m_data->setInputSaveInfo();
    EXPECT_EQ(m_data->inputSave.gddm, "A001");
    EXPECT_EQ(m_data->inputSave.accoutType, 1);
    trade::EncryptZjmm(m_data->inputSave, "fund");
    m_data->logoutTrade();
    EXPECT_FALSE(m_data->tradeLoginFlag);
    EXPECT_EQ(m_data->clientinfos, nullptr);
    EXPECT_EQ(m_data->GetStartIndex(), 1);
    EXPECT_FALSE(m_data->inputSave.password.has_value());
    EXPECT_TRUE(m_data->inputSave.zjmm.has_value());  // the fund password stays
    const std::string text = m_data->RequestText(0, {});
    EXPECT_NE(text.find("&F120=&F121=&F134=&"), std::string::npos) << text;
    EXPECT_TRUE(m_data->inputSave.branchId.empty());
    // A request after logout goes on session type 3.
    m_data->sendJyReq(Value(), 110, m_requester, Action(), {});
    EXPECT_EQ(LastCall().sessionType, 3);
}

TEST_F(TradePipelineTest, TheConnectionDescriptionIsReadFromTheCachesFolder) {
    TempFolder root;
    platform::Folders::SetRoot(root.Path());
    EXPECT_EQ(m_data->GetNetState(), std::nullopt);  // no file
    const std::string folder = platform::Folders::Caches() + "/home/syscfg";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/roved.xml") << R"(<?xml version="1.0" encoding="gb2312"?>
<Root><Cluster ID="1"><Host ID="1" Name="Q1" Addr="127.0.0.1:7709"/></Cluster></Root>)";
    auto cb = std::make_shared<const SessionCallParam>(std::make_shared<platform::Object>(),
                                                       platform::Operation1());
    m_bridge.ConnectSession(0, cb);
    const auto lines = m_data->GetNetState();
    platform::Folders::SetRoot("");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(1), "行情服务器名称   Q1");
    EXPECT_EQ(lines->back(), "交易服务器地址   未连接交易主站");
}

TEST(TradeSmallOperations, WeakPasswordsStartIndexAndBrokers) {
    struct {
        const char* password;
        bool bWeak;
    } passwords[] = {{"12345", true},   {"zzzzz", true},   {"111abc", true},
                     {"123xyz", true},  {"cba987", true},  {"112abc", false},
                     {"135790", false}, {"a1b2c3", false}, {"", true}};
    for (const auto& c : passwords) {
        EXPECT_EQ(EGetData::IsWeakPassword(c.password), c.bWeak) << c.password;
    }
    EXPECT_EQ(EGetData::trim(std::string_view("abc\0def", 7)), "abc");
    EXPECT_EQ(EGetData::trim(""), "");
    for (int broker : {2, 18, 33, 40, 48, 50, 53, 75, 111, 114, 815}) {
        EXPECT_TRUE(EGetData::IsGetYybQs(broker)) << broker;
    }
    for (int broker : {0, 1, 3, 49, 816}) EXPECT_FALSE(EGetData::IsGetYybQs(broker)) << broker;
}

}  // namespace
