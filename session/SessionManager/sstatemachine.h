// A table-driven state machine.
//
// The derived class gives a static table of rows, one per (event, state), and
// runs a row's handler in Dispatch. The machine keeps the current and the
// previous state, finds the row of a posted event in the current state, runs
// its handler without its lock, follows the handler's result to a transition
// (new state plus a follow-up event posted at once), counts the runs of each
// row so that a row of kind 0 runs once per stay in its state, and keeps the
// deferred events of kind-2 rows, posted again by RunDeferred.
#pragma once

#include "collection/coll.h"
#include "gnu2win.h"
#include "mt.h"

// Result codes of the machine (numbers of the session layer's error table).
enum {
    SSM_OK = 0,
    SSM_NO_HANDLER = 7,  // the row has no handler, or a kind-2 row has no list
    SSM_NO_ROW = 13,     // no row for (event, current state), or no table
    SSM_NOT_DEFERRABLE = 15,
    SSM_ALREADY_RUN = 16,  // a kind-0 row that ran during this stay
};

enum {
    SSM_KIND_ONCE = 0,
    SSM_KIND_REPEAT = 1,
    SSM_KIND_DEFER = 2,
};

struct StateTransition {
    DWORD dwResult;
    DWORD dwEvent;  // follow-up event posted right after the change of state
    DWORD dwState;
};

// One row of a derived class's table. The handler is a number the derived
// class's Dispatch understands; 0 means the row has no handler.
struct StateEntry {
    DWORD dwEvent;
    DWORD dwState;
    UINT_PTR handler;
    DWORD dwKind;
    StateTransition transitions[2];
    WORD wTransitions;
};

class CSStateMachine {
public:
    CSStateMachine();
    virtual ~CSStateMachine();

    CSStateMachine(const CSStateMachine&) = delete;
    CSStateMachine& operator=(const CSStateMachine&) = delete;

    // Binds the machine to its table with the initial state; only the first
    // call has an effect. Returns 0.
    DWORD Init(const StateEntry* pTable, WORD wCount, DWORD dwInitialState);

    // Runs the handler with the event and the param; its result.
    virtual DWORD Dispatch(UINT_PTR handler, DWORD dwEvent, DWORD dwState, UINT_PTR param) = 0;

    DWORD PostEvent(DWORD dwEvent, UINT_PTR param);
    DWORD DeferEvent(DWORD dwEvent, DWORD dwState, UINT_PTR param);
    DWORD RunDeferred(DWORD dwState);
    // RunDeferred while the current state is temporarily dwState; 0.
    DWORD RunDeferredAs(DWORD dwState);
    void SetState(DWORD dwState);

    DWORD GetCurrentState();
    DWORD GetPreviousState();

protected:
    // A deferred element that will never be posted (dropped after an earlier
    // element of its list failed, refused by its row before its handler ran,
    // or left at destruction): the derived class gives back what its param
    // holds. The machine's destructor cannot reach the derived class, so the
    // derived destructor calls DropDeferred itself.
    virtual void OnDeferredDiscarded(DWORD dwEvent, UINT_PTR param) {
        (void)dwEvent;
        (void)param;
    }
    // Empties every deferred list through OnDeferredDiscarded.
    void DropDeferred();

private:
    struct Deferred {
        DWORD dwEvent;
        DWORD dwState;
        UINT_PTR param;
    };
    struct Slot {
        CClibPtrList* pDeferred;  // Deferred*, rows of kind 2 only
        DWORD dwRuns;
    };

    // PostEvent; *pbRan tells whether the row's handler ran.
    DWORD Post(DWORD dwEvent, UINT_PTR param, bool* pbRan);
    // Index of the first row for (event, state), -1 when none.
    int FindRow(DWORD dwEvent, DWORD dwState) const;
    DWORD ReadState() const { return __atomic_load_n(&m_dwState, __ATOMIC_ACQUIRE); }
    void WriteState(DWORD dwState) { __atomic_store_n(&m_dwState, dwState, __ATOMIC_RELEASE); }

    const StateEntry* m_pTable;
    WORD m_wCount;
    DWORD m_dwState;
    DWORD m_dwPrevState;
    Slot* m_pSlots;
    CRITICAL_SECTION m_lock;
};
