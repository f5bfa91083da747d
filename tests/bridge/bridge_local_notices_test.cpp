// Local data-service notices over fake sessions: each name reaches its
// receiver, the upgrade and self-stock receivers end with their run, and the
// cache and quote notices are unpacked from the body's event description.
#include <gtest/gtest.h>

#include "bridge_rig.h"

namespace {

using namespace bridgetest;
using platform::Value;

class UpdateReceiver : public UpdateNotifyProtocol {
public:
    bool OnProcess(const platform::Dictionary& answer, const Value& param) override {
        calls.push_back("progress " + param.StringValue() + " " + answer["ERR_CODE"].StringValue());
        if (onCall) onCall();
        return true;
    }
    bool OnUpdateDone(const platform::Dictionary& answer, const Value& param) override {
        calls.push_back("done " + param.StringValue() + " " + answer["ERR_CODE"].StringValue());
        if (onCall) onCall();
        return true;
    }
    std::vector<std::string> calls;
    std::function<void()> onCall;
};

class StockReceiver : public SelfStockNotifyProtocol {
public:
    bool OnSelfStockDone(const platform::Dictionary&, const Value& param) override {
        calls.push_back(param.StringValue());
        return true;
    }
    std::vector<std::string> calls;
};

class CacheReceiver : public HQCacheNotifyProtocol {
public:
    bool OnHQViewRefresh(const HQCacheReqParam& req, const Value& param) override {
        calls.push_back("refresh " + std::to_string(req.pageID) + "/" + std::to_string(req.viewID) +
                        "/" + std::to_string(req.batchID) + " " + param.StringValue());
        return true;
    }
    bool OnHQUpdateTime(const std::string& time, uint64_t pageID, const Value&) override {
        calls.push_back("time " + time + " " + std::to_string(pageID));
        return true;
    }
    bool OnTickUpdate(const std::string& code, int64_t market, const Value&) override {
        return Quote("tick", code, market);
    }
    bool OnZSTUpdate(const std::string& code, int64_t market, const Value&) override {
        return Quote("zst", code, market);
    }
    bool OnCombHQUpdate(const std::string& code, int64_t market, const Value&) override {
        return Quote("comb", code, market);
    }
    bool OnHQInfoUpdate(const std::string& code, int64_t market, const Value&) override {
        return Quote("info", code, market);
    }
    bool Quote(const char* what, const std::string& code, int64_t market) {
        calls.push_back(std::string(what) + " " + code + " " + std::to_string(market));
        return true;
    }
    std::vector<std::string> calls;
};

// The body of a cache or quote notice: an IX answer whose "Content" field
// holds the event description.
std::string EventBody(const std::string& json, int returnNo = 0) {
    std::string escaped;
    for (char c : json) {
        if (c == '|' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return "IX,SPEC=546,STRUCT=0\r\n" + std::to_string(returnNo) + "||1|||\r\n1,Content|\r\n" +
           escaped + "|\r\n";
}

class LocalNotices : public BridgeRig {
protected:
    // Queues a local notice on the session and delivers it.
    void Notice(Session* p, const char* name, const std::string& body = std::string(),
                DWORD dwErrCode = 0, DWORD dwErrType = 0) {
        Job* pJob = p->Queue(SE_JOBDONE, "CTAJob_InetKwL", 77, 5);
        pJob->SetItem("Name", name);
        if (!body.empty()) pJob->SetItem("Body", body);
        pJob->m_dwErrCode = dwErrCode;
        pJob->m_dwErrType = dwErrType;
        Deliver();
    }
};

TEST_F(LocalNotices, UpgradeReceiverLivesUntilItsRunEnds) {
    Session* p = Open(0);
    auto r = std::make_shared<UpdateReceiver>();
    bridge->Update(UpdateNotifyParam(r, Value("u")), 0);
    Notice(p, "Local:UPDS_progress");
    Notice(p, "Local:UPDS_progress", "", 10001, 0);  // reports an error: delivered, then ended
    Notice(p, "Local:UPDS_progress");
    EXPECT_EQ((std::vector<std::string>{"progress u 0", "progress u 10001"}), r->calls);

    // Each finishing name ends the run; a second one reaches nobody.
    for (const char* name : {"Local:UPDS_Done", "Local:UpgradeService"}) {
        SCOPED_TRACE(name);
        r->calls.clear();
        bridge->Update(UpdateNotifyParam(r, Value("v")), 0);
        Notice(p, name);
        Notice(p, name);
        EXPECT_EQ(std::vector<std::string>{"done v 0"}, r->calls);
    }

    // A receiver registered during the finishing call is ended with it.
    r->calls.clear();
    auto next = std::make_shared<UpdateReceiver>();
    r->onCall = [&] { bridge->Update(UpdateNotifyParam(next, Value("n")), 0); };
    bridge->Update(UpdateNotifyParam(r, Value("w")), 0);
    Notice(p, "Local:UPDS_Done");
    Notice(p, "Local:UPDS_Done");
    EXPECT_EQ(std::vector<std::string>{"done w 0"}, r->calls);
    EXPECT_TRUE(next->calls.empty());
}

TEST_F(LocalNotices, SelfStockReceiverGetsOneNotice) {
    Session* p = Open(5);
    auto r = std::make_shared<StockReceiver>();
    Notice(p, "Local:SelfStockDS");  // nobody registered
    bridge->SelfStockDS(SelfStockNotifyParam(r, Value("s")), 5, false, false, "");
    Notice(p, "Local:SelfStockDS");
    Notice(p, "Local:SelfStockDS");
    EXPECT_EQ(std::vector<std::string>{"s"}, r->calls);
    // A receiver gone before its notice is simply not called.
    bridge->StockDSMerge(SelfStockNotifyParam(std::make_shared<StockReceiver>()), 5, "");
    Notice(p, "Local:SelfStockDS");
    EXPECT_EQ(0u, bridge->PendingJobs());
}

TEST_F(LocalNotices, CacheNoticesReachTheReceiverOfTheirPage) {
    Session* p = Open(0);
    auto r = std::make_shared<CacheReceiver>();
    HQCacheNotifyParam reg(r, Value("c"));
    reg.pageID = 8;
    bridge->RegHQCacheNotify(reg);
    const char* refresh8 = R"({"OperType":"ViewRefresh","PageID":"8","ViewID":"3","BatchID":12})";
    Notice(p, "Local:CacheNotify", EventBody(refresh8));
    Notice(p, "Local:CacheNotify",
           EventBody(R"({"OperType":"ViewRefresh","PageID":"7","ViewID":"3","BatchID":1})"));
    Notice(p, "Local:CacheNotify",
           EventBody(R"({"OperType":"UpdateTime","PageID":8,"UpdateTime":"09:31:05"})"));
    Notice(p, "Local:CacheNotify", EventBody(R"({"OperType":"ClearPage","PageID":"8"})"));
    EXPECT_EQ((std::vector<std::string>{"refresh 8/3/12 c", "time 09:31:05 8"}), r->calls);

    // Bodies that carry no usable description are dropped.
    r->calls.clear();
    Notice(p, "Local:CacheNotify", EventBody(refresh8, 5));       // an error return
    Notice(p, "Local:CacheNotify", EventBody("{\"OperType\":"));  // no valid JSON
    Notice(p, "Local:CacheNotify", "not an IX dataset");
    Notice(p, "Local:CacheNotify");  // no body
    Notice(p, "Local:CacheNotify",
           "IX,SPEC=546,STRUCT=0\r\n0||1|||\r\n1,Other|\r\n{\"OperType\":\"ViewRefresh\"}|\r\n");
    // Only the first 1,023 bytes of the description count.
    Notice(p, "Local:CacheNotify",
           EventBody(R"({"OperType":"ViewRefresh","PageID":"8","Pad":")" + std::string(1000, 'p') +
                     "\"}"));
    EXPECT_TRUE(r->calls.empty());

    // The registration stays until it is removed.
    Notice(p, "Local:CacheNotify", EventBody(refresh8));
    bridge->UnregHQCacheNotify();
    Notice(p, "Local:CacheNotify", EventBody(refresh8));
    EXPECT_EQ(std::vector<std::string>{"refresh 8/3/12 c"}, r->calls);
}

TEST_F(LocalNotices, QuoteNoticesIgnoreThePage) {
    Session* p = Open(0);
    auto r = std::make_shared<CacheReceiver>();
    HQCacheNotifyParam reg(r);
    reg.pageID = 8;
    bridge->RegHQCacheNotify(reg);
    struct Case {
        const char* operType;
        const char* expected;
    };
    const Case cases[] = {{"TickUpdate", "tick 600001 1"},
                          {"ZSTUpdate", "zst 600001 1"},
                          {"CombHQUpdate", "comb 600001 1"},
                          {"HQINFOUpdate", "info 600001 1"},
                          {"Other", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operType);
        r->calls.clear();
        Notice(p, "Local:HQDataNotify",
               EventBody(std::string(R"({"OperType":")") + c.operType +
                         R"(","Code":"600001","SetCode":"1","PageID":"2"})"));
        if (c.expected == nullptr)
            EXPECT_TRUE(r->calls.empty());
        else
            EXPECT_EQ(std::vector<std::string>{c.expected}, r->calls);
    }
}

TEST_F(LocalNotices, SessionsWithoutTheNamesTreatThemAsAnswers) {
    // Session 5 takes the first four names only; session 1 none.
    Session* pTP = Open(5);
    Session* pHQ2 = Open(1);
    auto r = std::make_shared<CacheReceiver>();
    bridge->RegHQCacheNotify(HQCacheNotifyParam(r));
    auto u = std::make_shared<UpdateReceiver>();
    bridge->Update(UpdateNotifyParam(u, Value("u")), 5);
    bridge->CallKwL("Fn", "b", 5, AnswerTo(requester, Value(1)));
    bridge->CallKwL("Fn", "b", 1, AnswerTo(requester, Value(2)));
    const std::string body = EventBody(R"({"OperType":"TickUpdate","Code":"1","SetCode":1})");
    Job* pJob = pTP->Queue(SE_JOBDONE, "CTAJob_InetKwL", 1, 5);
    pJob->SetItem("Name", "Local:HQDataNotify");
    pJob->SetItem("Body", body);
    pHQ2->Queue(SE_JOBDONE, "CTAJob_InetKwL", 2, 5)->SetItem("Name", "Local:UPDS_Done");
    Deliver();
    EXPECT_TRUE(r->calls.empty());
    EXPECT_TRUE(u->calls.empty());
    ASSERT_EQ(2u, requester->answers.size());
    EXPECT_EQ(1, requester->params[0].IntValue());
    EXPECT_EQ(2, requester->params[1].IntValue());
    // Session 5 does route the upgrade names.
    Notice(pTP, "Local:UPDS_Done");
    EXPECT_EQ(std::vector<std::string>{"done u 0"}, u->calls);
}

}  // namespace
