// Removing a session's hook while other threads call the hooks: the removal
// returns only once a call of that hook in progress on another thread has
// returned, and the hook is not called afterwards, so its owner may delete
// it at once (AddressSanitizer reports a call into the deleted object). A
// hook may remove itself from within its own call. Run under
// AddressSanitizer and ThreadSanitizer.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "session_harness.h"
#include "wait_until.h"

namespace {

using zav::mobile::ISession;
using zav::mobile::SessionEventRecord;

constexpr auto kRemovalBound = std::chrono::seconds(20);

// What a test learns from a hook, kept outside the hook, which may be gone.
struct RemovalHookWatch {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released{release.get_future()};
    std::atomic<bool> bRemoveReturned{false};
    std::atomic<bool> bReturnedEarly{false};
    std::atomic<int> nCalls{0};
};

// A hook whose send and receive calls run Call; the others do nothing.
class CallHook : public zav::mobile::IEventHook {
public:
    const char* GetHookName() override { return "test"; }
    void OnLogin(ISession*) override {}
    void OnLogout(ISession*) override {}
    void OnQuit(ISession*) override {}
    DWORD OnSendBefore(ISession*, SessionEventRecord*) override { return Call(); }
    DWORD OnRecvAfter(ISession*, SessionEventRecord*) override { return Call(); }

protected:
    virtual DWORD Call() = 0;
};

// Its first call blocks until the test releases it.
class LatchedHook final : public CallHook {
public:
    explicit LatchedHook(RemovalHookWatch* pWatch) : m_pWatch(pWatch) {}

private:
    DWORD Call() override {
        if (m_pWatch->nCalls.fetch_add(1) == 0) {
            m_pWatch->entered.set_value();
            m_pWatch->released.wait_for(kRemovalBound);
        }
        // Reads the object after the wait: freed memory had the removal
        // returned while this call ran.
        if (m_pWatch->bRemoveReturned.load()) m_pWatch->bReturnedEarly = true;
        return 0;
    }
    RemovalHookWatch* m_pWatch;
};

// Removes itself from the session within its first call.
class SelfRemovingHook final : public CallHook {
public:
    explicit SelfRemovingHook(ISession* pSession) : m_pSession(pSession) {}
    std::atomic<int> m_nCalls{0};

private:
    DWORD Call() override {
        m_nCalls++;
        m_pSession->RemoveEventHook(this);
        return 0;
    }
    ISession* m_pSession;
};

class HookRemoval : public ::testing::Test, public fake::SessionRig {
protected:
    void SetUp() override {
        Begin();
        ToLoggedIn();
        Popped();
        m_pClient = m_pSession->GetClient();
    }
    void TearDown() override { End(); }

    // Runs the hooks once: a send on a thread of its own, or a push on the
    // engine's completion thread.
    std::thread RunHooks(bool bSend) {
        if (bSend) return std::thread([this] { Send("CTAJob_InetKwL", 5); });
        m_engine.Report(m_pClient, "CTAJob_PushingX7ByChain", 111);
        return std::thread();
    }
    void RunHooksToEnd(bool bSend) {
        std::thread caller = RunHooks(bSend);
        if (caller.joinable()) caller.join();
        m_engine.Drain();
    }
    // Bounded wait until a removal of the session waits for a hook call.
    ::testing::AssertionResult RemovalWaits() {
        return testsupport::WaitUntil([this] { return m_pSession->HookRemovalsWaiting() != 0; });
    }

    zav::roved::IClient* m_pClient = nullptr;
};

struct Path {
    const char* lpszName;
    bool bSend;
};
const Path kPaths[] = {{"send hooks on a caller's thread", true},
                       {"receive hooks on the completion thread", false}};

TEST_F(HookRemoval, RemovalWaitsForTheCallInProgressThenTheHookIsNeverCalled) {
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.lpszName);
        RemovalHookWatch watch;
        std::future<void> entered = watch.entered.get_future();
        auto* pHook = new LatchedHook(&watch);
        m_pSession->AddEventHook(pHook);
        std::thread caller = RunHooks(path.bSend);
        ASSERT_EQ(std::future_status::ready, entered.wait_for(kRemovalBound));
        std::thread remover([&] {
            m_pSession->RemoveEventHook(pHook);
            watch.bRemoveReturned = true;
            delete pHook;
        });
        EXPECT_TRUE(RemovalWaits()) << "the removal did not wait for the call";
        watch.release.set_value();
        remover.join();
        if (caller.joinable()) caller.join();
        m_engine.Drain();
        EXPECT_FALSE(watch.bReturnedEarly.load()) << "the removal returned during the call";
        // Later sends and deliveries leave the deleted hook alone.
        Send("CTAJob_InetKwL", 5);
        m_engine.Report(m_pClient, "CTAJob_PushingX7ByChain", 111);
        m_engine.Drain();
        EXPECT_EQ(1, watch.nCalls.load());
        Popped();
    }
}

TEST_F(HookRemoval, HookRemovedWhileAnEarlierHookRunsIsNotCalledInThatRound) {
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.lpszName);
        RemovalHookWatch watch;
        std::future<void> entered = watch.entered.get_future();
        LatchedHook first(&watch);
        fake::Hook later("later");
        m_pSession->AddEventHook(&first);
        m_pSession->AddEventHook(&later);
        std::thread caller = RunHooks(path.bSend);
        ASSERT_EQ(std::future_status::ready, entered.wait_for(kRemovalBound));
        // The round copied both hooks; no call of the later one runs yet, so
        // its removal returns at once.
        m_pSession->RemoveEventHook(&later);
        watch.release.set_value();
        if (caller.joinable()) caller.join();
        m_engine.Drain();
        EXPECT_TRUE(later.Calls().empty());
        m_pSession->RemoveEventHook(&first);
        Popped();
    }
}

TEST_F(HookRemoval, HookRemovingItselfInItsCallReturnsAndTheRoundGoesOn) {
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.lpszName);
        SelfRemovingHook self(m_pSession);
        fake::Hook after("after");
        m_pSession->AddEventHook(&self);
        m_pSession->AddEventHook(&after);
        auto done = std::async(std::launch::async, [&] { RunHooksToEnd(path.bSend); });
        ASSERT_EQ(std::future_status::ready, done.wait_for(kRemovalBound))
            << "the removal waited for its own call";
        RunHooksToEnd(path.bSend);
        EXPECT_EQ(1, self.m_nCalls.load());
        const std::string strCall = path.bSend ? "send:6" : "recv:23";
        EXPECT_EQ((std::vector<std::string>{strCall, strCall}), after.Calls())
            << "the hooks after it are still called";
        m_pSession->RemoveEventHook(&after);
        Popped();
    }
}

// A hook of the manager (every session's) whose session is destroyed while a
// delivery on the completion thread is inside a call of it: the session
// lives on until that delivery ends, out of the manager's tables, where the
// hook's later removal from the manager no longer reaches it. Its owner
// deletes the hook once that removal returns, so the hook must have left
// the session, and its call ended, by then.
TEST_F(HookRemoval, ManagersHookLeavesADestroyedSessionBeforeItsRemovalReturns) {
    RemovalHookWatch watch;
    std::future<void> entered = watch.entered.get_future();
    auto* pHook = new LatchedHook(&watch);
    m_manager.AddEventHook(pHook);
    std::thread caller = RunHooks(false);
    ASSERT_EQ(std::future_status::ready, entered.wait_for(kRemovalBound));
    CZAVSession* pSession = m_pSession;
    pSession->AddRef();  // read by the test while the remover runs
    std::thread remover([&] {
        m_manager.DestroySession("HQSession");
        m_manager.RemoveEventHook(pHook);
        watch.bRemoveReturned = true;
        delete pHook;
    });
    EXPECT_TRUE(testsupport::WaitUntil([&] { return pSession->HookRemovalsWaiting() != 0; }))
        << "the session left the manager with the hook still registered";
    watch.release.set_value();
    remover.join();
    if (caller.joinable()) caller.join();
    m_engine.Drain();
    EXPECT_FALSE(watch.bReturnedEarly.load()) << "the removal returned during the call";
    EXPECT_EQ(1, watch.nCalls.load());
    pSession->Release();
    m_pSession = nullptr;
    Popped();
}

}  // namespace
