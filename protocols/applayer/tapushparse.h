// Parsers of the bodies that family-11 servers push without being asked.
//
// A pushed body starts with its leading words (push type and option; chain
// pushes put a link id before them). Clients without identity or of client
// type 99 or more then receive a header block of the command's kind; the
// payload of the push type follows. The parser keeps numbers and pointers
// into the body, which stay valid while the pushing job keeps its body.
#pragma once

#include <cstdarg>

#include "collection/clibstr.h"
#include "sequence.h"
#include "wintypes.h"

class CTAOriginJob;

// What the pushes that concern virtual users do on the client they reached.
// A client that keeps virtual users (the RPC client) implements it; on any
// other client these pushes change no user.
class ITAPushUsers {
public:
    // KICKOUT: the user whose id is the origin text.
    virtual void OnPushKickOut(LPCSTR lpszFrom) = 0;
    // USERMANAGE: the user mapped to the transaction id in the first word of
    // the pushed body reads the record at the sequence's position. Gives the
    // user's id, 0 when no user was found.
    virtual DWORD OnPushUserManage(const BYTE* pBody, DWORD cbBody, CSequence& seq) = 0;
    // SSMANAGE: the same user's flags and data words (a, b, c, d).
    virtual void OnPushSSManage(const BYTE* pBody, DWORD cbBody, const DWORD adwValues[4]) = 0;
    // A route header whose user block has the flag 0: the user whose id is
    // the AP text reads the record that follows in the block. FALSE when the
    // push is to be dropped.
    virtual BOOL OnPushRouteUser(LPCSTR lpszAP, CSequence& user) = 0;

protected:
    ~ITAPushUsers() = default;
};

// Push types.
#define TAPUSH_UNKNOWN 0
#define TAPUSH_KICKOUT 102
#define TAPUSH_MSG 103
#define TAPUSH_IX 104
#define TAPUSH_KWL 105
#define TAPUSH_TJS 106
#define TAPUSH_FALLDOWN 107
#define TAPUSH_CALLBOARD 108
#define TAPUSH_URGENT 109
#define TAPUSH_S2S 600
#define TAPUSH_USERMANAGE 601
#define TAPUSH_PERMISSION 603
#define TAPUSH_SSMANAGE 605
#define TAPUSH_MAXTYPE 612

// Headers are sent to clients of this client type or more.
#define TAPUSH_HEADER_CLIENT_TYPE 99
#define TAPUSH_LEVEL_LIMIT 32

class CPushParse {
public:
    CPushParse();
    virtual ~CPushParse();

    // TRUE for a known name.
    virtual BOOL _set(const char* lpszName, va_list& args);
    virtual BOOL _get(const char* lpszName, va_list& args);
    virtual void Set(const BYTE* pBody, DWORD cbBody) {
        (void)pBody;
        (void)cbBody;
    }

    void SetOriginJob(CTAOriginJob* pJob) { m_pOriginJob = pJob; }
    DWORD GetPushType() const { return m_dwPushType; }

protected:
    // Whether the origin job's client receives the header block: clients
    // without identity and those of client type 99 or more.
    virtual BOOL NeedsHeader(const char* lpszVariant);
    virtual BOOL HasOriginJob() const { return m_pOriginJob != NULL; }
    // Reads the payload of the push type from the sequence.
    void ParseBody(const BYTE* pBody, DWORD cbBody, CSequence& seq);

    CTAOriginJob* m_pOriginJob;
    DWORD m_dwPushType;
    DWORD m_dwPushOption;
    DWORD m_dwOrgID;
    LPCSTR m_lpszUID;
    DWORD m_dwVUserID;
    LPCSTR m_lpszMsg;
    LPCSTR m_lpszKickFrom;
    BYTE m_abKickAddr[16];
    UINT64 m_u64KickValue;
    char m_szKickAddr[96];
    BYTE m_bIXFuncType;
    WORD m_wIXFuncID;
    DWORD m_dwIXOrgID;
    const BYTE* m_pIXData;
    DWORD m_dwIXDataLen;
    const BYTE* m_pData;
    DWORD m_dwDataLen;
    DWORD m_dwFallServID;
    WORD m_wFallServType;
    LPCSTR m_lpszFallServName;
    CClibString m_strCmdDesc;
    DWORD m_dwAPNode;
    DWORD m_dwAPSession;
    // A push of a type the payload table does not list keeps the rest of
    // the body after the leading words and the header ("PushBody"); for
    // type 111 that rest begins with a 16-bit length-prefixed block, a quote
    // push item the session layer reads.
    const BYTE* m_pRest;
    DWORD m_dwRestLen;
};

class CPushParse_X7Route : public CPushParse {
public:
    CPushParse_X7Route();
    BOOL _get(const char* lpszName, va_list& args) override;
    void Set(const BYTE* pBody, DWORD cbBody) override;

private:
    LPCSTR m_lpszAP;
    LPCSTR m_lpszDesc;
};

class CPushParse_X7Roam : public CPushParse {
public:
    BOOL _get(const char* lpszName, va_list& args) override;
    void Set(const BYTE* pBody, DWORD cbBody) override;
};

class CPushParse_X7Chain : public CPushParse {
public:
    CPushParse_X7Chain();
    BOOL _get(const char* lpszName, va_list& args) override;
    void Set(const BYTE* pBody, DWORD cbBody) override;

private:
    DWORD m_dwLinkID;
};
