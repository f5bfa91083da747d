// The file service of the INET servers: named-service calls "ZAVDFS.*" whose
// bodies begin with a 16-bit sub-function code.
//
// CTAJob_TFSDelete deletes a remote file. CTAJob_TFSDownLoad downloads one in
// a single pass; CTAJob_TFSDownLoadEx keeps its progress in a side file
// ("<local>.cfg") so that an interrupted download resumes at the next block.
// CTAJob_TFSUpLoadEx uploads a file inside one job, keeping blocks in flight
// up to a window and sending refused blocks again; CTAJob_TFSUpLoad is the
// older form that sends each block as a job of its own through the client's
// job filter procedure.
//
// What the server answers never chooses where bytes go: block numbers, sizes
// and offsets are checked against the announced file, a download is written
// to a file beside the local path and renamed into place only once its MD5
// digest matches, and a failed download leaves the previous local file as it
// was.
#pragma once

#include <cstdio>

#include "collection/clibstr.h"
#include "md5util.h"
#include "tajobfilterhook.h"
#include "tajobkwl.h"

#define TAFS_SUB_DOWNLOAD 3502
#define TAFS_SUB_UPLOAD_HEAD 3503
#define TAFS_SUB_UPLOAD_BODY 3504
#define TAFS_SUB_DELETE 3505
#define TAFS_SUB_DOWNLOAD_EX 3506

#define TAFS_PATH_FIELD 256
#define TAFS_DIGEST_CHARS 32
#define TAFS_DELETE_BODY 259
#define TAFS_DOWNLOAD_BODY 290
#define TAFS_DOWNLOAD_EX_BODY 298
#define TAFS_UPLOAD_HEAD_BODY 303
#define TAFS_UPLOAD_BLOCK_HEAD 18
#define TAFS_RESUME_RECORD 72

#define TAFS_ERR 10003

// Remote paths travel with every "/" and "\" replaced by "|".
void TAFSRemotePath(CClibString& strOut, LPCSTR lpszPath);
// Copies the text into a 256-byte field: cut at 256 bytes, NUL-padded.
void TAFSPathField(LPBYTE lpField, LPCSTR lpszPath);
// The MD5 digest of the open file from its start, 4096 bytes at a time, as
// 32 upper-case hexadecimal digits and a NUL. FALSE when it cannot be read.
BOOL TAFSFileDigest(FILE* pFile, char szHex[TAFS_DIGEST_CHARS + 1]);
// The digest as 32 upper-case hexadecimal digits and a NUL.
void TAFSDigestHex(const BYTE abDigest[16], char szHex[TAFS_DIGEST_CHARS + 1]);
// Whether two 32-character digests are the same, without regard to case.
BOOL TAFSSameDigest(const char* lpA, const char* lpB);
// The path settings of the transfer jobs: "TFSParam" (remote path, local
// path and, where pbOverwrite is given, the overwrite flag),
// "TFSParamRemotePath", "TFSParamLocalPath" and, with pbOverwrite,
// "TFSParamCover". FALSE for any other name, with no argument read.
BOOL TAFSSetPaths(LPCSTR lpszName, va_list& args, CClibString& strRemote, CClibString& strLocal,
                  BYTE* pbOverwrite);
// The body of the upload head: sub-function, overwrite flag, remote path,
// the file's digest, its size and the number of blocks of dwBlockSize.
void TAFSUploadHeadBody(BYTE abBody[TAFS_UPLOAD_HEAD_BODY], BYTE bOverwrite, LPCSTR lpszRemote,
                        const char szDigest[TAFS_DIGEST_CHARS + 1], UINT64 u64FullSize,
                        DWORD dwBlockSize);

class CTAJob_TFSDelete : public CTAJob_InetKwL {
    DECLARE_RTCLASS(CTAJob_TFSDelete)
public:
    CTAJob_TFSDelete();
    ~CTAJob_TFSDelete() override;

    int _set(const char* lpszName, va_list& args) override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;

private:
    CClibString m_strRemote;
    BYTE m_bOnlyCache;
};

class CTAJob_TFSDownLoad : public CTAJob_InetKwL {
    DECLARE_RTCLASS(CTAJob_TFSDownLoad)
public:
    CTAJob_TFSDownLoad();
    ~CTAJob_TFSDownLoad() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;

private:
    // Handles one answer fragment; FALSE once the job has failed.
    BOOL OnFragment(const BYTE* lpBody, DWORD cbBody);
    BOOL Fail(LPCSTR lpszText);
    // Checks the written file against the checksum and, when it matches,
    // renames it into place.
    BOOL Finish();
    void DropTempFile();

    CClibString m_strRemote;
    CClibString m_strLocal;
    char m_szChecksum[TAFS_DIGEST_CHARS + 1];
    UINT64 m_u64FullSize;
    DWORD m_dwLastBlock;
    DWORD m_dwCurrBlock;
    FILE* m_pFile;
    BYTE m_bFailed;
    // Beside the single-pass fields: the file written until it is checked,
    // the bytes written to it and whether it has been renamed into place.
    CClibString m_strTemp;
    UINT64 m_u64Written;
    BYTE m_bHeadDone;
    BYTE m_bFinished;
    // The digest of the bytes written so far: blocks are written one after
    // another, so it is the file's digest without reading the file again.
    MD5Context m_md5;
};

// The 72-byte resume record of CTAJob_TFSDownLoadEx (little-endian).
struct TAFSResumeRecord {
    char szChecksum[TAFS_DIGEST_CHARS + 1];
    BYTE abReserved1[7];
    UINT64 u64FullSize;
    UINT64 u64Received;
    DWORD dwBlockCount;
    DWORD dwNextBlock;
    DWORD dwBlockSize;
    DWORD dwReserved2;
};
static_assert(sizeof(TAFSResumeRecord) == TAFS_RESUME_RECORD, "resume record layout");

class CTAJob_TFSDownLoadEx : public CTAJob_InetKwL {
    DECLARE_RTCLASS(CTAJob_TFSDownLoadEx)
public:
    CTAJob_TFSDownLoadEx();
    ~CTAJob_TFSDownLoadEx() override;
    // The resume record is written before the completion is delivered, so a
    // caller that looks at the local folder after it finds the record there.
    void OnComplete() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;

private:
    // 0 when the fragment was taken, else the failure code (254 malformed
    // or out of order, 250 file, 213 checksum).
    DWORD OnHead(const BYTE* lpBody, DWORD cbBody);
    DWORD OnBlock(const BYTE* lpBody, DWORD cbBody);
    DWORD Finish();
    void ClearRecord();
    void CloseFile();
    // Closes the partial file and keeps the resume record when blocks were written.
    void SaveResumeRecord();

    CClibString m_strRemote;
    CClibString m_strLocal;
    BYTE m_bExpectHead;
    FILE* m_pFile;
    BYTE m_bDirty;
    TAFSResumeRecord m_Record;
    // The partial file ("<local>.part"), the side file ("<local>.cfg") and
    // whether the download has been checked and renamed into place.
    CClibString m_strPart;
    CClibString m_strSide;
    BYTE m_bFinished;
};

class CTAJob_TFSUpLoadEx : public CTAJob_InetKwL {
    DECLARE_RTCLASS(CTAJob_TFSUpLoadEx)
public:
    CTAJob_TFSUpLoadEx();
    ~CTAJob_TFSUpLoadEx() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;

private:
    struct Block {
        DWORD dwOffset;
        DWORD dwSize;
        DWORD dwIndex;
    };
    struct InFlight {
        LPSKEPTRANSACTION pTransaction;
        Block block;
    };
    // FALSE once the job has failed.
    BOOL OnHeadAnswer(const BYTE* lpBody, DWORD cbBody);
    BOOL OnBlockAnswer(LPSKEPTRANSACTION pTransaction, const BYTE* lpBody, DWORD cbBody);
    // Sends the next block, or the over request once every block has been
    // taken; FALSE when nothing was sent.
    BOOL SendNext(CTAPeer* pPeer);
    BOOL SendBlock(CTAPeer* pPeer, const Block& block);
    BOOL SendOver(CTAPeer* pPeer);
    DWORD PendingCount() const;
    BOOL TakePending(Block* pBlock);
    BOOL Requeue(const Block& block);
    void CloseFile();

    CClibString m_strRemote;
    CClibString m_strLocal;
    BYTE m_bOverwrite;
    FILE* m_pFile;
    DWORD m_dwBlockSize;
    UINT64 m_u64FullSize;
    BYTE m_bExpectHead;
    UINT64 m_u64Handle;
    DWORD m_dwRetryLimit;
    DWORD m_dwWindow;
    DWORD m_dwFailures;
    DWORD m_dwSent;
    DWORD m_dwReceived;
    // Pending blocks: the fresh ones m_dwNextFresh..m_dwBlockCount-1 in
    // order, then the refused ones in the order they were refused (a ring of
    // m_dwSlots entries). In-flight blocks with the request they went in.
    DWORD m_dwBlockCount;
    DWORD m_dwNextFresh;
    Block* m_pRetry;
    DWORD m_dwRetryHead;
    DWORD m_dwRetryCount;
    InFlight* m_pInFlight;
    DWORD m_dwInFlight;
    DWORD m_dwSlots;
    BYTE m_bOverSent;
    // Answers to the requests of one upload may be handled on different
    // threads of the model: its lists and counters are kept under this.
    CRITICAL_SECTION m_csUpload;
};

class CTAJob_TFSUpLoad : public CTAJob_InetKwL {
    DECLARE_RTCLASS(CTAJob_TFSUpLoad)
public:
    CTAJob_TFSUpLoad();
    ~CTAJob_TFSUpLoad() override;

    int _set(const char* lpszName, va_list& args) override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;

private:
    static int FilterProc(void* lpContext, zav::roved::IJob* pJob, zav::roved::IJob** ppNext);
    int OnFilteredJob(zav::roved::IJob* pJob, zav::roved::IJob** ppNext);
    void RemoveFilter();
    void ReleaseTransfer();

    BYTE m_bHeadJob;
    CTAJobFilterHook m_FilterHook;
    CClibString m_strRemote;
    CClibString m_strLocal;
    BYTE m_bOverwrite;
    FILE* m_pFile;
    DWORD m_dwBlockSize;
    DWORD m_dwNextIndex;
    LPBYTE m_lpBuffer;
    UINT64 m_u64FullSize;
    UINT64 m_u64Sent;
    UINT64 m_u64Handle;
};
