// The answer cache over a recording session: page-cache hits and misses,
// stale answers served and refreshed in the background, refresh batches and
// page notices on the test clock, and the offline cache serving stored
// answers while the network is down.
#include <gtest/gtest.h>

#include <memory>

#include "clock/clock.h"
#include "datacache.h"
#include "datasvc_fakes.h"
#include "feature/iximplv2.h"
#include "litejson/json.h"
#include "temp_folder.h"

namespace {

using zav::mobile::CDataCache;

// One cache notice: its JSON content, read back from the local event's body.
struct Notice {
    std::string strOper, strPage, strView, strInfo;
    int nBatch = -1;
};

// The message of a local event's return line.
std::string ReturnText(const std::string& strName, std::string strBody) {
    CIXCommon ix;
    if (!ix.CreateStructToNodeRead(strName.c_str(), &strBody[0], (DWORD)strBody.size()))
        return "<unreadable>";
    char sz[256] = "";
    ix.GetErrmsg(sz, sizeof(sz));
    return sz;
}

class CacheRig {
public:
    explicit CacheRig(std::initializer_list<std::pair<const char*, const char*>> settings) {
        for (const auto& kv : settings) core.SetPublic(kv.first, kv.second);
        cache = std::make_unique<CDataCache>(&core);
    }

    dsfake::Job* Request(DWORD dwReqNo, const std::string& strBody, const std::string& strOptions,
                         const char* lpszClass = "CTAJob_Redirect", const char* lpszName = "") {
        auto* pJob = static_cast<dsfake::Job*>(session.CreateJob(lpszClass, 0, 5));
        pJob->_set("ReqNo", dwReqNo);
        if (lpszName[0] != 0) pJob->_set("Name", lpszName);
        pJob->_set("Body", strBody.data(), (DWORD)strBody.size());
        pJob->_set("JobDataString", strOptions.c_str());
        session.SendJob(pJob);
        return pJob;
    }
    // Splits what the session delivered into answers and cache notices.
    void Take(std::vector<std::string>* pAnswers, std::vector<Notice>* pNotices) {
        for (const dsfake::Delivered& d : session.TakeDelivered()) {
            if (d.strName != "Local:CacheNotify") {
                if (pAnswers != nullptr) pAnswers->push_back(d.strBody);
                continue;
            }
            Notice n;
            const size_t nOpen = d.strBody.find('{'), nClose = d.strBody.rfind('}');
            HJSONVARIANT h =
                JsonVariantParse(d.strBody.substr(nOpen, nClose + 1 - nOpen).c_str(), 936, 936);
            auto text = [h](const char* lpsz) {
                HJSONVARIANT m = JsonVariantGetMember(h, lpsz, FALSE);
                std::string s = m != nullptr ? JsonVariantGetString(m, TRUE) : "";
                JsonVariantReleaseRef(m);
                return s;
            };
            n.strOper = text("OperType");
            n.strPage = text("PageID");
            n.strView = text("ViewID");
            const std::string strBatch = text("BatchID");
            if (!strBatch.empty()) n.nBatch = atoi(strBatch.c_str());
            n.strInfo = ReturnText(d.strName, d.strBody);
            if (d.dwErrType != 0) n.strOper = "error:" + std::to_string((int)d.dwErrType);
            JsonVariantReleaseRef(h);
            if (pNotices != nullptr) pNotices->push_back(n);
        }
    }
    // Stores an answer for a request: a miss, then the server's answer.
    void Prime(DWORD dwReqNo, const std::string& strBody, const std::string& strOptions,
               const std::string& strAnswer) {
        dsfake::Job* pJob = Request(dwReqNo, strBody, strOptions);
        session.Answer(pJob, strAnswer);
        session.TakeDelivered();
    }

    clib::ManualClock clock;
    clib::ScopedClock scoped{&clock};
    TempFolder dir;
    dsfake::Session session;
    dsfake::Client client{&session};
    dsfake::AppCore core{&session, &client, dir.Path() + "/"};
    std::unique_ptr<CDataCache> cache;
};

const char kPage7View1[] = R"({"PageID":7,"ViewID":1})";

// A background refresh the session refuses (its login gate) is forgotten,
// so the job the engine's pool hands its address to next is answered to its
// own requester and stored under its own request. A request refused after
// the cache recorded it stays held, with a reference of its own, until its
// session's client goes.
TEST(DataCache, RefusedJobsAreNotTakenForLaterOnes) {
    CacheRig rig({{"UserNewCache", "1"}});
    rig.Prime(4654, "KL", kPage7View1, "K1");
    rig.clock.Advance(60001);
    rig.session.m_dwRefuse = 18;
    std::vector<std::string> answers;
    rig.Request(4654, "KL", kPage7View1);
    rig.Take(&answers, nullptr);
    EXPECT_EQ(std::vector<std::string>{"K1"}, answers);  // served from the store
    dsfake::Job* pRefresh = rig.session.LastCreated("CTAJob_Redirect");
    EXPECT_EQ(0u, rig.cache->HeldJobCount());
    EXPECT_EQ(0, pRefresh->m_nRef.load());

    // The pool hands it to a request that wants no caching.
    rig.session.m_dwRefuse = 0;
    pRefresh->m_nRef = 1;
    pRefresh->_set("JobDataString", "");
    pRefresh->_set("Body", "OTHER", 5u);
    rig.session.SendJob(pRefresh);
    rig.session.Answer(pRefresh, "theirs");
    answers.clear();
    rig.Take(&answers, nullptr);
    EXPECT_EQ(std::vector<std::string>{"theirs"}, answers);
    // The stored answer of the stale request is unchanged.
    rig.clock.Advance(1);
    answers.clear();
    rig.Request(4654, "KL", R"({"PageID":7,"ViewID":1,"GetCache":1})");
    rig.Take(&answers, nullptr);
    EXPECT_EQ(std::vector<std::string>{"K1"}, answers);

    rig.session.m_dwRefuse = 18;
    dsfake::Job* pMiss = rig.Request(4655, "TK", kPage7View1);  // recorded, then refused
    EXPECT_EQ(1u, rig.cache->HeldJobCount());
    EXPECT_EQ(2, pMiss->m_nRef.load());
    rig.cache->OnClientGone(&rig.client, &rig.session);
    EXPECT_EQ(0u, rig.cache->HeldJobCount());
    EXPECT_EQ(1, pMiss->m_nRef.load());
}

TEST(DataCache, PageCacheMissThenHitThenStaleAnswerRefreshed) {
    CacheRig rig({{"UserNewCache", "1"}});
    std::vector<std::string> answers;
    std::vector<Notice> notices;

    dsfake::Job* pFirst = rig.Request(4654, "KL", kPage7View1);
    ASSERT_EQ(1u, rig.session.Sent().size());  // a miss goes to the server
    rig.session.Answer(pFirst, "K1");
    rig.Take(&answers, &notices);
    EXPECT_EQ(std::vector<std::string>{"K1"}, answers);  // and reaches the requester

    // Exactly 60000 ms old is fresh: answered from the database, nothing sent.
    rig.clock.Advance(60000);
    answers.clear();
    rig.Request(4654, "KL", kPage7View1);
    rig.Take(&answers, &notices);
    EXPECT_EQ(std::vector<std::string>{"K1"}, answers);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(1u, rig.session.Sent().size());

    // One ms later it is stale: served at once, the page told its data time,
    // and the server asked again in the background.
    rig.clock.Advance(1);
    answers.clear();
    rig.Request(4654, "KL", kPage7View1);
    rig.Take(&answers, &notices);
    EXPECT_EQ(std::vector<std::string>{"K1"}, answers);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("UpdateTime", notices[0].strOper);
    EXPECT_EQ("数据更新", notices[0].strInfo);
    ASSERT_EQ(2u, rig.session.Sent().size());
    dsfake::Job* pRefresh = rig.session.Sent()[1];
    EXPECT_EQ(4654u, pRefresh->m_dwReqNo);
    EXPECT_EQ("KL", pRefresh->m_strBody);
    EXPECT_NE(std::string::npos, pRefresh->m_strJobData.find("CacheReq"));

    // The refresh's answer reaches no requester; the view and page notices follow.
    answers.clear();
    notices.clear();
    rig.session.Answer(pRefresh, "K2");
    rig.Take(&answers, &notices);
    EXPECT_TRUE(answers.empty());
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ("ViewRefresh", notices[0].strOper);
    EXPECT_EQ("1", notices[0].strView);
    EXPECT_EQ("7", notices[0].strPage);
    EXPECT_EQ("UpdateTime", notices[1].strOper);
    EXPECT_EQ("页面数据更新", notices[1].strInfo);
    EXPECT_EQ(notices[0].nBatch, notices[1].nBatch);

    // The page asks again with "GetCache": the fresh row, no refresh, no notice.
    rig.clock.Advance(120000);
    answers.clear();
    notices.clear();
    rig.Request(4654, "KL", R"({"PageID":7,"ViewID":1,"GetCache":"TRUE"})");
    rig.Take(&answers, &notices);
    EXPECT_EQ(std::vector<std::string>{"K2"}, answers);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(2u, rig.session.Sent().size());
}

TEST(DataCache, RequestsNotCachedGoToTheServerUntouched) {
    CacheRig rig({{"UserNewCache", "1"}, {"UseHQDataMaintain", "1"}});
    // Without options, with options that are not JSON, and with a request
    // the quote maintenance service keeps: sent every time, nothing served.
    for (const char* lpszOptions : {"", "{not json", R"({"OperType":"GetZST"})"}) {
        for (int i = 0; i < 2; ++i) {
            dsfake::Job* pJob = rig.Request(4650, "Q", lpszOptions);
            rig.session.Answer(pJob, "A");
        }
    }
    EXPECT_EQ(6u, rig.session.Sent().size());
    EXPECT_EQ(0, rig.cache->Store().CountRows());
    // An answer with an error empties the stored one: the next request asks again.
    rig.Prime(4650, "E", "{}", "A");
    rig.clock.Advance(5000);
    rig.Request(4650, "E", "{}");  // stale: served, refresh sent
    dsfake::Job* pRefresh = rig.session.Sent().back();
    rig.session.Answer(pRefresh, "x", 3, "failed");
    rig.session.TakeDelivered();
    const size_t nSent = rig.session.Sent().size();
    rig.Request(4650, "E", "{}");
    EXPECT_EQ(nSent + 1, rig.session.Sent().size());
}

TEST(DataCache, FreshnessTableAndNeedCache) {
    CacheRig rig({{"UserNewCache", "1"}, {"NeedCache", "ZXG.*,300000;4654,10000;;4650,0"}});
    struct Row {
        const char* lpszKey;
        INT64 nMs;
    };
    for (const Row& row :
         {Row{"CTAJob_Redirect.*", 2000}, Row{"4630", 600000}, Row{"4650", 2000},
          Row{"4654", 10000}, Row{"ZXG.*", 300000}, Row{"4670", 60000}, Row{"ZXG:QueryVer", -1}})
        EXPECT_EQ(row.nMs, rig.cache->FreshnessRow(row.lpszKey)) << row.lpszKey;

    // A named service is cached through its module's wildcard.
    dsfake::Job* pJob = rig.Request(0, "V", "{}", "CTAJob_InetKwL", "ZXG:QueryVer");
    rig.session.Answer(pJob, "ver1");
    rig.session.TakeDelivered();
    std::vector<std::string> answers;
    rig.Request(0, "V", "{}", "CTAJob_InetKwL", "ZXG:QueryVer");
    rig.Take(&answers, nullptr);
    EXPECT_EQ(std::vector<std::string>{"ver1"}, answers);
    EXPECT_EQ(1u, rig.session.Sent().size());
    // Another module has no row: never cached.
    rig.Request(0, "V", "{}", "CTAJob_InetKwL", "ABC:Query");
    rig.Request(0, "V", "{}", "CTAJob_InetKwL", "ABC:Query");
    EXPECT_EQ(3u, rig.session.Sent().size());
}

TEST(DataCache, RefreshBatchesOnTheTestClock) {
    CacheRig rig({{"UserNewCache", "1"}});
    const char kV1[] = R"({"PageID":"7","ViewID":"1"})";
    const char kV2[] = R"({"PageID":"7","ViewID":"2"})";
    rig.Prime(4654, "A", kV1, "a");
    rig.Prime(4654, "B", kV2, "b");
    rig.Prime(4654, "C", kV1, "c");
    rig.clock.Advance(61000);  // all stale, none older than 180 s

    std::vector<Notice> notices;
    rig.Request(4654, "A", kV1);  // opens a cycle
    dsfake::Job* pA = rig.session.Sent().back();
    rig.clock.Advance(300);
    rig.Request(4654, "B", kV2);  // 300 ms later: same batch
    dsfake::Job* pB = rig.session.Sent().back();
    rig.clock.Advance(200);
    rig.Request(4654, "C", kV1);  // 500 ms after the cycle began: a new batch
    dsfake::Job* pC = rig.session.Sent().back();
    rig.Take(nullptr, &notices);
    ASSERT_EQ(2u, notices.size());  // the first data-time notice of each batch
    EXPECT_EQ("UpdateTime", notices[0].strOper);
    EXPECT_EQ("UpdateTime", notices[1].strOper);

    notices.clear();
    rig.session.Answer(pA, "a2");  // view 1 done; the page waits for view 2
    rig.Take(nullptr, &notices);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("ViewRefresh", notices[0].strOper);
    EXPECT_EQ("1", notices[0].strView);
    const int nBatch = notices[0].nBatch;

    notices.clear();
    rig.session.Answer(pB, "b2");
    rig.Take(nullptr, &notices);
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ("ViewRefresh", notices[0].strOper);
    EXPECT_EQ("2", notices[0].strView);
    EXPECT_EQ(nBatch, notices[0].nBatch);
    EXPECT_EQ("UpdateTime", notices[1].strOper);
    EXPECT_EQ(nBatch, notices[1].nBatch);

    notices.clear();
    rig.session.Answer(pC, "c2");
    rig.Take(nullptr, &notices);
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(nBatch + 1, notices[1].nBatch);

    // "GetBatchID" shares the counter.
    DWORD dwBatch = 0;
    rig.cache->Execute("GetBatchID", &dwBatch);
    EXPECT_EQ((DWORD)nBatch + 2, dwBatch);
}

TEST(DataCache, OldPageIsClearedAndDisconnectedSessionGetsNoRefresh) {
    CacheRig rig({{"UserNewCache", "1"}});
    rig.Prime(4654, "A", kPage7View1, "a");
    rig.clock.Advance(4 * 60000);
    rig.session.m_bConnected = false;
    std::vector<std::string> answers;
    std::vector<Notice> notices;
    rig.Request(4654, "A", kPage7View1);
    rig.Take(&answers, &notices);
    EXPECT_EQ(std::vector<std::string>{"a"}, answers);  // served while disconnected
    EXPECT_EQ(1u, rig.session.Sent().size());           // no refresh
    rig.session.m_bConnected = true;
    notices.clear();
    rig.Request(4654, "A", kPage7View1);
    dsfake::Job* pRefresh = rig.session.Sent().back();
    rig.Take(nullptr, nullptr);
    rig.session.Answer(pRefresh, "a2");
    rig.Take(nullptr, &notices);
    ASSERT_EQ(3u, notices.size());
    EXPECT_EQ("ClearPage", notices[0].strOper);  // the page's data is four minutes old
    EXPECT_EQ("ViewRefresh", notices[1].strOper);
    EXPECT_EQ("UpdateTime", notices[2].strOper);
}

TEST(DataCache, OfflineCacheServesStoredAnswersWhileTheNetworkIsDown) {
    CacheRig rig({{"UserCache", "1"}});
    dsfake::Job* pJob = rig.Request(4650, "Q", "");
    rig.session.Answer(pJob, "quote");
    rig.session.TakeDelivered();

    for (int nCase = 0; nCase < 2; ++nCase) {
        // Disconnected, then connected with the network reported down.
        rig.session.m_bConnected = nCase == 1;
        rig.core.m_dwNetwork = nCase == 1 ? 0 : 1;
        std::vector<std::string> answers;
        std::vector<Notice> notices;
        const size_t nSent = rig.session.Sent().size();
        rig.Request(4650, "Q", "");
        rig.Take(&answers, &notices);
        EXPECT_EQ(std::vector<std::string>{"quote"}, answers) << nCase;
        ASSERT_EQ(1u, notices.size());
        EXPECT_EQ("error:-1", notices[0].strOper);
        EXPECT_EQ("网络连接失败,当前显示数据为历史缓存,仅供参考!", notices[0].strInfo);
        EXPECT_EQ(nSent, rig.session.Sent().size());
        // Nothing stored for this body: it goes to the session unchanged.
        rig.Request(4650, "other", "");
        EXPECT_EQ(nSent + 1, rig.session.Sent().size());
    }
    // Online again: asked from the server, the new answer replaces the old.
    rig.session.m_bConnected = true;
    rig.core.m_dwNetwork = 1;
    pJob = rig.Request(4650, "Q", "");
    rig.session.Answer(pJob, "quote2");
    rig.session.m_bConnected = false;
    rig.session.TakeDelivered();
    std::vector<std::string> answers;
    rig.Request(4650, "Q", "");
    rig.Take(&answers, nullptr);
    EXPECT_EQ(std::vector<std::string>{"quote2"}, answers);
}

TEST(DataCache, BothModesOffOpensNothingAndClearingEmptiesTheStore) {
    {
        CacheRig rig({});
        EXPECT_TRUE(rig.session.Hooks().empty());
        EXPECT_FALSE(rig.cache->Store().IsOpen());
        DWORD dw[4] = {9, 9, 9, 9};
        rig.cache->Execute("GetTraffic", &dw[0], &dw[1], &dw[2], &dw[3]);
        EXPECT_EQ(0u, dw[2]);
    }
    CacheRig rig({{"UserNewCache", "1"}});
    rig.Prime(4654, "A", kPage7View1, "answer");
    rig.Request(4654, "A", kPage7View1);
    DWORD dw[4] = {0, 0, 0, 0};
    rig.cache->Execute("GetTraffic", &dw[0], &dw[1], &dw[2], &dw[3]);
    EXPECT_EQ(1u, dw[2]);  // the request body served from the cache
    EXPECT_EQ(6u, dw[3]);  // the stored answer
    rig.cache->SetOption("ClearCache");
    EXPECT_EQ(0, rig.cache->Store().CountRows());
}

}  // namespace
