// CPushParse and its route, roam and chain variants.
#include "tapushparse.h"

#include <cstring>

#include "safevcrt.h"
#include "safevcrt_net.h"
#include "taclient.h"
#include "taidentity.h"
#include "tajob.h"
#include "talog.h"

namespace {

BOOL ReadDword(CSequence& seq, DWORD* p) { return seq.Read(p, sizeof(*p)); }

DWORD* OutDword(va_list& args) { return va_arg(args, DWORD*); }

template <class T>
void Put(T* p, T value) {
    if (p != NULL) *p = value;
}

// The virtual users of the client the push reached, when it keeps any.
ITAPushUsers* PushUsersOf(CTAOriginJob* pOrigin) {
    return pOrigin != NULL ? dynamic_cast<ITAPushUsers*>(pOrigin->GetClient()) : NULL;
}

}  // namespace

CPushParse::CPushParse()
    : m_pOriginJob(NULL),
      m_dwPushType(0),
      m_dwPushOption(0),
      m_dwOrgID(0),
      m_lpszUID(NULL),
      m_dwVUserID(0),
      m_lpszMsg(NULL),
      m_lpszKickFrom(NULL),
      m_u64KickValue(0),
      m_bIXFuncType(0),
      m_wIXFuncID(0),
      m_dwIXOrgID(0),
      m_pIXData(NULL),
      m_dwIXDataLen(0),
      m_pData(NULL),
      m_dwDataLen(0),
      m_dwFallServID(0),
      m_wFallServType(0),
      m_lpszFallServName(NULL),
      m_dwAPNode(0),
      m_dwAPSession(0),
      m_pRest(NULL),
      m_dwRestLen(0) {
    memset(m_abKickAddr, 0, sizeof(m_abKickAddr));
    m_szKickAddr[0] = 0;
}

CPushParse::~CPushParse() {}

BOOL CPushParse::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return FALSE;
    if (strcmp(lpszName, "PushCmdDesc") == 0) {
        LPCSTR lpszText = va_arg(args, LPCSTR);
        m_strCmdDesc = lpszText != NULL ? lpszText : "";
    } else if (strcmp(lpszName, "PushKwL") == 0) {
        m_pData = va_arg(args, const BYTE*);
        m_dwDataLen = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "PushType") == 0) {
        m_dwPushType = va_arg(args, DWORD);
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL CPushParse::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return FALSE;
    TALog(TALOG_DETAIL, "CPushParse::_get, %s", lpszName);
    if (strcmp(lpszName, "PushType") == 0) {
        Put(OutDword(args), m_dwPushType);
    } else if (strcmp(lpszName, "PushOption") == 0) {
        Put(OutDword(args), m_dwPushOption);
    } else if (strcmp(lpszName, "PushOrgID") == 0) {
        Put(OutDword(args), m_dwOrgID);
    } else if (strcmp(lpszName, "PushUID") == 0) {
        Put(va_arg(args, LPCSTR*), m_lpszUID);
    } else if (strcmp(lpszName, "VUserID") == 0) {
        Put(OutDword(args), m_dwVUserID);
    } else if (strcmp(lpszName, "PushMsg") == 0) {
        Put(va_arg(args, LPCSTR*), m_lpszMsg);
    } else if (strcmp(lpszName, "PushKickOut") == 0) {
        Put(va_arg(args, LPCSTR*), m_lpszKickFrom);
        Put(va_arg(args, LPCSTR*), (LPCSTR)m_szKickAddr);
        Put(va_arg(args, UINT64*), m_u64KickValue);
    } else if (strcmp(lpszName, "PushIX") == 0) {
        Put(OutDword(args), (DWORD)m_bIXFuncType);
        Put(OutDword(args), (DWORD)m_wIXFuncID);
        Put(OutDword(args), m_dwIXOrgID);
        Put(va_arg(args, const void**), (const void*)m_pIXData);
        Put(OutDword(args), m_dwIXDataLen);
    } else if (strcmp(lpszName, "PushKwL") == 0 || strcmp(lpszName, "PushTJS") == 0) {
        Put(va_arg(args, const void**), (const void*)m_pData);
        Put(OutDword(args), m_dwDataLen);
    } else if (strcmp(lpszName, "PushBody") == 0) {
        Put(va_arg(args, const void**), (const void*)m_pRest);
        Put(OutDword(args), m_dwRestLen);
    } else if (strcmp(lpszName, "PushFallDown") == 0) {
        Put(OutDword(args), m_dwFallServID);
        Put(OutDword(args), (DWORD)m_wFallServType);
        Put(va_arg(args, LPCSTR*), m_lpszFallServName);
    } else if (strcmp(lpszName, "PushCmdDesc") == 0) {
        Put(va_arg(args, LPCSTR*), (LPCSTR)m_strCmdDesc);
    } else if (strcmp(lpszName, "APNode") == 0) {
        Put(OutDword(args), m_dwAPNode);
    } else if (strcmp(lpszName, "APSession") == 0) {
        Put(OutDword(args), m_dwAPSession);
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL CPushParse::NeedsHeader(const char* lpszVariant) {
    CTAClient* pClient = m_pOriginJob != NULL ? m_pOriginJob->GetClient() : NULL;
    CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL;
    if (pIdentity != NULL && pIdentity->GetClientType() < TAPUSH_HEADER_CLIENT_TYPE) return FALSE;
    TALog(TALOG_DETAIL, "%s : NULL OR GetClientType", lpszVariant);
    if (pIdentity != NULL)
        TALog(TALOG_DETAIL, "%s : %u", lpszVariant, (unsigned)pIdentity->GetClientType());
    else if (pClient == NULL)
        TALog(TALOG_DETAIL, "%s : NULL == m_pOriginJob->GetClient()", lpszVariant);
    else
        TALog(TALOG_DETAIL, "%s : NULL == m_pOriginJob->GetClient()->GetIdentity()", lpszVariant);
    return TRUE;
}

void CPushParse::ParseBody(const BYTE* pBody, DWORD cbBody, CSequence& seq) {
    const DWORD cbRest = seq.GetLength() - seq.GetPosition();
    const BYTE* pRest = seq.GetBuffer() + seq.GetPosition();
    switch (m_dwPushType) {
        case TAPUSH_UNKNOWN:
            TALog(TALOG_DETAIL, "CPushParse : UNKNOWN");
            break;
        case TAPUSH_KICKOUT: {
            LPCSTR lpszFrom = NULL;
            if (!seq.ReadStringPtr(&lpszFrom)) break;
            m_lpszKickFrom = lpszFrom;
            if (!seq.Read(m_abKickAddr, 16)) break;
            IPV6ADDR addr;
            memcpy(addr.bytes, m_abKickAddr, 16);
            FormatIPAddress(addr, m_szKickAddr, sizeof(m_szKickAddr));
            if (!seq.Read(&m_u64KickValue, 8)) break;
            TALog(TALOG_DETAIL, "CPushParse : KICKOUT, APFrom=%s", m_lpszKickFrom);
            if (ITAPushUsers* pUsers = PushUsersOf(m_pOriginJob))
                pUsers->OnPushKickOut(m_lpszKickFrom);
            break;
        }
        case TAPUSH_MSG: {
            LPCSTR lpszMsg = NULL;
            if (!seq.ReadStringPtr(&lpszMsg)) break;
            m_lpszMsg = lpszMsg;
            TALog(TALOG_DETAIL, "CPushParse : MSG=%s", m_lpszMsg);
            break;
        }
        case TAPUSH_IX: {
            if (!seq.Read(&m_bIXFuncType, 1) || !seq.Read(&m_wIXFuncID, 2) ||
                !seq.Read(&m_dwIXOrgID, 4))
                break;
            const DWORD cbData = seq.GetLength() - seq.GetPosition();
            if (cbData > 0) {
                m_pIXData = seq.GetBuffer() + seq.GetPosition();
                m_dwIXDataLen = cbData;
            }
            TALog(TALOG_DETAIL,
                  "CPushParse : IX FuncType=%u,FuncID=%u,dwIXUOrgID=%u, Data=0x%p, DataLen=%u",
                  (unsigned)m_bIXFuncType, (unsigned)m_wIXFuncID, (unsigned)m_dwIXOrgID,
                  (const void*)m_pIXData, (unsigned)m_dwIXDataLen);
            break;
        }
        case TAPUSH_KWL:
        case TAPUSH_TJS:
            if (cbRest > 0) {
                m_pData = pRest;
                m_dwDataLen = cbRest;
            }
            TALog(TALOG_DETAIL, "CPushParse : KwL Data=0x%p, DataLen=%u", (const void*)m_pData,
                  (unsigned)m_dwDataLen);
            break;
        case TAPUSH_FALLDOWN: {
            LPCSTR lpszName = NULL;
            if (!ReadDword(seq, &m_dwFallServID) || !seq.Read(&m_wFallServType, 2) ||
                !seq.ReadStringPtr(&lpszName))
                break;
            m_lpszFallServName = lpszName;
            TALog(TALOG_DETAIL, "CPushParse : FALLDOWN ServID=%u, ServType=%u, ServName=%s",
                  (unsigned)m_dwFallServID, (unsigned)m_wFallServType, m_lpszFallServName);
            break;
        }
        case TAPUSH_CALLBOARD:
            TALog(TALOG_DETAIL, "CPushParse : CALLBOARD");
            break;
        case TAPUSH_URGENT:
            TALog(TALOG_DETAIL, "CPushParse : URGENT");
            break;
        case TAPUSH_S2S:
            TALog(TALOG_DETAIL, "CPushParse : S2S");
            break;
        case TAPUSH_USERMANAGE: {
            // The user record concerns virtual users of RPC clients only.
            TALog(TALOG_DETAIL, "CPushParse : USERMANAGE");
            ITAPushUsers* pUsers = PushUsersOf(m_pOriginJob);
            const DWORD dwVUserID =
                pUsers != NULL ? pUsers->OnPushUserManage(pBody, cbBody, seq) : 0;
            if (dwVUserID != 0) m_dwVUserID = dwVUserID;
            break;
        }
        case TAPUSH_PERMISSION:
            TALog(TALOG_DETAIL, "CPushParse : PERMISSION");
            break;
        case TAPUSH_SSMANAGE: {
            DWORD adw[4];
            if (!seq.Read(adw, sizeof(adw))) break;
            TALog(TALOG_DETAIL, "CPushParse : PUSHING_SSMANAGE");
            if (ITAPushUsers* pUsers = PushUsersOf(m_pOriginJob))
                pUsers->OnPushSSManage(pBody, cbBody, adw);
            break;
        }
        case TAPUSH_MAXTYPE:
            TALog(TALOG_DETAIL, "CPushParse : MAXTYPE");
            break;
        default:
            if (cbRest > 0) {
                m_pRest = pRest;
                m_dwRestLen = cbRest;
            }
            break;
    }
}

// ---------------------------------------------------------------------------
// CPushParse_X7Route

CPushParse_X7Route::CPushParse_X7Route() : m_lpszAP(NULL), m_lpszDesc(NULL) {}

BOOL CPushParse_X7Route::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return FALSE;
    TALog(TALOG_DETAIL, "CPushParse_X7Route::_get, %s", lpszName);
    if (strcmp(lpszName, "PushAP") == 0) {
        Put(va_arg(args, LPCSTR*), m_lpszAP);
        return TRUE;
    }
    if (strcmp(lpszName, "PushDesc") == 0) {
        Put(va_arg(args, LPCSTR*), m_lpszDesc);
        return TRUE;
    }
    return CPushParse::_get(lpszName, args);
}

void CPushParse_X7Route::Set(const BYTE* pBody, DWORD cbBody) {
    // Bodies holding just the leading words are parsed too (a push of a
    // type without payload ends there).
    if (pBody == NULL || cbBody < 8 || !HasOriginJob()) return;
    memcpy(&m_dwPushType, pBody, 4);
    memcpy(&m_dwPushOption, pBody + 4, 4);
    TALog(TALOG_DETAIL, "CPushParse_X7Route : type=%u,option=%u", (unsigned)m_dwPushType,
          (unsigned)m_dwPushOption);
    CSequence seq((void*)(pBody + 8), cbBody - 8, cbBody - 8);
    if (NeedsHeader("CPushParse_X7Route")) {
        CSequence header, user;
        LPCSTR lpszAP = NULL;
        if (!seq.ReadBlock(header) || !header.ReadStringPtr(&lpszAP)) return;
        m_lpszAP = lpszAP;
        TALog(TALOG_DETAIL, "CPushParse_X7Route : ap=%s", m_lpszAP);
        if (!header.ReadBlock(user)) return;
        BYTE bFlag = 0;
        const BOOL bHasFlag = user.Read(&bFlag, 1);
        ITAPushUsers* pUsers = PushUsersOf(m_pOriginJob);
        if (bHasFlag && bFlag == 0 && pUsers != NULL && !pUsers->OnPushRouteUser(m_lpszAP, user))
            return;
        if (bHasFlag && bFlag != 0) {
            LPCSTR lpszUID = NULL;
            if (!ReadDword(header, &m_dwOrgID) || !header.ReadStringPtr(&lpszUID)) return;
            m_lpszUID = lpszUID;
            TALog(TALOG_DETAIL, "CPushParse_X7Route : OrgID=%u, UID=%s", (unsigned)m_dwOrgID,
                  m_lpszUID);
        }
        LPCSTR lpszDesc = NULL;
        DWORD dwLevel = 0;
        if (!header.ReadStringPtr(&lpszDesc)) return;
        m_lpszDesc = lpszDesc;
        if (!ReadDword(header, &dwLevel)) return;
        TALog(TALOG_DETAIL, "CPushParse_X7Route : PushingLv=%u, Desc=%s", (unsigned)dwLevel,
              m_lpszDesc);
    }
    ParseBody(pBody, cbBody, seq);
}

// ---------------------------------------------------------------------------
// CPushParse_X7Roam

BOOL CPushParse_X7Roam::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return FALSE;
    TALog(TALOG_DETAIL, "CPushParse_X7Roam::_get, %s", lpszName);
    return CPushParse::_get(lpszName, args);
}

void CPushParse_X7Roam::Set(const BYTE* pBody, DWORD cbBody) {
    if (pBody == NULL || cbBody < 8) return;
    memcpy(&m_dwPushType, pBody, 4);
    memcpy(&m_dwPushOption, pBody + 4, 4);
    TALog(TALOG_DETAIL, "CPushParse_X7Roam : type=%u,option=%u", (unsigned)m_dwPushType,
          (unsigned)m_dwPushOption);
    CSequence seq((void*)(pBody + 8), cbBody - 8, cbBody - 8);
    if (NeedsHeader("CPushParse_X7Roam")) {
        CSequence header;
        LPCSTR lpszUID = NULL, lpszDesc = NULL;
        DWORD dwLevel = 0;
        if (!seq.ReadBlock(header) || !ReadDword(header, &m_dwAPNode) ||
            !ReadDword(header, &m_dwAPSession) || !ReadDword(header, &m_dwOrgID) ||
            !header.ReadStringPtr(&lpszUID))
            return;
        m_lpszUID = lpszUID;
        if (!header.ReadStringPtr(&lpszDesc)) return;
        m_strCmdDesc = lpszDesc;
        if (!ReadDword(header, &dwLevel) || dwLevel >= TAPUSH_LEVEL_LIMIT) return;
        TALog(TALOG_DETAIL, "CPushParse_X7Roam : %u, %u,%u,%s,%s,%u", (unsigned)m_dwAPNode,
              (unsigned)m_dwAPSession, (unsigned)m_dwOrgID, m_lpszUID, (LPCSTR)m_strCmdDesc,
              (unsigned)dwLevel);
        TALog(TALOG_DETAIL, "CPushParse_X7Roam : PushingLv=%u", (unsigned)dwLevel);
    }
    ParseBody(pBody, cbBody, seq);
}

// ---------------------------------------------------------------------------
// CPushParse_X7Chain

CPushParse_X7Chain::CPushParse_X7Chain() : m_dwLinkID(0) {}

BOOL CPushParse_X7Chain::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return FALSE;
    TALog(TALOG_DETAIL, "CPushParse_X7Chain::_get, %s", lpszName);
    if (strcmp(lpszName, "PushLinkAsyncID") == 0) {
        Put(OutDword(args), m_dwLinkID);
        return TRUE;
    }
    return CPushParse::_get(lpszName, args);
}

void CPushParse_X7Chain::Set(const BYTE* pBody, DWORD cbBody) {
    if (pBody == NULL || cbBody < 12) return;
    memcpy(&m_dwLinkID, pBody, 4);
    memcpy(&m_dwPushType, pBody + 4, 4);
    memcpy(&m_dwPushOption, pBody + 8, 4);
    TALog(TALOG_DETAIL, "CPushParse_X7Chain : type=%u,option=%u", (unsigned)m_dwPushType,
          (unsigned)m_dwPushOption);
    CSequence seq((void*)(pBody + 12), cbBody - 12, cbBody - 12);
    if (NeedsHeader("CPushParse_X7Chain")) {
        CSequence header, flag;
        BYTE bFlag = 0;
        if (!seq.ReadBlock(header) || !header.ReadBlock(flag) || !flag.Read(&bFlag, 1)) return;
        if (bFlag != 0) {
            LPCSTR lpszUID = NULL;
            if (!ReadDword(header, &m_dwOrgID) || !header.ReadStringPtr(&lpszUID)) return;
            m_lpszUID = lpszUID;
            TALog(TALOG_DETAIL, "CPushParse_X7Chain : OrgID=%u, UID=%s", (unsigned)m_dwOrgID,
                  m_lpszUID);
            return;
        }
        LPCSTR lpszDesc = NULL;
        DWORD dwLevel = 0;
        if (!header.ReadStringPtr(&lpszDesc)) return;
        m_strCmdDesc = lpszDesc;
        if (!ReadDword(header, &dwLevel) || dwLevel >= TAPUSH_LEVEL_LIMIT) return;
        TALog(TALOG_DETAIL, "CPushParse_X7Chain : CmdDesc=%s, PushingLv=%u", (LPCSTR)m_strCmdDesc,
              (unsigned)dwLevel);
    }
    ParseBody(pBody, cbBody, seq);
}
