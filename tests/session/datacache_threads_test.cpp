// The answer cache with requests sent on one thread while the completion
// thread answers the background refreshes: the tables and counters change
// only under the cache lock, SQLite runs outside it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "clock/clock.h"
#include "datacache.h"
#include "datasvc_fakes.h"
#include "temp_folder.h"

namespace {

TEST(DataCacheThreads, RefreshAnswersOnTheCompletionThreadWhileRequestsGoOut) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    TempFolder dir;
    dsfake::Session session;
    dsfake::Client client{&session};
    dsfake::AppCore core{&session, &client, dir.Path() + "/"};
    core.SetPublic("UserNewCache", "1");
    zav::mobile::CDataCache cache(&core);

    const int kKeys = 60;
    auto request = [&](int i) {
        auto* pJob = static_cast<dsfake::Job*>(session.CreateJob("CTAJob_Redirect", 0, 5));
        pJob->_set("ReqNo", (DWORD)4654);
        const std::string strBody = "body" + std::to_string(i);
        pJob->_set("Body", strBody.data(), (DWORD)strBody.size());
        const std::string strOptions =
            R"({"PageID":"7","ViewID":")" + std::to_string(i % 4) + R"("})";
        pJob->_set("JobDataString", strOptions.c_str());
        session.SendJob(pJob);
    };
    for (int i = 0; i < kKeys; ++i) {
        request(i);
        session.Answer(session.Sent().back(), "old");
    }
    clock.Advance(61000);

    std::atomic<bool> bDone{false};
    std::thread completion([&] {
        size_t nNext = kKeys;  // the refreshes follow the first sends
        while (!bDone.load() || nNext < session.Sent().size()) {
            const auto sent = session.Sent();
            for (; nNext < sent.size(); ++nNext) session.Answer(sent[nNext], "new");
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < kKeys; ++i) request(i);
    bDone = true;
    completion.join();

    EXPECT_EQ((size_t)(2 * kKeys), session.Sent().size());
    EXPECT_EQ(kKeys, cache.Store().CountRows());
    // Every refresh came back: the stored answers are the new ones.
    session.m_bConnected = false;
    session.TakeDelivered();
    for (int i = 0; i < kKeys; ++i) request(i);
    int nNew = 0;
    for (const dsfake::Delivered& d : session.TakeDelivered())
        if (d.strName.empty() && d.strBody == "new") ++nNew;
    EXPECT_EQ(kKeys, nNew);
}

}  // namespace
