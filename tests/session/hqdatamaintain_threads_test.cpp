// The quote maintenance service under threads as the session layer runs it:
// pushes and poll answers merged on engine threads while the main thread
// runs the store's timers, reads the kept data and changes the subscription
// (which replaces or drops the store the engine threads may be using).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "clock/clock.h"
#include "datasvc_fakes.h"
#include "hqdatamaintainsvr.h"
#include "quote_record_builder.h"
#include "quote_records.h"
#include "temp_folder.h"
#include "test_day.h"

namespace {

using zav::mobile::ByteArray;
using zav::mobile::CHQDataMaintainSvr;
using zav::mobile::SessionEventRecord;
using namespace qrec;

TEST(MaintainServiceThreads, PushesMergeWhileTheMainThreadChangesTheSubscription) {
    clib::ManualClock clock(LocalMillis(10, 30));
    clib::ScopedClock scoped(&clock);
    TempFolder home;
    dsfake::Session session;
    dsfake::Client client(&session);
    dsfake::AppCore core(&session, &client, home.Path() + "/");
    core.SetPublic("UseHQDataMaintain", "1");
    CHQDataMaintainSvr svc(&core);
    svc.SetOption("SubscribeStock", "600000", 1);

    // The quote, minute chart and ticks of the security, captured once.
    auto capture = [&](DWORD dwFunc, const Bytes& req, const Bytes& answer) {
        auto* pJob = static_cast<dsfake::Job*>(session.CreateJob("CTAJob_Redirect", 0, 5));
        pJob->_set("ReqNo", dwFunc);
        pJob->_set("Body", reinterpret_cast<const char*>(req.data()), (DWORD)req.size());
        session.SendJob(pJob);
        session.Answer(pJob, std::string(answer.begin(), answer.end()));
    };
    auto captureAll = [&] {
        Quote q;
        q.levels = 5;
        capture(4650, Request(4650, 1, "600000"), QuoteAnswer(q));
        capture(4653, Request(4653, 1, "600000"), MinuteAnswer({{570, 10, 10, 1}}, true));
        capture(4655, Request(4655, 1, "600000"), TickAnswer(2, true));
    };
    captureAll();

    std::atomic<int> nRunning{3};
    std::vector<std::thread> engine;
    for (int t = 0; t < 3; ++t) {
        engine.emplace_back([&, t] {
            uint32_t dwVolume = 2000;
            for (int n = 0; n < 1500; ++n) {
                Push p;
                p.volume = (dwVolume += 10);
                p.levels = 5;
                p.price = 10.0f + (float)t;
                const std::string strBody = PushBody(PushItem(p));
                auto* pJob =
                    static_cast<dsfake::Job*>(session.CreateJob("CTAJob_PushingX7ByRoute", 0, 5));
                pJob->_set("PushType", (DWORD)111);
                pJob->_set("PushBody", strBody.data(), (DWORD)strBody.size());
                SessionEventRecord rec{23, &session, pJob};
                svc.OnRecvAfter(&session, &rec);
            }
            --nRunning;
        });
    }
    for (int i = 0; i < 200 || nRunning.load() > 0; ++i) {
        core.RunTimers(2);
        core.RunTimers(10);
        core.RunTimers(1);  // 4680 polls: captured by the hook on this thread
        ByteArray kept;
        if (auto pStore = svc.Store()) {
            if (pStore->GetTick(&kept) != 0) {
                ASSERT_TRUE(hqrec::TickAnswerValid(kept.data(), kept.size()));
            }
            if (pStore->GetZST(&kept) != 0) {
                ASSERT_TRUE(hqrec::MinuteAnswerValid(kept.data(), kept.size()));
            }
        }
        clock.Advance(1000);
        if (i % 50 == 25) {
            svc.SetOption("SubscribeStock", "000001", 0);
            svc.SetOption("SubscribeStock", "600000", 1);
            captureAll();
        } else if (i % 50 == 40) {
            svc.SetOption("UnSubscribeStock", "600000", 1);
            svc.SetOption("SubscribeStock", "600000", 1);
            captureAll();
        }
    }
    for (std::thread& t : engine) t.join();
    auto pStore = svc.Store();
    ASSERT_NE(nullptr, pStore);
    EXPECT_TRUE(pStore->QuoteSeen());
}

}  // namespace
