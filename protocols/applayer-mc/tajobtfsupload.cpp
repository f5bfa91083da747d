// CTAJob_TFSUpLoadEx: an upload inside one job. The head announces the file
// and obtains the upload handle; the blocks then go out from the answer
// handler, as many in flight as the window allows, each read from the file
// into its request only when it is sent; a refused block is queued again
// until the retry limit of consecutive refusals; the over request closes the
// upload and its answer completes the job.
#include <cstring>
#include <new>

#include "safevcrt.h"
#include "taclient.h"
#include "taidentity.h"
#include "talog.h"
#include "tainettexts.h"
#include "tapeer.h"
#include "tapeercodec.h"
#include "tajobtfs.h"

IMPLEMENT_RTCLASS(CTAJob_TFSUpLoadEx, CTAJob_InetKwL)

#define TAFS_DEFAULT_BLOCK 2046
#define TAFS_REQBUF_RESERVE 512
#define TAFS_BODY_OPTION "ZAVDFS.UpLoadBody"
#define TAFS_OVER_OPTION "ZAVDFS.UpLoadOver"

CTAJob_TFSUpLoadEx::CTAJob_TFSUpLoadEx()
    : m_bOverwrite(0),
      m_pFile(NULL),
      m_dwBlockSize(0),
      m_u64FullSize(0),
      m_bExpectHead(1),
      m_u64Handle(0),
      m_dwRetryLimit(3),
      m_dwWindow(13),
      m_dwFailures(0),
      m_dwSent(0),
      m_dwReceived(0),
      m_dwBlockCount(0),
      m_dwNextFresh(0),
      m_pRetry(NULL),
      m_dwRetryHead(0),
      m_dwRetryCount(0),
      m_pInFlight(NULL),
      m_dwInFlight(0),
      m_dwSlots(0),
      m_bOverSent(0) {
    m_strName = "ZAVDFS.UpLoadHead";
    m_bNoEncrypt = 1;
    InitializeCriticalSection(&m_csUpload);
}

CTAJob_TFSUpLoadEx::~CTAJob_TFSUpLoadEx() {
    CloseFile();
    delete[] m_pRetry;
    delete[] m_pInFlight;
    DeleteCriticalSection(&m_csUpload);
}

void CTAJob_TFSUpLoadEx::CloseFile() {
    if (m_pFile != NULL) fclose(m_pFile);
    m_pFile = NULL;
}

int CTAJob_TFSUpLoadEx::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL || TAFSSetPaths(lpszName, args, m_strRemote, m_strLocal, &m_bOverwrite))
        return 0;
    if (strcmp(lpszName, "RetryCount") == 0) {
        m_dwRetryLimit = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "RateControl") == 0) {
        m_dwWindow = va_arg(args, DWORD);
    } else {
        return CTAJob_InetKwL::_set(lpszName, args);
    }
    return 0;
}

int CTAJob_TFSUpLoadEx::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "TFSFullSize") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = (DWORD)m_u64FullSize;
    } else if (strcmp(lpszName, "TFSCurrSize") == 0) {
        if (DWORD* p = va_arg(args, DWORD*))
            *p = (DWORD)(m_u64FullSize - (UINT64)m_dwBlockSize * PendingCount());
    } else {
        return CTAJob_InetKwL::_get(lpszName, args);
    }
    return 0;
}

void CTAJob_TFSUpLoadEx::OnExecute() {
    CloseFile();
    m_pFile = m_strLocal.IsEmpty() ? NULL : fopen(m_strLocal, "rb");
    if (m_pFile == NULL) {
        FailWithCode(TAFS_ERR, "%s", "Can Not Open File");
        return;
    }
    off_t nSize = -1;
    if (fseeko(m_pFile, 0, SEEK_END) == 0) nSize = ftello(m_pFile);
    if (nSize < 0) {
        FailWithCode(TAFS_ERR, "%s", "Can Not Open File");
        return;
    }
    m_u64FullSize = (UINT64)nSize;
    const DWORD dwReqBuf = m_pEngine != NULL ? m_pEngine->GetMaxBlockSize() : 0;
    if (dwReqBuf <= TAFS_REQBUF_RESERVE) {
        FailWithCode(TAFS_ERR, "%s", "ReqBufSize is illegal");
        return;
    }
    m_dwBlockSize = dwReqBuf - TAFS_REQBUF_RESERVE;
    if (m_u64FullSize >= 0x100000000ull) {
        FailWithCode(TAFS_ERR, "%s", "File is too big");
        return;
    }
    char szDigest[TAFS_DIGEST_CHARS + 1];
    if (!TAFSFileDigest(m_pFile, szDigest)) {
        FailWithCode(TAFS_ERR, "%s", "Can Not Open File");
        return;
    }
    BYTE abBody[TAFS_UPLOAD_HEAD_BODY];
    TAFSUploadHeadBody(abBody, m_bOverwrite, m_strRemote, szDigest, m_u64FullSize, m_dwBlockSize);
    m_dwSent = 1;
    SetServiceName(m_strName);
    if (!SetBodyText((LPCSTR)abBody, sizeof(abBody))) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", "UpLoad File Failed");
        return;
    }
    CTAJob_InetKwL::OnExecute();
}

DWORD CTAJob_TFSUpLoadEx::PendingCount() const {
    return m_dwBlockCount - m_dwNextFresh + m_dwRetryCount;
}

BOOL CTAJob_TFSUpLoadEx::TakePending(Block* pBlock) {
    if (m_dwNextFresh < m_dwBlockCount) {
        const DWORD i = m_dwNextFresh++;
        const UINT64 u64Offset = (UINT64)i * m_dwBlockSize;
        const UINT64 u64Left = m_u64FullSize - u64Offset;
        pBlock->dwIndex = i;
        pBlock->dwOffset = (DWORD)u64Offset;
        pBlock->dwSize = u64Left < m_dwBlockSize ? (DWORD)u64Left : m_dwBlockSize;
        return TRUE;
    }
    if (m_dwRetryCount == 0) return FALSE;
    *pBlock = m_pRetry[m_dwRetryHead];
    m_dwRetryHead = (m_dwRetryHead + 1) % m_dwSlots;
    --m_dwRetryCount;
    return TRUE;
}

BOOL CTAJob_TFSUpLoadEx::Requeue(const Block& block) {
    if (m_dwRetryCount >= m_dwSlots) return FALSE;
    m_pRetry[(m_dwRetryHead + m_dwRetryCount) % m_dwSlots] = block;
    ++m_dwRetryCount;
    return TRUE;
}

BOOL CTAJob_TFSUpLoadEx::OnHeadAnswer(const BYTE* lpBody, DWORD cbBody) {
    if (cbBody <= 8) {
        FailWithCode(TAJOB_ERR_DECODE, "UpLoad File Failed! %u", (unsigned)lpBody[0]);
        return FALSE;
    }
    if (lpBody[0] != 0) {
        FailWithCode(TAFS_ERR, "%s", "UpLoad File Failed");
        return FALSE;
    }
    memcpy(&m_u64Handle, lpBody + 1, 8);
    DWORD dwLargest = TAFS_DEFAULT_BLOCK;
    if (cbBody == 13) memcpy(&dwLargest, lpBody + 9, 4);
    m_dwReceived = 1;
    m_bExpectHead = 0;
    // A largest block of 0 would make blocks that carry nothing.
    if (dwLargest == 0) {
        FailWithCode(TAFS_ERR, "%s", "UpLoad File Failed");
        return FALSE;
    }
    if (dwLargest < m_dwBlockSize) m_dwBlockSize = dwLargest;
    m_dwBlockCount =
        (DWORD)(m_u64FullSize / m_dwBlockSize) + (m_u64FullSize % m_dwBlockSize != 0 ? 1 : 0);
    m_dwNextFresh = 0;
    // At most a window of blocks is in flight, and only those can be
    // refused and queued again.
    if (m_dwWindow == 0) m_dwWindow = 1;
    m_dwSlots = m_dwWindow + 1;
    m_pRetry = new (std::nothrow) Block[m_dwSlots];
    m_pInFlight = new (std::nothrow) InFlight[m_dwSlots];
    if (m_pRetry == NULL || m_pInFlight == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", "UpLoad File Failed");
        return FALSE;
    }
    TALog(TALOG_DETAIL, "CTAJob_TFSUpLoadEx, File Block=%u", (unsigned)m_dwBlockCount);
    return TRUE;
}

BOOL CTAJob_TFSUpLoadEx::OnBlockAnswer(LPSKEPTRANSACTION pTransaction, const BYTE* lpBody,
                                       DWORD cbBody) {
    (void)cbBody;
    ++m_dwReceived;
    DWORD i = 0;
    while (i < m_dwInFlight && m_pInFlight[i].pTransaction != pTransaction) ++i;
    if (i == m_dwInFlight) return TRUE;  // not a block request of this upload
    const Block block = m_pInFlight[i].block;
    m_pInFlight[i] = m_pInFlight[--m_dwInFlight];
    if (lpBody[0] == 0) {
        m_dwFailures = 0;
        return TRUE;
    }
    if (++m_dwFailures >= m_dwRetryLimit) {
        FailWithCode(TAFS_ERR, "UpLoad File Failed! %u, retry count=%u", (unsigned)lpBody[0],
                     (unsigned)m_dwFailures);
        return FALSE;
    }
    if (!Requeue(block)) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", "UpLoad File Failed");
        return FALSE;
    }
    TALog(TALOG_DETAIL, "CTAJob_TFSUpLoad<0x%p>:\tretry send block =%u", (void*)this,
          (unsigned)block.dwIndex);
    return TRUE;
}

BOOL CTAJob_TFSUpLoadEx::SendBlock(CTAPeer* pPeer, const Block& block) {
    LPSKEPTRANSACTION pRequest =
        pPeer->NewRequestTransaction(0, TAINET_FUNC_SERVICE, 3, sizeof(TAFS_BODY_OPTION), 0);
    LPBYTE lpOption = NULL, lpBody = NULL;
    DWORD cbOption = 0, cbRoom = 0;
    if (pRequest != NULL &&
        (!pPeer->GetRequestBody(pRequest->m_pReqMsg, &lpOption, &cbOption, &lpBody, &cbRoom) ||
         lpOption == NULL || cbOption != sizeof(TAFS_BODY_OPTION) ||
         cbRoom < TAFS_UPLOAD_BLOCK_HEAD + block.dwSize)) {
        pPeer->ReleaseTransaction(pRequest);
        pRequest = NULL;
    }
    if (pRequest == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", "UpLoad File Failed");
        return FALSE;
    }
    memcpy(lpOption, TAFS_BODY_OPTION, sizeof(TAFS_BODY_OPTION));
    const WORD wSub = TAFS_SUB_UPLOAD_BODY;
    memcpy(lpBody, &wSub, 2);
    memcpy(lpBody + 2, &m_u64Handle, 8);
    memcpy(lpBody + 10, &block.dwIndex, 4);
    memcpy(lpBody + 14, &block.dwSize, 4);
    if (fseeko(m_pFile, (off_t)block.dwOffset, SEEK_SET) != 0) {
        pPeer->ReleaseTransaction(pRequest);
        FailWithCode(TAFS_ERR, "%s", "fseek failed");
        return FALSE;
    }
    if (fread(lpBody + TAFS_UPLOAD_BLOCK_HEAD, 1, block.dwSize, m_pFile) != block.dwSize) {
        pPeer->ReleaseTransaction(pRequest);
        FailWithCode(TAFS_ERR, "%s", "fread failed");
        return FALSE;
    }
    pRequest->m_pReqMsg->m_cbBody = TAFS_UPLOAD_BLOCK_HEAD + block.dwSize;
    pRequest->m_wFlags |= TA_TRANSFLAG_NOCIPHER;
    m_pInFlight[m_dwInFlight].pTransaction = pRequest;
    m_pInFlight[m_dwInFlight].block = block;
    ++m_dwInFlight;
    ++m_dwSent;
    TALog(TALOG_DETAIL, "CTAJob_TFSUpLoad<0x%p>:\tSend Fragment=%u, Send Size=%u", (void*)this,
          (unsigned)block.dwIndex, (unsigned)block.dwSize);
    return SendRequest(pRequest, pPeer);
}

BOOL CTAJob_TFSUpLoadEx::SendOver(CTAPeer* pPeer) {
    CTAClient* pClient = GetClient();
    CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL;
    const DWORD dwLevel = pIdentity != NULL ? pIdentity->GetEncryptLv() : 0;
    LPSKEPTRANSACTION pRequest =
        pPeer->NewRequestTransaction(0, TAINET_FUNC_SERVICE, 3, sizeof(TAFS_OVER_OPTION), dwLevel);
    LPBYTE lpOption = NULL, lpBody = NULL;
    DWORD cbOption = 0, cbRoom = 0;
    if (pRequest != NULL &&
        (!pPeer->GetRequestBody(pRequest->m_pReqMsg, &lpOption, &cbOption, &lpBody, &cbRoom) ||
         lpOption == NULL || cbOption != sizeof(TAFS_OVER_OPTION) || cbRoom < 8)) {
        pPeer->ReleaseTransaction(pRequest);
        pRequest = NULL;
    }
    if (pRequest == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", "UpLoad File Failed");
        return FALSE;
    }
    pRequest->m_pReqMsg->m_dwCompletion = 100;
    memcpy(lpOption, TAFS_OVER_OPTION, sizeof(TAFS_OVER_OPTION));
    memcpy(lpBody, &m_u64Handle, 8);
    pRequest->m_pReqMsg->m_cbBody = 8;
    m_bOverSent = 1;
    CloseFile();
    SendRequest(pRequest, pPeer);
    return FALSE;
}

BOOL CTAJob_TFSUpLoadEx::SendNext(CTAPeer* pPeer) {
    Block block;
    if (TakePending(&block)) return SendBlock(pPeer, block);
    if (m_dwInFlight > 0) return FALSE;
    return SendOver(pPeer);
}

void CTAJob_TFSUpLoadEx::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CAutoLock lock(&m_csUpload);
    DWORD dwType = 0, dwCode = 0;
    char szText[SKEPJOB_TEXT_MAX];
    szText[0] = 0;
    if (!CheckTransError(pTransaction, &dwType, &dwCode, szText, sizeof(szText))) {
        CompleteWithResult(dwType, dwCode, "%s", szText);
        return;
    }
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    if (pTAPeer == NULL || GetCompletionCount() != 0) return;
    LPSKEPMSG pChain = pPeer->TakeMessages(pTransaction, FALSE);
    ForEachAnswer(pPeer, pChain, pTransaction, [&](const AnswerPart& part) {
        if (part.pMsg->m_dwCompletion >= 100 && m_bOverSent && PendingCount() == 0 &&
            m_dwInFlight == 0 && m_dwSent == m_dwReceived) {
            // The over request's answer: the server has taken the file
            // unless it says otherwise.
            m_wLastCmdNo = part.pMsg->m_wFunction;
            if (part.lpBody != NULL && part.cbBody > 0 && part.lpBody[0] != 0)
                FailWithCode(TAFS_ERR, "%s", "UpLoad File Failed");
            else
                CompleteWithMessage("%s", "");
            return PART_STOP;
        }
        if (part.lpBody == NULL || part.cbBody == 0) return PART_QUIET;
        m_dwFragNo = part.pMsg->m_dwCompletion;
        const BOOL bGoOn = m_bExpectHead ? OnHeadAnswer(part.lpBody, part.cbBody)
                                         : OnBlockAnswer(pTransaction, part.lpBody, part.cbBody);
        ClearAnswerFields();
        return bGoOn ? PART_NOTIFY : PART_STOP;
    });
    if (pChain != NULL && m_pModel != NULL) m_pModel->FreeMessageChain(pChain);
    while (GetCompletionCount() == 0 && !m_bExpectHead && m_pFile != NULL &&
           m_dwSent < m_dwWindow + m_dwReceived) {
        if (!SendNext(pTAPeer)) break;
    }
}
