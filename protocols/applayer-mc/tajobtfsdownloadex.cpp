// CTAJob_TFSDownLoadEx: a download that an interrupted transfer resumes.
//
// The blocks go to "<local>.part"; the resume record (checksum, sizes,
// counters) is kept in "<local>.cfg" whenever the job ends with blocks
// written, so that the next job for the same local path asks the server for
// the next block. Once the last block is in and the digest matches, the
// partial file is renamed to the local path and the side file removed.
#include <cstring>
#include <unistd.h>

#include "safevcrt.h"
#include "talog.h"
#include "tapeer.h"
#include "tajobtfs.h"

IMPLEMENT_RTCLASS(CTAJob_TFSDownLoadEx, CTAJob_InetKwL)

#define TAFS_HEAD_EX_MIN 47
#define TAFS_BLOCK_HEAD 8
#define TAFS_CODE_MALFORMED 254
#define TAFS_CODE_FILE 250
#define TAFS_CODE_CHECKSUM 213

CTAJob_TFSDownLoadEx::CTAJob_TFSDownLoadEx()
    : m_bExpectHead(1), m_pFile(NULL), m_bDirty(0), m_bFinished(0) {
    m_strName = "ZAVDFS.DownLoadEX";
    m_bNoEncrypt = 1;
    memset(&m_Record, 0, sizeof(m_Record));
}

CTAJob_TFSDownLoadEx::~CTAJob_TFSDownLoadEx() { SaveResumeRecord(); }

void CTAJob_TFSDownLoadEx::OnComplete() {
    SaveResumeRecord();
    CTAJob_InetKwL::OnComplete();
}

void CTAJob_TFSDownLoadEx::SaveResumeRecord() {
    CloseFile();
    if (m_bDirty && !m_strSide.IsEmpty()) {
        if (FILE* pSide = fopen(m_strSide, "wb+")) {
            fwrite(&m_Record, 1, sizeof(m_Record), pSide);
            fclose(pSide);
        }
    }
    m_bDirty = 0;
}

void CTAJob_TFSDownLoadEx::CloseFile() {
    if (m_pFile != NULL) fclose(m_pFile);
    m_pFile = NULL;
}

void CTAJob_TFSDownLoadEx::ClearRecord() {
    memset(m_Record.szChecksum, 0, sizeof(m_Record.szChecksum));
    m_Record.u64FullSize = 0;
    m_Record.u64Received = 0;
    m_Record.dwBlockCount = 0;
    m_Record.dwNextBlock = 0;
    m_Record.dwBlockSize = 0;
}

int CTAJob_TFSDownLoadEx::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL || TAFSSetPaths(lpszName, args, m_strRemote, m_strLocal, NULL)) return 0;
    return CTAJob_InetKwL::_set(lpszName, args);
}

int CTAJob_TFSDownLoadEx::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "TFSFullSize") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = (DWORD)m_Record.u64FullSize;
    } else if (strcmp(lpszName, "TFSCurrSize") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = (DWORD)m_Record.u64Received;
    } else {
        return CTAJob_InetKwL::_get(lpszName, args);
    }
    return 0;
}

void CTAJob_TFSDownLoadEx::OnExecute() {
    CloseFile();
    m_strSide.Format("%s.cfg", (LPCSTR)m_strLocal);
    m_strPart.Format("%s.part", (LPCSTR)m_strLocal);
    ClearRecord();
    if (FILE* pSide = fopen(m_strSide, "rb")) {
        if (fread(&m_Record, 1, sizeof(m_Record), pSide) != sizeof(m_Record)) ClearRecord();
        fclose(pSide);
        m_Record.szChecksum[TAFS_DIGEST_CHARS] = 0;
    }
    if (m_Record.u64Received != 0) {
        m_pFile = fopen(m_strPart, "rb+");
        if (m_pFile == NULL || fseeko(m_pFile, 0, SEEK_END) != 0 ||
            (UINT64)ftello(m_pFile) < m_Record.u64Received) {
            ClearRecord();
            CloseFile();
        }
    }
    if (m_Record.u64Received == 0) {
        m_pFile = m_strLocal.IsEmpty() ? NULL : fopen(m_strPart, "wb+");
        if (m_pFile == NULL) {
            FailWithCode(TAFS_ERR, "DownLoad Failed. OpenFile %s", (LPCSTR)m_strLocal);
            return;
        }
    }
    BYTE abBody[TAFS_DOWNLOAD_EX_BODY];
    memset(abBody, 0, sizeof(abBody));
    const WORD wSub = TAFS_SUB_DOWNLOAD_EX;
    memcpy(abBody, &wSub, 2);
    TAFSPathField(abBody + 2, m_strRemote);
    memcpy(abBody + 258, m_Record.szChecksum, TAFS_DIGEST_CHARS);
    memcpy(abBody + 290, &m_Record.dwNextBlock, 4);
    memcpy(abBody + 294, &m_Record.dwBlockCount, 4);
    SetServiceName(m_strName);
    if (!SetBodyText((LPCSTR)abBody, sizeof(abBody))) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "DownLoad File Failed, %u", 0u);
        return;
    }
    CTAJob_InetKwL::OnExecute();
}

DWORD CTAJob_TFSDownLoadEx::OnHead(const BYTE* lpBody, DWORD cbBody) {
    if (lpBody[0] != 0 || cbBody < TAFS_HEAD_EX_MIN) return lpBody[0];
    UINT64 u64Full = 0;
    WORD wCount = 0, wBlockSize = 0;
    memcpy(&u64Full, lpBody + 33, 8);
    memcpy(&wCount, lpBody + 41, 2);
    memcpy(&wBlockSize, lpBody + 43, 2);
    if (u64Full == 0 || wCount == 0) return 0;
    // Blocks of the announced size must cover the file, the last one in
    // part: anything else would put bytes where the file has none.
    if (wBlockSize == 0 || (UINT64)wCount * wBlockSize < u64Full ||
        (UINT64)(wCount - 1) * wBlockSize >= u64Full)
        return TAFS_CODE_MALFORMED;
    // A file that is no longer the one being resumed is downloaded afresh.
    if (m_Record.u64Received != 0 &&
        (!TAFSSameDigest(m_Record.szChecksum, (const char*)lpBody + 1) ||
         m_Record.u64FullSize != u64Full || m_Record.dwBlockCount != wCount ||
         m_Record.dwBlockSize != wBlockSize)) {
        TALog(TALOG_DETAIL, "CTAJob_TFSDownLoadEx<0x%p>: the remote file changed, starting over",
              (void*)this);
        if (m_pFile == NULL || fflush(m_pFile) != 0 || ftruncate(fileno(m_pFile), 0) != 0)
            return TAFS_CODE_FILE;
        ClearRecord();
        m_bDirty = 1;
    }
    memcpy(m_Record.szChecksum, lpBody + 1, TAFS_DIGEST_CHARS);
    m_Record.szChecksum[TAFS_DIGEST_CHARS] = 0;
    m_Record.u64FullSize = u64Full;
    m_Record.dwBlockCount = wCount;
    m_Record.dwBlockSize = wBlockSize;
    m_bExpectHead = 0;
    return (DWORD)-1;
}

DWORD CTAJob_TFSDownLoadEx::Finish() {
    char szDigest[TAFS_DIGEST_CHARS + 1];
    DWORD dwCode = 0;
    // Bytes past the announced size (left by an older partial file) are cut
    // before the file is checked.
    if (fflush(m_pFile) != 0 || ftruncate(fileno(m_pFile), (off_t)m_Record.u64FullSize) != 0 ||
        !TAFSFileDigest(m_pFile, szDigest) || !TAFSSameDigest(szDigest, m_Record.szChecksum))
        dwCode = TAFS_CODE_CHECKSUM;
    const BOOL bClosed = fclose(m_pFile) == 0;
    m_pFile = NULL;
    m_bDirty = 0;
    unlink(m_strSide);
    if (dwCode == 0 && (!bClosed || rename(m_strPart, m_strLocal) != 0)) dwCode = TAFS_CODE_FILE;
    if (dwCode != 0) {
        unlink(m_strPart);
        return dwCode;
    }
    m_bFinished = 1;
    return 0;
}

DWORD CTAJob_TFSDownLoadEx::OnBlock(const BYTE* lpBody, DWORD cbBody) {
    if (m_bFinished || cbBody < TAFS_BLOCK_HEAD + 1) return TAFS_CODE_MALFORMED;
    DWORD dwBlock = 0, dwSize = 0;
    memcpy(&dwBlock, lpBody, 4);
    memcpy(&dwSize, lpBody + 4, 4);
    if ((UINT64)dwSize + TAFS_BLOCK_HEAD > cbBody || dwBlock != m_Record.dwNextBlock)
        return TAFS_CODE_MALFORMED;
    // The block must lie inside the announced file.
    const UINT64 u64Offset = (UINT64)m_Record.dwBlockSize * dwBlock;
    if (dwBlock >= m_Record.dwBlockCount || dwSize > m_Record.dwBlockSize ||
        u64Offset + dwSize > m_Record.u64FullSize)
        return TAFS_CODE_MALFORMED;
    if (m_pFile == NULL || fseeko(m_pFile, (off_t)u64Offset, SEEK_SET) != 0 ||
        fwrite(lpBody + TAFS_BLOCK_HEAD, 1, dwSize, m_pFile) != dwSize)
        return TAFS_CODE_FILE;
    m_Record.dwNextBlock += 1;
    m_Record.u64Received += dwSize;
    if (dwBlock == m_Record.dwBlockCount - 1) return Finish();
    m_bDirty = 1;
    return 0;
}

void CTAJob_TFSDownLoadEx::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    if (GetResultType() == 0 && GetCompletionCount() == 0 &&
        ForEachAnswer(pPeer, m_pAnswerChain, NULL, [this](const AnswerPart& part) {
            if (part.lpBody == NULL || part.cbBody == 0) {
                FailWithCode(TAFS_ERR, "%s", "Data Error");
                return PART_STOP;
            }
            m_dwFragNo = part.pMsg->m_dwCompletion;
            if (m_bExpectHead) {
                const DWORD dwCode = OnHead(part.lpBody, part.cbBody);
                if (dwCode != (DWORD)-1) {
                    FailWithCode(TAFS_ERR, "DownLoad File Failed, %u", (unsigned)dwCode);
                    return PART_STOP;
                }
            } else if (const DWORD dwCode = OnBlock(part.lpBody, part.cbBody)) {
                FailWithCode(TAFS_ERR, "DownLoad File Failed, %u", (unsigned)dwCode);
                return PART_STOP;
            }
            ClearAnswerFields();
            return PART_NOTIFY;
        })) {
        // The last fragment has come: only a download checked and in place
        // is a success; what came so far stays for the next job.
        if (m_bAnswerDone && !m_bFinished && GetCompletionCount() == 0)
            FailWithCode(TAFS_ERR, "DownLoad File Failed, %u", (unsigned)TAFS_CODE_MALFORMED);
    }
    FreeAnswerChain();
    ClearAnswerFields();
}
