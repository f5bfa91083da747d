// The engine settings: values read once from the engine configuration text
// when the engine is built, each with its default.
//
// Every setting is an attribute of a group element below the settings
// section ("TAEngine"), e.g. <Memory MaxPeer="64"/>. A missing element or
// attribute gives the default; numbers are decimal or hexadecimal after
// "0X", flags are true for "YES", "TRUE" or "1" in any case.
#pragma once

#include "litexml/xml.h"
#include "litexml/xmlprofile.h"
#include "wintypes.h"

// A proxy the engine connects through (kind 0): from the settings, the
// "ConfigXml" property and the engine's proxy properties.
typedef struct tagTAPROXYINFO {
    DWORD dwType;  // 0: none
    char szServer[32];
    WORD wPort;
    BYTE bAuthorization;
    char szUsername[64];
    char szPassword[64];
    char szDomain[128];
    BYTE bDNS;            // names are resolved by the proxy
    char szExclude[260];  // hosts reached without the proxy
} TAPROXYINFO;

// The maker's relay proxy (kind 1).
typedef struct tagTAZAVPROXYINFO {
    DWORD dwType;
    char szServer[32];
    WORD wPort;
} TAZAVPROXYINFO;

typedef struct tagTAENGINESETTINGS {
    UINT nThreadNum;          // CoreThread/ThreadNum: I/O threads of the client model
    LONG nJobTimeout;         // CoreTimeout/JobTimeout: ms
    LONG nMaxPeer;            // Memory/MaxPeer: unit limit of the peer pool, -1 none
    LONG nMinUnit;            // Memory/MinUnit: units per block of the pools
    BYTE bLinger;             // TCP/Linger
    BYTE bReuseAddr;          // TCP/ReuseAddr
    BYTE bNodelay;            // TCP/Nodelay
    UINT nSlidWindowSize;     // TCP/SlidWindowSize
    UINT nReqSegmentSize;     // Packet/ReqSegmentSize: largest send chunk
    UINT nAckSegmentSize;     // Packet/AckSegmentSize: largest receive chunk, all ones = no limit
    TAPROXYINFO proxy;        // Proxy/*
    TAZAVPROXYINFO zavProxy;  // ZavProxy/*
    DWORD dwCompressMode;     // Compress/Mode: 0 never, 1 from MinSize on, other always
    DWORD dwCompressMinSize;  // Compress/MinSize
    DWORD dwCreateTimeout;    // Timeout/Create: connect time-out, ms
    DWORD dwBalanceTimeout;   // Timeout/Balance: ms
    DWORD dwTransactionTimeout;  // Timeout/Transaction: request time-out, ms
    LONG nMaxQueueDepth;         // Core/MaxQueueDepth: -1 no limit
    LONG nHeartBeatTimeSpan;     // HeartBeat/TimeSpan: s of silence before a heartbeat
    BYTE bInetDebug;             // HeartBeat/InetDebug: no zombie removal
    BYTE bOnIdle;                // HeartBeat/OnIdle
    BYTE bJustNoQueue;           // HeartBeat/JustNoQueue
    BYTE bUseMT;                 // Balance/UseMT
    BYTE bJustNet;               // Balance/JustNet
    LONG nTimeLimit;             // Balance/TimeLimit: ms of the fastest-host probe
    LONG nReachLimit;            // Balance/ReachLimit
    BYTE bByEPID;                // Balance/ByEPID
    BYTE bSSLBalance;            // Balance/SSLBalance
    BYTE bDavavEnable;           // DAVAV/Enable: create the trading client model
    char szDavavHomePath[260];   // DAVAV/HomePath (read only when enabled)
    char szDavavWorkPath[260];   // DAVAV/WorkPath
    char szDavavUorg[260];       // DAVAV/Uorg
    char szDavavUID[260];        // DAVAV/UID
    // DAVAV/HasCertificate: the trading client checks server identities
    // against root certificates (off by default).
    BYTE bDavavCertificate;
    // LocalKey/StoreKey: the key the local key pairs are stored under in the
    // settings store; a placeholder by default. Never logged.
    char szKeyStoreKey[128];
    // Security/AllowUnsignedServer: take a server key without a root
    // certificate at protection level 2 or more (off by default).
    BYTE bAllowUnsignedServer;
    // Peer/BlowfishKey: the 13-character key text the connect job keys each
    // new peer's Blowfish cipher with (the trading servers' key); a
    // placeholder of that form by default. Never logged.
    char szPeerBlowfishKey[64];
    // HTTP5X/StoreKey: the 13-character key text the 5X-over-HTTP clients
    // key triple DES with until a session key has been negotiated (the
    // trading servers' key); a placeholder of that form by default. Never
    // logged.
    char sz5xhStoreKey[64];
} TAENGINESETTINGS;

// Placeholder of the peers' Blowfish key text (4 lowercase letters, 3
// digits, a mark, 3 digits, 2 marks): deployments set Peer/BlowfishKey.
#define TA_DEFAULT_PEER_BLOWFISH_KEY "abcd123-456!?"

// Placeholder of the 5X-over-HTTP key text (4 capitals, 2 marks, 4 digits,
// a mark, 2 digits): deployments set HTTP5X/StoreKey.
#define TA_DEFAULT_5XH_STORE_KEY "LOOP-+2026=00"

// Every setting at its default.
void TADefaultSettings(TAENGINESETTINGS* pSettings);

// The settings section: the element lpszSection ("TAEngine") at the top of
// the document, or found by the path "//" + lpszSection below the root
// element; an invalid section when there is none.
CXMLProfileSection TAFindSettingsSection(CXMLProfile* pProfile, LPCSTR lpszSection);

// Reads every setting in table order from the section (an invalid section
// gives every default).
void TAReadSettings(CXMLProfileSection& section, TAENGINESETTINGS* pSettings);

// Parses a configuration text (code page 936) and reads the settings of its
// section; a NULL or unparsable text gives every default. FALSE when the
// text was not parsed.
BOOL TALoadSettingsFromText(LPCSTR lpszText, int nLength, LPCSTR lpszSection,
                            TAENGINESETTINGS* pSettings);

// Units per block of the peer pool: min(MinUnit, 149).
LONG TAPeerUnitsPerBlock(const TAENGINESETTINGS* pSettings);
