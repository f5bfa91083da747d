// CTAJob_TFSUpLoad: the older upload, one block at a time. The head job (the
// one given "TFSParam") announces the file and installs its own job filter
// procedure on the client; each completed job of the transfer then makes
// the next one (a block, and after the last block the over request), and the
// head job is delivered with the result of the last request.
#include <cstring>
#include <new>

#include "safevcrt.h"
#include "taclientmc.h"
#include "tainettexts.h"
#include "talog.h"
#include "tajobtfs.h"

IMPLEMENT_RTCLASS(CTAJob_TFSUpLoad, CTAJob_InetKwL)

#define TAFS_OLD_BLOCK 2046
#define TAFS_OLD_REQBUF_MIN 2558

CTAJob_TFSUpLoad::CTAJob_TFSUpLoad()
    : m_bHeadJob(0),
      m_bOverwrite(0),
      m_pFile(NULL),
      m_dwBlockSize(0),
      m_dwNextIndex(0),
      m_lpBuffer(NULL),
      m_u64FullSize(0),
      m_u64Sent(0),
      m_u64Handle(0) {
    m_strName = "ZAVDFS.UpLoadHead";
    m_bNoEncrypt = 1;
    m_bComposite = 0;
}

CTAJob_TFSUpLoad::~CTAJob_TFSUpLoad() {
    ReleaseTransfer();
    RemoveFilter();
}

void CTAJob_TFSUpLoad::ReleaseTransfer() {
    delete[] m_lpBuffer;
    m_lpBuffer = NULL;
    if (m_pFile != NULL) fclose(m_pFile);
    m_pFile = NULL;
}

int CTAJob_TFSUpLoad::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    // The job given the whole transfer is the head job; the block jobs its
    // filter makes are given none.
    if (strcmp(lpszName, "TFSParam") == 0) m_bHeadJob = 1;
    if (TAFSSetPaths(lpszName, args, m_strRemote, m_strLocal, &m_bOverwrite)) return 0;
    return CTAJob_InetKwL::_set(lpszName, args);
}

void CTAJob_TFSUpLoad::OnExecute() {
    if (!m_bHeadJob) {
        // A block or the over request, made by the head job's filter.
        CTAJob_InetKwL::OnExecute();
        return;
    }
    ReleaseTransfer();
    m_pFile = m_strLocal.IsEmpty() ? NULL : fopen(m_strLocal, "rb");
    off_t nSize = -1;
    if (m_pFile != NULL && fseeko(m_pFile, 0, SEEK_END) == 0) nSize = ftello(m_pFile);
    if (nSize < 0) {
        FailWithCode(TAFS_ERR, "%s", "UpLoad File Failed");
        return;
    }
    m_u64FullSize = (UINT64)nSize;
    CTAClientMC* pClient = dynamic_cast<CTAClientMC*>(GetClient());
    if (pClient == NULL) {
        FailWithCode(TAJOB_ERR_CLIENT_NULL, "%s", TATEXT_INET_CLIENT_NULL);
        return;
    }
    if (m_pEngine == NULL || m_pEngine->GetMaxBlockSize() < TAFS_OLD_REQBUF_MIN) {
        FailWithCode(TAFS_ERR, "%s", "ReqBufSize is illegal");
        return;
    }
    m_dwBlockSize = TAFS_OLD_BLOCK;
    char szDigest[TAFS_DIGEST_CHARS + 1];
    if (!TAFSFileDigest(m_pFile, szDigest) || fseeko(m_pFile, 0, SEEK_SET) != 0) {
        FailWithCode(TAFS_ERR, "%s", "UpLoad File Failed");
        return;
    }
    BYTE abBody[TAFS_UPLOAD_HEAD_BODY];
    TAFSUploadHeadBody(abBody, m_bOverwrite, m_strRemote, szDigest, m_u64FullSize, m_dwBlockSize);
    if (!SetBodyText((LPCSTR)abBody, sizeof(abBody))) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", "UpLoad File Failed");
        return;
    }
    m_FilterHook.Install(this, &CTAJob_TFSUpLoad::FilterProc, this);
    SetServiceName(m_strName);
    CTAJob_InetKwL::OnExecute();
}

void CTAJob_TFSUpLoad::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTAJob_InetKwL::OnAnswer(pPeer, pTransaction);
    if (GetCompletionCount() != 0 || !m_bAnswerDone) return;
    const BYTE* lpAnswer = GetAnswer();
    const DWORD cbAnswer = GetAnswerLength();
    if (!m_bHeadJob) {
        // A block or the over request the server did not take fails the
        // transfer rather than letting it end as a success.
        if (lpAnswer == NULL || cbAnswer == 0 || lpAnswer[0] != 0)
            FailWithCode(TAFS_ERR, "%s", "UpLoad File Failed");
        return;
    }
    if (lpAnswer == NULL || cbAnswer <= 8 || lpAnswer[0] != 0) {
        FailWithCode(TAFS_ERR, "%s", "UpLoad File Failed");
        return;
    }
    memcpy(&m_u64Handle, lpAnswer + 1, 8);
    m_lpBuffer = new (std::nothrow) BYTE[m_dwBlockSize + 19];
    if (m_lpBuffer == NULL) FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", "UpLoad File Failed");
}

void CTAJob_TFSUpLoad::RemoveFilter() { m_FilterHook.Remove(GetClient()); }

int CTAJob_TFSUpLoad::FilterProc(void* lpContext, zav::roved::IJob* pJob,
                                 zav::roved::IJob** ppNext) {
    CTAJob_TFSUpLoad* pThis = static_cast<CTAJob_TFSUpLoad*>(lpContext);
    return pThis != NULL ? pThis->OnFilteredJob(pJob, ppNext) : TAFILTER_PASS;
}

int CTAJob_TFSUpLoad::OnFilteredJob(zav::roved::IJob* pJob, zav::roved::IJob** ppNext) {
    if (ppNext != NULL) *ppNext = NULL;
    CTAClient* pClient = GetClient();
    if (dynamic_cast<CTAClientMC*>(pClient) == NULL) {
        FailWithCode(TAFS_ERR, "%s", TATEXT_INET_CLIENT_NULL);
        return TAFS_ERR;
    }
    LPCSTR lpszClass = NULL;
    if (pJob != NULL) pJob->_get("ObjClsName", &lpszClass);
    if (lpszClass == NULL || strcmp(lpszClass, "CTAJob_TFSUpLoad") != 0)
        return m_FilterHook.PassOn(pJob, ppNext);
    DWORD dwType = 0;
    pJob->_get("ErrType", &dwType);
    if (dwType != 0) return (int)dwType;
    if (m_pFile == NULL || m_lpBuffer == NULL) {
        // The over request has been answered: the transfer is done.
        RemoveFilter();
        ClearOptionAndBody();
        return 0;
    }
    zav::roved::IJob* pNext =
        m_pEngine != NULL ? m_pEngine->CreateJob(pClient, "CTAJob_TFSUpLoad", 0, 0, 0, NULL) : NULL;
    CTAJob_TFSUpLoad* pStep =
        pNext != NULL ? dynamic_cast<CTAJob_TFSUpLoad*>(CTAJob::FromIJob(pNext)->ToOriginJob())
                      : NULL;
    if (pStep == NULL) {
        if (pNext != NULL) pNext->Release();
        return TAJOB_ERR_NO_MEMORY;
    }
    const WORD wSub = TAFS_SUB_UPLOAD_BODY;
    memcpy(m_lpBuffer, &wSub, 2);
    memcpy(m_lpBuffer + 2, &m_u64Handle, 8);
    memcpy(m_lpBuffer + 10, &m_dwNextIndex, 4);
    const size_t n = fread(m_lpBuffer + TAFS_UPLOAD_BLOCK_HEAD, 1, m_dwBlockSize, m_pFile);
    BOOL bSet;
    if (n == 0) {
        pStep->m_strName = "ZAVDFS.UpLoadOver";
        pStep->SetServiceName(pStep->m_strName);
        bSet = pStep->SetBodyText((LPCSTR)&m_u64Handle, 8);
        ReleaseTransfer();
    } else {
        const DWORD dwSize = (DWORD)n;
        memcpy(m_lpBuffer + 14, &dwSize, 4);
        pStep->m_strName = "ZAVDFS.UpLoadBody";
        pStep->SetServiceName(pStep->m_strName);
        bSet = pStep->SetBodyText((LPCSTR)m_lpBuffer, TAFS_UPLOAD_BLOCK_HEAD + dwSize);
        m_u64Sent += dwSize;
        ++m_dwNextIndex;
    }
    if (!bSet) {
        pNext->Release();
        return TAJOB_ERR_NO_MEMORY;
    }
    if (ppNext != NULL) *ppNext = pNext;
    return 0;
}
