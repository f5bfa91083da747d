// The table-driven state machine on a small table of its own: row lookup,
// once-per-stay rows, transitions with and without follow-up, deferred
// events and their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sstatemachine.h"

namespace {

// Handlers answer what the test sets per handler number and record the
// events they ran for.
class Machine : public CSStateMachine {
public:
    DWORD Dispatch(UINT_PTR handler, DWORD dwEvent, DWORD, UINT_PTR param) override {
        runs.push_back(std::to_string(handler) + ":" + std::to_string(dwEvent) + ":" +
                       std::to_string(param));
        return answers[handler];
    }
    void OnDeferredDiscarded(DWORD dwEvent, UINT_PTR param) override {
        discarded.push_back(std::to_string(dwEvent) + ":" + std::to_string(param));
    }
    ~Machine() override { DropDeferred(); }

    DWORD answers[8] = {};
    std::vector<std::string> runs;
    std::vector<std::string> discarded;
};

// States 1 and 2; events 1 to 6. 9 is the "no follow-up" event.
// clang-format off
const StateEntry kTable[] = {
    {9, 1, 0, SSM_KIND_REPEAT, {}, 0},
    {9, 2, 0, SSM_KIND_REPEAT, {}, 0},
    {1, 1, 1, SSM_KIND_ONCE, {{0, 9, 2}}, 1},            // 1 in state 1: to 2, no follow-up
    {2, 2, 2, SSM_KIND_ONCE, {{0, 9, 1}, {5, 3, 1}}, 2}, // 2 in state 2: back to 1
    {3, 1, 3, SSM_KIND_REPEAT, {}, 0},
    {4, 1, 4, SSM_KIND_DEFER, {}, 0},                    // deferrable in state 1
    {5, 2, 5, SSM_KIND_REPEAT, {{0, 8, 1}}, 1},          // follow-up 8 has no row in state 1
    {6, 1, 0, SSM_KIND_ONCE, {}, 0},                     // a row without handler
    {7, 2, 6, SSM_KIND_REPEAT, {{0, 6, 1}}, 1},          // follow-up 6 has no handler
};
// clang-format on

class StateMachine : public ::testing::Test {
protected:
    void SetUp() override { m.Init(kTable, sizeof(kTable) / sizeof(kTable[0]), 1); }
    Machine m;
};

TEST(StateMachineUnbound, AnswersEveryPostWithNoRowAndKeepsItsFirstTable) {
    Machine m;
    EXPECT_EQ(13u, m.PostEvent(1, 0));
    EXPECT_EQ(DWORD(-1), m.GetCurrentState());
    m.Init(kTable, 3, 2);
    const StateEntry other[] = {{1, 7, 1, SSM_KIND_REPEAT, {}, 0}};
    m.Init(other, 1, 7);
    EXPECT_EQ(2u, m.GetCurrentState());
    EXPECT_EQ(13u, m.PostEvent(1, 0)) << "the second table was not taken";
}

TEST_F(StateMachine, OnceRowRunsOncePerStayAndAgainAfterReentry) {
    EXPECT_EQ(7u, m.PostEvent(1, 0));  // to 2, follow-up 9 has no handler
    EXPECT_EQ(2u, m.GetCurrentState());
    EXPECT_EQ(1u, m.GetPreviousState());
    EXPECT_EQ(7u, m.PostEvent(2, 0));  // back to 1
    EXPECT_EQ(7u, m.PostEvent(1, 0)) << "re-entering state 2 reset nothing for state 1's row";
    m.SetState(1);
    EXPECT_EQ(7u, m.PostEvent(1, 0)) << "the row of state 1 runs again after re-entering 1";
    // A second post in the same stay.
    m.answers[2] = 1;  // no transition: stays in 2
    EXPECT_EQ(0u, m.PostEvent(2, 0));
    EXPECT_EQ(16u, m.PostEvent(2, 0));
}

TEST_F(StateMachine, TemporaryStateOfRunDeferredAsResetsNoCounter) {
    m.PostEvent(1, 0);  // to 2
    m.answers[2] = 1;   // no transition: stays in 2
    EXPECT_EQ(0u, m.PostEvent(2, 0));
    m.RunDeferredAs(1);
    EXPECT_EQ(2u, m.GetCurrentState());
    EXPECT_EQ(1u, m.GetPreviousState()) << "the temporary state is no change of state";
    EXPECT_EQ(16u, m.PostEvent(2, 0)) << "a temporary stay elsewhere reset the counter";
    m.SetState(1);
    m.SetState(2);
    EXPECT_EQ(0u, m.PostEvent(2, 0)) << "a real re-entry resets it";
}

TEST_F(StateMachine, ResultCodes) {
    struct Case {
        DWORD dwEvent;
        DWORD dwAnswer3;
        DWORD dwExpected;
        DWORD dwState;
    };
    const Case cases[] = {
        {6, 0, 7, 1},   // row without handler
        {2, 0, 13, 1},  // no row for (2, 1)
        {3, 42, 0, 1},  // a result no transition names: 0, no change
    };
    for (const Case& c : cases) {
        m.answers[3] = c.dwAnswer3;
        EXPECT_EQ(c.dwExpected, m.PostEvent(c.dwEvent, 0)) << "event " << c.dwEvent;
        EXPECT_EQ(c.dwState, m.GetCurrentState());
    }
}

TEST_F(StateMachine, FollowUpFailuresLeaveTheStateChangedAndDeferredEventsWaiting) {
    m.PostEvent(1, 0);  // to 2
    ASSERT_EQ(0u, m.DeferEvent(4, 1, 11));
    EXPECT_EQ(13u, m.PostEvent(5, 0)) << "follow-up 8 has no row in state 1";
    EXPECT_EQ(1u, m.GetCurrentState());
    EXPECT_EQ(m.runs.end(), std::find(m.runs.begin(), m.runs.end(), "4:4:11"));
    m.SetState(2);
    EXPECT_EQ(7u, m.PostEvent(7, 0)) << "follow-up 6 has no handler";
    EXPECT_EQ(1u, m.GetCurrentState());
    EXPECT_EQ(m.runs.end(), std::find(m.runs.begin(), m.runs.end(), "4:4:11"));
    EXPECT_EQ(0u, m.RunDeferred(1));
    EXPECT_EQ("4:4:11", m.runs.back());
}

TEST_F(StateMachine, DeferringNeedsADeferrableRow) {
    EXPECT_EQ(15u, m.DeferEvent(3, 1, 5)) << "kind 1 stores nothing";
    EXPECT_EQ(13u, m.DeferEvent(4, 2, 5));
    EXPECT_EQ(0u, m.RunDeferred(1));
    EXPECT_TRUE(m.runs.empty());
}

TEST_F(StateMachine, DeferredEventsFindTheirRowInTheCurrentState) {
    ASSERT_EQ(0u, m.DeferEvent(4, 1, 1));
    ASSERT_EQ(0u, m.DeferEvent(4, 1, 2));
    m.SetState(2);  // event 4 has rows only in state 1
    EXPECT_EQ(13u, m.RunDeferred(1));
    EXPECT_TRUE(m.runs.empty());
    EXPECT_EQ((std::vector<std::string>{"4:1", "4:2"}), m.discarded)
        << "each element never posted is handed back once";
    m.SetState(1);
    EXPECT_EQ(0u, m.RunDeferred(1)) << "the list is empty now";
    EXPECT_TRUE(m.runs.empty());
}

TEST_F(StateMachine, SecondOfThreeDeferredFailsFirstRanThirdDropped) {
    // Handler 4 answers 0 the first time; the test then unbinds event 4 by
    // moving the machine to state 2 from inside the handler.
    class Mover : public Machine {
    public:
        DWORD Dispatch(UINT_PTR handler, DWORD dwEvent, DWORD dwState, UINT_PTR param) override {
            const DWORD dw = Machine::Dispatch(handler, dwEvent, dwState, param);
            if (handler == 4) SetState(2);
            return dw;
        }
    } mm;
    mm.Init(kTable, sizeof(kTable) / sizeof(kTable[0]), 1);
    mm.DeferEvent(4, 1, 1);
    mm.DeferEvent(4, 1, 2);
    mm.DeferEvent(4, 1, 3);
    EXPECT_EQ(13u, mm.RunDeferred(1));
    EXPECT_EQ((std::vector<std::string>{"4:4:1"}), mm.runs);
    EXPECT_EQ((std::vector<std::string>{"4:2", "4:3"}), mm.discarded);
}

TEST(StateMachineLife, DestroyingTheMachineHandsBackDeferredElementsUnposted) {
    std::vector<std::string> discarded;
    {
        class Keeper : public Machine {
        public:
            explicit Keeper(std::vector<std::string>* p) : m_p(p) {}
            ~Keeper() override {
                DropDeferred();
                *m_p = discarded;
            }
            std::vector<std::string>* m_p;
        } local(&discarded);
        local.Init(kTable, sizeof(kTable) / sizeof(kTable[0]), 1);
        local.DeferEvent(4, 1, 9);
    }
    EXPECT_EQ((std::vector<std::string>{"4:9"}), discarded);
}

}  // namespace
