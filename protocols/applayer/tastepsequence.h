// The step-wise connect sequence of the family-11 channel clients (INET and
// RPC): state 0 opens the connection, states 1 to 3 run the family's steps,
// 4 is ready, 5 closes after a failed step, 6 is closed. Each step's job is
// created on the client, executed and let go; its completion comes back
// through the client's completion hook (OnJobDone), which moves the state
// on and runs the next step, so the step jobs never reach a queue. A
// readiness check in state 6 starts a new sequence.
#pragma once

#include "mt.h"
#include "wintypes.h"

class CTAClient;
class CTAOriginJob;

#define TASTEP_OPEN 0
#define TASTEP_READY 4
#define TASTEP_CLOSING 5
#define TASTEP_CLOSED 6
#define TASTEP_FAMILY_STEPS 3

class CTAStepSequence {
public:
    // The job classes of states 1 to 3; the name the log shows for the
    // family ("Execute %s::StepConnect %s", "%s::IsReady() Not").
    CTAStepSequence(CTAClient* pClient, const char* const apszSteps[TASTEP_FAMILY_STEPS],
                    LPCSTR lpszStepLog, LPCSTR lpszReadyLog);
    virtual ~CTAStepSequence();
    CTAStepSequence(const CTAStepSequence&) = delete;
    CTAStepSequence& operator=(const CTAStepSequence&) = delete;

    BOOL Start();
    // Asks for the close; takes no lock and leaves the state. FALSE without
    // an engine or when the close job cannot be made.
    BOOL Stop();
    BOOL IsReady();
    // Runs the step of the current state.
    BOOL StepConnect();
    // TRUE when the completed job was a step of the sequence and was taken.
    BOOL OnJobDone(CTAOriginJob* pJob);
    DWORD GetState();
    void SetState(DWORD dwState);

protected:
    // Runs a family step (states 1 to 3); the default creates the state's
    // job class. Called with the step lock held.
    virtual BOOL RunFamilyStep(DWORD dwState);
    // A job of the class on the client, executed, its reference dropped.
    BOOL RunStepJob(LPCSTR lpszClass);

    CTAClient* m_pClient;

private:
    const char* const* m_apszSteps;
    LPCSTR m_lpszStepLog;
    LPCSTR m_lpszReadyLog;
    BYTE m_bStopRequested;
    DWORD m_dwState;
    CRITICAL_SECTION m_csStep;
    BYTE m_bEnabled;
};
