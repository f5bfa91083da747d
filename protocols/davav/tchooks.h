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

typedef struct tagTCCLOSEINFO {
    DWORD dwReason;
    DWORD dwCode;
} TCCLOSEINFO;

typedef void (*TCHOOKEVENT)(UINT_PTR nUser, DWORD dwEvent, CTcClient* pClient, UINT_PTR p1,
                            UINT_PTR p2, const void* lpData);
