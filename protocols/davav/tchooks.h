// Reports of the trading client model: state changes, closed connections,
// pushed records and messages, pushed answers, reconnect requests and
// branch information. Nothing in the client installs a hook; a program or a
// test that wants the reports sets one on the model.
#pragma once

#include "wintypes.h"

class CTcClient;

#define TCEVENT_STATE 1           // p1 old state, p2 new state
#define TCEVENT_PEER_CLOSED 2     // p1 old state, p2 own close; data TCCLOSEINFO
#define TCEVENT_PUSH_RECORD 3     // data TCPUSHRECORD
#define TCEVENT_SERVER_MESSAGE 4  // data the message text (NUL-terminated)
#define TCEVENT_PUSHED_ANSWER 5   // data TCPUSHEDANSWER
#define TCEVENT_RECONNECT 6       // p1 reason, p2 time (seconds)
#define TCEVENT_BRANCH_INFO 7     // p1 version, p2 second number
// Reports of the trading jobs; p1 is the job (CTcJob*) unless noted.
#define TCEVENT_JOB_PROGRESS 8     // data the job's title
#define TCEVENT_JOB_STARTED 9      // p2 run count
#define TCEVENT_JOB_RERUN 10       // p2 run count
#define TCEVENT_LOGIN_STEP 11      // p2 hook code (5 or 6)
#define TCEVENT_CONNECT_FAILED 12  // p1 failure count, p2 maximum reached
#define TCEVENT_RECONNECT_OK 13    // p1 failure count before
#define TCEVENT_SERVER_NOTICE 14   // p2 notice flag; data the notice text
#define TCEVENT_SERVER_INFO 15     // data TCSERVERINFO
#define TCEVENT_IDENTITY_READY 16  // the identity results were unpacked
#define TCEVENT_DICT_INFO 17       // p2 flag; data the dictionary-info text
#define TCEVENT_PUSHED_JOB 18      // p1 the pushed job (CTcJob*, valid during the call)
#define TCEVENT_LOG 19             // data the log text

// A record of function 4305, passed on as it came.
typedef struct tagTCPUSHRECORD {
    BYTE bKind;       // body offset 0
    UINT64 u64Value;  // offset 5
    DWORD dwValue13;  // offset 13
    WORD wValue17;    // offset 17
    DWORD dwValue19;  // offset 19
    DWORD dwValue23;  // offset 23
    DWORD dwValue27;  // offset 27
    WORD wValue31;    // offset 31
    WORD wValue33;    // offset 33
    char szText[13];  // offset 35, at most 12 characters
} TCPUSHRECORD;

// An answer of function 4302 that the server pushed.
typedef struct tagTCPUSHEDANSWER {
    BYTE bFuncType;
    WORD wStructID;
    const BYTE* lpDataset;  // the IX dataset, valid during the call
    DWORD cbDataset;
} TCPUSHEDANSWER;

// What the server-info exchange reported.
typedef struct tagTCSERVERINFO {
    DWORD bHasNumberA;
    DWORD dwNumberA;
    DWORD dwNumberB;
    const char* apszTexts[3];
} TCSERVERINFO;

typedef struct tagTCCLOSEINFO {
    DWORD dwReason;
    DWORD dwCode;
} TCCLOSEINFO;

typedef void (*TCHOOKEVENT)(UINT_PTR nUser, DWORD dwEvent, CTcClient* pClient, UINT_PTR p1,
                            UINT_PTR p2, const void* lpData);
