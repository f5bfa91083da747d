// CTAJob_TFSDelete and the single-pass download CTAJob_TFSDownLoad.
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "bytereader.h"
#include "safevcrt.h"
#include "talog.h"
#include "tapeer.h"
#include "tajobtfs.h"

IMPLEMENT_RTCLASS(CTAJob_TFSDelete, CTAJob_InetKwL)
IMPLEMENT_RTCLASS(CTAJob_TFSDownLoad, CTAJob_InetKwL)

#define TAFS_HEAD_MIN 43
#define TAFS_BLOCK_HEAD 8

// ---------------------------------------------------------------------------
// CTAJob_TFSDelete

CTAJob_TFSDelete::CTAJob_TFSDelete() : m_bOnlyCache(0) {
    m_strName = "ZAVDFS.Delete";
    m_bComposite = 0;
}

CTAJob_TFSDelete::~CTAJob_TFSDelete() {}

int CTAJob_TFSDelete::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "TFSParam") == 0) {
        TAFSRemotePath(m_strRemote, va_arg(args, LPCSTR));
        m_bOnlyCache = va_arg(args, DWORD) != 0 ? 1 : 0;
    } else if (strcmp(lpszName, "TFSParamRemotePath") == 0) {
        TAFSRemotePath(m_strRemote, va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "TFSParamOnlyCache") == 0) {
        m_bOnlyCache = va_arg(args, DWORD) != 0 ? 1 : 0;
    } else {
        return CTAJob_InetKwL::_set(lpszName, args);
    }
    return 0;
}

void CTAJob_TFSDelete::OnExecute() {
    BYTE abBody[TAFS_DELETE_BODY];
    const WORD wSub = TAFS_SUB_DELETE;
    memcpy(abBody, &wSub, 2);
    TAFSPathField(abBody + 2, m_strRemote);
    abBody[258] = m_bOnlyCache;
    SetServiceName(m_strName);
    if (!SetBodyText((LPCSTR)abBody, sizeof(abBody))) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", "Delete File Failed");
        return;
    }
    CTAJob_InetKwL::OnExecute();
}

void CTAJob_TFSDelete::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTAJob_InetKwL::OnAnswer(pPeer, pTransaction);
    if (GetCompletionCount() != 0 || !m_bAnswerDone) return;
    const BYTE* lpAnswer = GetAnswer();
    const DWORD cbAnswer = GetAnswerLength();
    if (lpAnswer == NULL || cbAnswer != 1) {
        FailWithCode(TAFS_ERR, "%s", "Data is Error");
    } else if (lpAnswer[0] != 0) {
        FailWithCode(TAFS_ERR, "%s", "Delete File Failed");
    } else {
        ClearOptionAndBody();
    }
}

// ---------------------------------------------------------------------------
// CTAJob_TFSDownLoad

CTAJob_TFSDownLoad::CTAJob_TFSDownLoad()
    : m_u64FullSize(0),
      m_dwLastBlock(0),
      m_dwCurrBlock(0),
      m_pFile(NULL),
      m_bFailed(0),
      m_u64Written(0),
      m_bHeadDone(0),
      m_bFinished(0) {
    memset(m_szChecksum, 0, sizeof(m_szChecksum));
    MD5Init(&m_md5);
    m_strName = "ZAVDFS.DownLoad";
    m_bNoEncrypt = 1;
}

CTAJob_TFSDownLoad::~CTAJob_TFSDownLoad() { DropTempFile(); }

void CTAJob_TFSDownLoad::DropTempFile() {
    if (m_pFile != NULL) {
        fclose(m_pFile);
        m_pFile = NULL;
    }
    if (!m_strTemp.IsEmpty() && !m_bFinished) unlink(m_strTemp);
    m_strTemp.Empty();
}

int CTAJob_TFSDownLoad::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL || TAFSSetPaths(lpszName, args, m_strRemote, m_strLocal, NULL)) return 0;
    return CTAJob_InetKwL::_set(lpszName, args);
}

int CTAJob_TFSDownLoad::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "TFSFullSize") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = (DWORD)m_u64FullSize;
    } else if (strcmp(lpszName, "TFSCurrSize") == 0) {
        DWORD* p = va_arg(args, DWORD*);
        if (p != NULL)
            *p = m_dwLastBlock == 0 ? (DWORD)m_u64FullSize
                                    : (DWORD)(m_u64FullSize / m_dwLastBlock * m_dwCurrBlock);
    } else {
        return CTAJob_InetKwL::_get(lpszName, args);
    }
    return 0;
}

void CTAJob_TFSDownLoad::OnExecute() {
    // The blocks go to a new file beside the local one; the local file is
    // replaced only by a download whose digest matched.
    DropTempFile();
    MD5Init(&m_md5);
    m_u64Written = 0;
    m_strTemp.Format("%s.XXXXXX", (LPCSTR)m_strLocal);
    int fd = -1;
    if (!m_strLocal.IsEmpty()) {
        fd = mkstemp(m_strTemp.GetBuffer(0));
        m_strTemp.ReleaseBuffer();
    }
    m_pFile = fd >= 0 ? fdopen(fd, "wb+") : NULL;
    if (m_pFile == NULL) {
        if (fd >= 0) {
            close(fd);
            unlink(m_strTemp);
        }
        m_strTemp.Empty();
        FailWithCode(TAFS_ERR, "DownLoad Failed. OpenFile %s", (LPCSTR)m_strLocal);
        return;
    }
    BYTE abBody[TAFS_DOWNLOAD_BODY];
    memset(abBody, 0, sizeof(abBody));
    const WORD wSub = TAFS_SUB_DOWNLOAD;
    memcpy(abBody, &wSub, 2);
    TAFSPathField(abBody + 2, m_strRemote);
    SetServiceName(m_strName);
    if (!SetBodyText((LPCSTR)abBody, sizeof(abBody))) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", "DownLoad File Failed");
        return;
    }
    CTAJob_InetKwL::OnExecute();
}

BOOL CTAJob_TFSDownLoad::Fail(LPCSTR lpszText) {
    m_bFailed = 1;
    FailWithCode(TAFS_ERR, "%s", lpszText);
    DropTempFile();
    return FALSE;
}

BOOL CTAJob_TFSDownLoad::Finish() {
    BYTE abDigest[16];
    MD5Final(abDigest, &m_md5);
    char szDigest[TAFS_DIGEST_CHARS + 1];
    TAFSDigestHex(abDigest, szDigest);
    if (m_u64Written != m_u64FullSize || !TAFSSameDigest(szDigest, m_szChecksum))
        return Fail("DownLoad File Failed");
    const BOOL bClosed = fclose(m_pFile) == 0;
    m_pFile = NULL;
    if (!bClosed || rename(m_strTemp, m_strLocal) != 0) return Fail("DownLoad File Failed");
    m_bFinished = 1;
    m_strTemp.Empty();
    return TRUE;
}

BOOL CTAJob_TFSDownLoad::OnFragment(const BYTE* lpBody, DWORD cbBody) {
    if (lpBody == NULL || cbBody == 0 || m_bFailed) return Fail("Data is Error");
    CByteReader body(lpBody, cbBody);
    if (!m_bHeadDone) {
        if (lpBody[0] != 0) return Fail("DownLoad File Failed, Result");
        if (cbBody < TAFS_HEAD_MIN) return Fail("Data is Error");
        m_u64FullSize = body.U64At(33);
        const WORD wCount = body.U16At(41);
        if (m_u64FullSize == 0 || wCount == 0) return Fail("DownLoad File Failed, FileSize");
        // Exactly the 32 digits: the size field follows them at once.
        memcpy(m_szChecksum, lpBody + 1, TAFS_DIGEST_CHARS);
        m_dwLastBlock = (DWORD)wCount - 1;
        m_bHeadDone = 1;
        return TRUE;
    }
    if (m_bFinished) return Fail("DownLoad File Failed");
    if (cbBody < TAFS_BLOCK_HEAD) return Fail("DownLoad File Failed");
    const DWORD dwBlock = body.U32At(0);
    const DWORD dwSize = body.U32At(4);
    if ((UINT64)dwSize + TAFS_BLOCK_HEAD > cbBody) return Fail("DownLoad File Failed");
    // A block the head did not announce, or bytes past the announced size,
    // are not written.
    if (dwBlock > m_dwLastBlock || (UINT64)dwSize > m_u64FullSize - m_u64Written)
        return Fail("DownLoad File Failed");
    m_dwCurrBlock = dwBlock;
    if (dwSize > 0 && fwrite(lpBody + TAFS_BLOCK_HEAD, 1, dwSize, m_pFile) != dwSize)
        return Fail("DownLoad File Failed");
    MD5Update(&m_md5, lpBody + TAFS_BLOCK_HEAD, dwSize);
    m_u64Written += dwSize;
    if (dwBlock == m_dwLastBlock) return Finish();
    return TRUE;
}

void CTAJob_TFSDownLoad::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    if (GetResultType() == 0 && GetCompletionCount() == 0 &&
        ForEachAnswer(pPeer, m_pAnswerChain, NULL, [this](const AnswerPart& part) {
            m_dwFragNo = part.pMsg->m_dwCompletion;
            if (!OnFragment(part.lpBody, part.cbBody)) return PART_STOP;
            ClearAnswerFields();
            return PART_NOTIFY;
        })) {
        // The last fragment has come: only a download checked and in place
        // is a success.
        if (m_bAnswerDone && !m_bFinished && GetCompletionCount() == 0)
            Fail("DownLoad File Failed");
    }
    FreeAnswerChain();
    ClearAnswerFields();
}
