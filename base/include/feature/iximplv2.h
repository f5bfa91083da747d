// The IX dataset codec: the text record in which trade-function and
// named-service requests and answers are written and read.
//
//   CWtCache   the cookie and cache store kept between an answer and the next
//              request, by field id;
//   CIXDict    the field dictionary sent by the trading servers: field infos,
//              struct definitions and their mappings;
//   CIXCommon  one dataset in a buffer: opening for reading or writing, its
//              columns, its position, and the value encoder and decoder.
//
// None of these classes takes a lock: each object is used by one thread at a
// time. Failures are results (TRUE/FALSE, null, -1) plus the dataset's fatal
// code and last error; every failure is also worded for the IX trace.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "wintypes.h"

// ---------------------------------------------------------------------------
// Reporting hooks shared by the IX code and the trading client.

// The trace switch (non-zero = on); off unless something switches it on.
BYTE TcTraceHook();
// Formats (at most 4095 characters) and writes to the trace stream, or to
// standard error when there is none (nothing when the parent process is init).
int TcTracePrint(LPCSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));
// The IX trace: formats the message only while tracing is on, keeps nothing.
// Always 0.
int IXTrace(LPCSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));
// Unescapes a value that needs no other decoding step into lpOut, cut to
// wCapacity bytes; FALSE (traced) on an invalid or unfinished escape.
BOOL IXPlainDecode(const char* lpText, DWORD dwLength, BYTE* lpOut, WORD wCapacity, WORD* pwLength);
// Reports a failed consistency check as "THREAD[%p]VERIFY: \t%s\n" with the
// text "FILE:%s LINE:%d EXCEPTION: %s" (cut to 1024 bytes); execution goes on.
void TcVerifyFailed(LPCSTR lpszSource, int nLine, LPCSTR lpszExpression);

// The trading client's 16-byte peer record: zeroed before main runs, filled
// by the client's peer on its first connection of one kind and reused later.
constexpr int TC_PEER_CACHE_SIZE = 16;
LPBYTE TcPeerCacheRecord();
void TcPeerCacheInit();

// ---------------------------------------------------------------------------
// Records of the dictionary buffer, the same bytes in memory and on the wire.

#pragma pack(push, 1)
struct tagFIELDINFO {
    WORD FieldID;
    BYTE DataType;
    BYTE DispFlag;
    WORD ExpType;        // display width
    char FieldName[21];  // NUL-terminated, at most 20 bytes, target code page
    BYTE Showflag;
    BYTE Cacheflag;  // non-zero: the answer value goes into the store
    WORD StructID;   // 0: a field common to all structs
    BYTE Reserved[4];
};
struct tagFIELDREF {
    WORD StructID;
    WORD FieldID;
    WORD Reserved;  // carried unchanged
};
struct tagREMAPINFO {
    WORD StructID;
    DWORD FirstOrder;      // first entry in the remap order list
    DWORD OrderCount;      // 1-128
    DWORD FirstFieldInfo;  // first entry in the remap field-info table
    DWORD FieldInfoCount;
    BYTE ListedOnly;  // non-zero drops the columns the order list does not name
};
#pragma pack(pop)
static_assert(sizeof(tagFIELDINFO) == 35, "field info record is 35 bytes");
static_assert(sizeof(tagFIELDREF) == 6, "field reference is 6 bytes");
static_assert(sizeof(tagREMAPINFO) == 19, "remap record is 19 bytes");

// ---------------------------------------------------------------------------
// CWtCache: values by field id, in the order their ids were first stored.

class CWtCache {
public:
    CWtCache();
    virtual ~CWtCache();
    CWtCache(const CWtCache&) = delete;
    CWtCache& operator=(const CWtCache&) = delete;

    // Stores a copy under the id, replacing an earlier value of that id.
    BOOL SetItem(WORD wFieldID, const void* lpValue, WORD wLength);
    // Copies the value when it is stored and fits dwCapacity; else FALSE and
    // the output untouched.
    BOOL GetItem(WORD wFieldID, DWORD dwCapacity, void* lpOut, WORD* pwLength) const;
    // Iteration: the position of the first item (null when empty); GetNextItem
    // returns the id at the position and moves it (null after the last).
    void* GetFirstItem() const;
    WORD GetNextItem(void*& pos) const;
    WORD GetCount() const { return m_wCount; }

private:
    struct Item {
        WORD wFieldID;
        WORD wLength;
        BYTE* lpValue;
    };
    Item* m_pItems;
    WORD m_wCount;
    WORD m_wCapacity;
};

// ---------------------------------------------------------------------------
// CIXArray: the growable array of the IX code. Elements are plain records,
// copied bytewise. Growing allocates (needed count + growth step) elements.

template <typename T>
class CIXArray {
public:
    explicit CIXArray(int nGrowBy = 128) : m_nGrowBy(nGrowBy) {}
    ~CIXArray() { RemoveAll(); }
    CIXArray(const CIXArray&) = delete;
    CIXArray& operator=(const CIXArray&) = delete;

    int GetSize() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    T& operator[](int i) { return m_pData[i]; }
    const T& operator[](int i) const { return m_pData[i]; }

    // Makes room for nCount elements in all; FALSE when memory runs out.
    BOOL Expand(int nCount);
    BOOL Add(const T& item) {
        if (!Expand(m_nCount + 1)) return FALSE;
        m_pData[m_nCount++] = item;
        return TRUE;
    }
    void SetCount(int nCount) { m_nCount = nCount; }
    void RemoveAll();

private:
    int m_nGrowBy;
    T* m_pData = nullptr;
    int m_nCapacity = 0;
    int m_nCount = 0;
};

// ---------------------------------------------------------------------------
// CIXDict: the field dictionary.

class CIXDict {
public:
    struct StructInfo {
        WORD wStructID;
        WORD wFieldCount;
        tagFIELDREF* pFieldRefs;  // owned
    };

    CIXDict(WORD wHeader1 = 0, WORD wHeader2 = 0);
    virtual ~CIXDict();
    CIXDict(const CIXDict&) = delete;
    CIXDict& operator=(const CIXDict&) = delete;

    void Clear(BOOL bWithMapping);
    BOOL RegisterFieldInfos(const tagFIELDINFO* pFieldInfos, int nCount, BOOL bOverride);
    BOOL ImportFromBuf(const BYTE* lpBuffer, DWORD dwLength, BOOL bLegacy);
    BOOL ImportFromBuf(const BYTE* lpBuffer, DWORD dwLength, BOOL bLegacy, DWORD* pdwUsed);
    BOOL ImportMapperAndGetUsed(const BYTE* lpBuffer, DWORD dwLength, WORD wVersion,
                                DWORD* pdwUsed);

    BOOL GetStructInfoWithMap(WORD wStructID, int nCapacity, tagFIELDREF* pFieldRefs,
                              WORD* pwFieldIdxs, WORD* pwFieldNum, BOOL bUseMapping);
    BOOL MapMappedStructInfo(WORD wStructID, int nCapacity, tagFIELDREF* pFieldRefs,
                             WORD* pwFieldIdxs, WORD* pwFieldNum);
    BOOL RemapMappedStructInfo(WORD wStructID, int nCapacity, tagFIELDREF* pFieldRefs,
                               WORD* pwFieldIdxs, tagFIELDINFO* pFieldInfos, WORD* pwFieldNum);

    // Field info by (struct id, field id) in the field table or, with
    // bMapped, in the mapped field table; null when absent.
    const tagFIELDINFO* FindFieldInfo(WORD wStructID, WORD wFieldID, BOOL bMapped) const;

    WORD GetVersionWord() const { return m_wVersion; }
    // The low four bits of the version word.
    int GetVersion() const { return m_wVersion & 0x0F; }
    // Versions 1, 2 and 3 carry no struct table and cannot serve a dataset
    // whose text lacks its field tags.
    BOOL HasStructs() const { return GetVersion() < 1 || GetVersion() > 3; }
    BOOL IsMapping() const { return m_bMapping; }
    void SetCodePages(UINT nSource, UINT nTarget) {
        m_nSourceCP = nSource;
        m_nTargetCP = nTarget;
    }
    UINT GetSourceCodePage() const { return m_nSourceCP; }
    UINT GetTargetCodePage() const { return m_nTargetCP; }
    WORD GetHeader1() const { return m_wHeader1; }
    WORD GetHeader2() const { return m_wHeader2; }
    DWORD GetHeader3() const { return m_dwHeader3; }
    const BYTE* GetHeaderBlock() const { return m_abHeaderBlock; }

    CIXArray<tagFIELDINFO> aMyFieldInfo;

private:
    void FreeStructs();
    void FreeMapped();
    BOOL RegisterSorted(const tagFIELDINFO* pFieldInfos, int nCount, BOOL bOverride);

    CIXArray<StructInfo> m_aStructs;
    WORD m_wVersion = 4;
    WORD m_wHeader1;
    WORD m_wHeader2;
    DWORD m_dwHeader3 = 0;
    BYTE m_abHeaderBlock[32] = {};
    UINT m_nSourceCP = 936;
    UINT m_nTargetCP = 936;
    BOOL m_bMapping = FALSE;
    CIXArray<tagFIELDINFO> m_aMappedFieldInfo;
    CIXArray<StructInfo> m_aMappedStructs;
    CIXArray<WORD*> m_aMappedIdxs;
    CIXArray<tagREMAPINFO> m_aRemap;
    CIXArray<WORD> m_aRemapOrder;
    CIXArray<tagFIELDINFO> m_aRemapFieldInfo;
};

// ---------------------------------------------------------------------------
// CIXCommon: one IX dataset in a buffer.

// Open modes: the low four bits are the mode proper.
constexpr DWORD IX_OPEN_NONE = 0;
constexpr DWORD IX_OPEN_READ = 1;
constexpr DWORD IX_OPEN_WRITE = 2;
constexpr DWORD IX_OPEN_GROWABLE = 0x10;  // the object may allocate and grow its buffer
constexpr DWORD IX_OPEN_HEXESC = 0x20;    // values are hex-escaped at the interface

// SPEC bits besides the line ends (see ixfunc.h).
constexpr DWORD IX_SPEC_VERSION = 0x000F;
constexpr DWORD IX_SPEC_KIND = 0x00F0;
constexpr DWORD IX_SPEC_REQUEST = 0x0010;
constexpr DWORD IX_SPEC_ANSWER = 0x0020;
constexpr DWORD IX_SPEC_RESULTSET = 0x0030;
constexpr DWORD IX_SPEC_NODE = 0x0100;
constexpr DWORD IX_SPEC_KEYS = 0x0200;
constexpr DWORD IX_SPEC_FULLINFO = 0x0400;
constexpr DWORD IX_SPEC_DYNAMIC = 0x0800;
constexpr DWORD IX_SPEC_UTF8 = 0x4000;

constexpr int IX_MAX_FIELDS = 128;
constexpr int IX_KEYPOOL_SIZE = 2048;
constexpr DWORD IX_CURRENT_LINE = 0xFFFFFFFF;

// Last errors kept beside the fatal code.
constexpr DWORD IX_ERR_NOFIELD = 600;
constexpr DWORD IX_ERR_NOCOLUMN = 601;
constexpr DWORD IX_ERR_NULLVALUE = 603;
constexpr DWORD IX_ERR_NOTALLOWED = 604;

class CIXCommon {
public:
    CIXCommon(CIXDict* pDict = nullptr, CWtCache* pCache = nullptr, BYTE bFlag = 0);
    virtual ~CIXCommon();
    CIXCommon(const CIXCommon&) = delete;
    CIXCommon& operator=(const CIXCommon&) = delete;

    void Reset();
    void SetDict(CIXDict* pDict) { m_pDict = pDict; }
    CIXDict* GetDict() const { return m_pDict; }
    void SetCache(CWtCache* pCache) { m_pCache = pCache; }
    // The caller's cookie buffer: records {u16 id, u16 length, bytes}.
    void SetCookieBuffer(BYTE* lpBuffer, DWORD dwCapacity, DWORD dwUsed) {
        m_lpCookies = lpBuffer;
        m_dwCookieCapacity = dwCapacity;
        m_dwCookieUsed = dwUsed;
    }
    DWORD GetCookieUsed() const { return m_dwCookieUsed; }

    // ---- Opening ----
    BOOL CreateStructAs(LPCSTR lpszStruct, char* lpBuffer, DWORD dwLength, DWORD dwCapacity,
                        DWORD dwOpenMode, DWORD dwSpec);
    BOOL CreateStructToNodeWrite(int nStructID, char* lpBuffer, DWORD dwCapacity);
    BOOL CreateStructToNodeWrite(LPCSTR lpszStruct, char* lpBuffer, DWORD dwCapacity);
    BOOL CreateStructToNodeRead(int nStructID, char* lpBuffer, DWORD dwLength);
    BOOL CreateStructToNodeRead(LPCSTR lpszStruct, char* lpBuffer, DWORD dwLength);
    BOOL CreateStructToHostWrite(LPCSTR lpszStruct, char* lpBuffer, DWORD dwCapacity, DWORD dwSpec,
                                 BOOL bStrip);
    BOOL CreateStructToRSRead(int nStructID, char* lpBuffer, DWORD dwLength, BOOL bInherit,
                              CIXCommon* pParent);
    BOOL ModifyOpenMode(DWORD dwAdd, DWORD dwRemove);
    BOOL ModifyPkgOpt(DWORD dwAdd, DWORD dwRemove);

    // ---- State ----
    char* GetBuffer() const { return m_lpBuffer; }
    DWORD GetBufferSize() const { return m_dwLength + 1; }
    DWORD GetLength() const { return m_dwLength; }
    DWORD GetSpec() const { return m_dwSpec; }
    LPCSTR GetStruct() const { return m_szStruct; }
    DWORD GetOpenMode() const { return m_dwOpenMode; }
    BOOL IsOpened() const { return m_bOpened; }
    DWORD GetFatalError() const { return m_dwFatal; }
    DWORD GetLastError() const { return m_dwLastError; }
    DWORD GetCurrentLine() const { return m_dwLineOffset; }

    // ---- Columns ----
    WORD GetFieldNum();
    WORD GetFieldIDAt(int nColumn);
    LPCSTR GetFieldKeyAt(int nColumn);
    const tagFIELDINFO* GetFieldInfoAt(int nColumn);
    BOOL InitFieldInfosFromDict();

    // ---- Positioning ----
    BOOL HardSeekTo(DWORD dwLine);
    BOOL HardSeekToNext();
    BOOL IsEmpty();
    int GetReturnNo();
    char* GetContentPtr();
    BOOL FindFieldByPhyIndex(int nPhyIndex, DWORD* pdwStart, DWORD* pdwEnd,
                             DWORD dwLineOffset = IX_CURRENT_LINE);
    char* GetItemRawBinaryValueByPhyIndex(int nPhyIndex, char* lpOut, DWORD dwCapacity,
                                          BOOL bSecure, DWORD dwLineOffset, BOOL bCodePage);
    BOOL SaveCookiesFields();

    // ---- Value encoding ----
    // Encodes one value (hex escapes, code-page step, encipherment, base64,
    // IX escaping) into lpOut with a NUL. On failure *pdwFatal holds the
    // fatal code and, when only room was short, *pdwNeeded the size to retry.
    BOOL IXTryEncode(const BYTE* lpValue, WORD wLength, BOOL bSecure, BOOL bBase64, BOOL bCodePage,
                     char* lpOut, DWORD dwCapacity, DWORD* pdwWritten, DWORD* pdwNeeded,
                     DWORD* pdwFatal);
    // Decodes one column text; writes at most wCapacity bytes and no NUL.
    BOOL IXDecode(const char* lpText, DWORD dwLength, BOOL bSecure, BOOL bBase64, BOOL bCodePage,
                  BYTE* lpOut, WORD wCapacity, WORD* pwLength);

    // ---- Writing ----
    BOOL InitBuffer();
    BOOL AddField(LPCSTR lpszKey);
    BOOL AddFieldDynamic(WORD wFieldID, const tagFIELDINFO* pInfo, LPCSTR lpszKey, WORD wRef3);
    BOOL SetItemValue(WORD wFieldID, LPCSTR lpszValue, BOOL bSecure);
    BOOL SetItemValue(LPCSTR lpszKey, LPCSTR lpszValue, BOOL bSecure);
    BOOL SetItemFlagValue(WORD wFieldID, DWORD dwValue);
    BOOL SetItemLongValue(WORD wFieldID, LONG lValue);
    BOOL SetItemLongValue(LPCSTR lpszKey, LONG lValue);
    BOOL SetItemBinaryValue(WORD wFieldID, const BYTE* lpValue, WORD wLength, BOOL bSecure,
                            BOOL bBase64);
    BOOL SetItemRawBinaryValueByID(WORD wFieldID, const BYTE* lpValue, WORD wLength, BOOL bSecure,
                                   BOOL bBase64, BOOL bCodePage);
    BOOL SetItemRawBinaryValueByKey(LPCSTR lpszKey, const BYTE* lpValue, WORD wLength, BOOL bSecure,
                                    BOOL bBase64, BOOL bCodePage);
    BOOL SetCacheAndCookiesItems();
    BOOL AddItemValue(LPCSTR lpszValue, BOOL bSecure);
    BOOL AddItemRawBinaryValue(const BYTE* lpValue, WORD wLength, BOOL bSecure, BOOL bBase64,
                               BOOL bCodePage);
    BOOL AddEOL();
    BOOL AddEOLTag();
    BOOL SetEOR();
    BOOL SetAttachAndEOR(const BYTE* lpAttach, DWORD dwLength);
    BOOL AddVerTag();
    BOOL AddFieldTag(DWORD dwOffset);
    BOOL AddAttach(const BYTE* lpAttach, DWORD dwLength);
    BOOL SetReturn(int nReturnNo, LPCSTR lpszErrmsg, int nTotal);
    BOOL SetReturn3(int nReturnNo, LPCSTR lpszErrmsg, int nTotal, const BYTE* lpCookies,
                    int nCookieLength, LPCSTR lpszExtra);
    BOOL InsertToBuffer(DWORD dwOffset, const void* lpBytes, DWORD dwLength);

    // ---- Reading ----
    DWORD GetRowCount();
    BOOL MoveToLine(DWORD dwRow);
    BOOL MoveNext() { return HardSeekToNext(); }
    DWORD GetContentSize();
    BOOL GetItemRawBinaryValueByExtIndex(int nColumn, WORD wCapacity, BYTE* lpOut, WORD* pwLength,
                                         BOOL bSecure, BOOL bBase64, DWORD dwLineOffset,
                                         BOOL bCodePage);
    char* GetItemValueByIndex(int nColumn, char* lpOut, DWORD dwSize, BOOL bSecure,
                              DWORD dwLineOffset = IX_CURRENT_LINE);
    char* GetItemValueByID(WORD wFieldID, char* lpOut, DWORD dwSize, BOOL bSecure,
                           DWORD dwLineOffset = IX_CURRENT_LINE);
    char* GetItemValue(LPCSTR lpszKey, char* lpOut, DWORD dwSize, BOOL bSecure,
                       DWORD dwLineOffset = IX_CURRENT_LINE);
    LONG GetItemLongValue(LPCSTR lpszKey, DWORD dwLineOffset = IX_CURRENT_LINE);
    const tagFIELDINFO* GetFieldInfoByID(WORD wFieldID);
    char* GetErrmsg(char* lpOut, DWORD dwSize);
    int GetTotalReturn();
    char* GetCookies(char* lpOut, DWORD dwSize);
    char* GetSummaryExtra(char* lpOut, DWORD dwSize);
    BOOL GetItemIXCommonValue(WORD wColumn, int nStructID, BOOL bInherit, CIXCommon* pTarget);
    BOOL GetItemIXCommonValueFromID(WORD wFieldID, int nStructID, BOOL bInherit,
                                    CIXCommon* pTarget);
    static void FreeSubDataset(CIXCommon* pTarget);
    void SaveCacheFields();
    DWORD GetMergeSize(DWORD dwMerged) const { return m_dwLength + dwMerged + 3; }
    BOOL MergeTo(char* lpTarget, DWORD dwCapacity, DWORD* pdwLength);
    BOOL EnsureBuffer(DWORD dwNeeded);
    BOOL SetItemRawBinaryValueByExtIndex(int nColumn, const BYTE* lpValue, WORD wLength,
                                         BOOL bSecure, BOOL bBase64, BOOL bCodePage);

    // ---- Mobile forms ----
    // Writes the dataset in the flat line form of the tunnelled connection:
    // request rows of "F<id>=value" pairs, or an answer's status, field and
    // data lines. *pdwLength: in the capacity, out the text length.
    BOOL SaveToMIX(BOOL bRequest, char* lpOut, DWORD* pdwLength);
    // Rebuilds the dataset from that form; it ends opened for reading.
    BOOL LoadFromMOBIX(BOOL bRequest, LPCSTR lpszStruct, const char* lpText, DWORD dwLength);

    // The fixed lines before the first data row: 0, 1, 2 or 3.
    DWORD GetFixedLineCount() const;
    BOOL IsVersion2() const { return (m_dwSpec & 0x000E) != 0; }
    BOOL IsAnswer() const { return ((m_dwSpec & IX_SPEC_KIND) | IX_SPEC_REQUEST) == 0x30; }

protected:
    BOOL ReadHeaderLine(DWORD dwSearchLength);
    BOOL ReadFieldTagLine();
    BOOL ReadFieldTag(const char* lpText, DWORD dwLength);
    BOOL InitReverseIdxs();
    BOOL AddFieldInfo(const tagFIELDINFO& info);
    void FreeFieldInfos();
    BOOL ReadPositioning();
    BOOL StoreCookie(WORD wFieldID, const char* lpValue, DWORD dwLength);
    // Offset after dwCount line ends from the text start; FALSE when one is
    // missing.
    BOOL SkipLines(DWORD dwCount, DWORD* pdwOffset) const;
    // End of the dataset proper: the text end, or the attachment block's start
    // while the attachment-aware flag is set.
    DWORD ContentEnd() const;
    const char* FindLineEnd(DWORD dwFrom, DWORD dwTo) const;
    // Checks shared by the writing operations: no fatal code, open for
    // writing and, for nKind 1 (requests) or 2 (answers), the right kind.
    BOOL CheckWrite(LPCSTR lpszOp, int nKind);
    BOOL InitLineStruct();
    int FindColumnByID(WORD wFieldID) const;
    int FindColumnByKey(LPCSTR lpszKey) const;
    // Offset just after the header line (the text end without one).
    DWORD HeaderLineEnd() const;
    DWORD SummaryLineOffset() const;
    // Forgets the column bars found so far; every change of the text other
    // than an append at its end calls it.
    void DropColumnBars() { m_bars.lpBuffer = nullptr; }
    // FindFieldByPhyIndex: where column nPhyIndex of a line lies, from the
    // bars of that line (read once per line); FALSE when it has no such column;
    // dwLineOffset as FindFieldByPhyIndex takes it.
    inline BOOL LocateColumn(int nPhyIndex, DWORD dwLineOffset, DWORD* pdwStart, DWORD* pdwEnd);
    // Reads the bars of the line at dwLine into m_bars, up to kCachedBars.
    void ReadLineBars(DWORD dwLine);
    // A column past the bars kept: reads on along the line from the last one.
    BOOL ScanPastBars(int nPhyIndex, DWORD* pdwStart, DWORD* pdwEnd);
    // IXDecode of a column just located by LocateColumn; a column that holds
    // no backslash and needs no other step is copied as it stands.
    BOOL DecodeColumn(int nPhyIndex, DWORD dwStart, DWORD dwEnd, BOOL bSecure, BOOL bBase64,
                      BOOL bCodePage, BYTE* lpOut, WORD wCapacity, WORD* pwLength);
    // GetItemRawBinaryValueByPhyIndex for every column but a kept one that is
    // copied as it stands.
    char* ReadColumnValue(int nPhyIndex, char* lpOut, DWORD dwCapacity, BOOL bSecure,
                          DWORD dwLineOffset, BOOL bCodePage);
    // The line a read at dwLineOffset means (IX_CURRENT_LINE: the current
    // one), within the text.
    DWORD LineAt(DWORD dwLineOffset) const {
        DWORD dwLine = dwLineOffset == IX_CURRENT_LINE ? m_dwLineOffset : dwLineOffset;
        return dwLine > m_dwLength ? m_dwLength : dwLine;
    }

    // The bars of one line, found in one pass over it when one of its columns
    // is first asked for, so that reading column after column of a row scans
    // the line once. Valid while the buffer, its length, the line and the
    // spec are those recorded (BarsHold) and the text has not been changed in
    // place.
    enum { kCachedBars = 64 };
    struct ColumnBars {
        const char* lpBuffer = nullptr;
        DWORD dwLength = 0;
        DWORD dwLine = 0;
        DWORD dwSpec = 0;
        // Bars found from the line start: fewer than kCachedBars when the line
        // (or the text) ends after them.
        WORD wFound = 0;
        uint64_t qwEscaped = 0;  // bit i: column i (i < wFound) holds a backslash
        // adwBar[i + 1]: the offset of bar i; adwBar[0] is dwLine - 1, so that
        // column i always lies between adwBar[i] + 1 and adwBar[i + 1].
        // One slot more: reading a line may write a value past the bars
        // found without counting it.
        DWORD adwBar[kCachedBars + 2];
    };
    bool BarsHold(DWORD dwLine) const {
        return m_bars.lpBuffer == m_lpBuffer && m_bars.dwLength == m_dwLength &&
               m_bars.dwLine == dwLine && m_bars.dwSpec == m_dwSpec;
    }
    ColumnBars m_bars;

    CIXDict* m_pDict;
    CWtCache* m_pCache;
    BYTE* m_lpCookies = nullptr;
    DWORD m_dwCookieCapacity = 0;
    DWORD m_dwCookieUsed = 0;
    BYTE m_bFlag;
    DWORD m_dwOpenMode = 0;
    DWORD m_dwSpec = 0;
    char m_szStruct[32];
    char* m_lpBuffer = nullptr;
    DWORD m_dwLength = 0;
    DWORD m_dwCapacity = 0;
    BYTE m_bAttachAware = 0;
    BYTE m_bOpened = 0;
    BYTE m_bRowStarted = 0;
    WORD m_wFieldNum = 0;
    tagFIELDREF m_aFieldRefs[IX_MAX_FIELDS];
    LPSTR m_apKeys[IX_MAX_FIELDS];
    char m_szKeyPool[IX_KEYPOOL_SIZE];
    DWORD m_dwKeyPoolUsed = 0;
    WORD m_awPhyIdx[IX_MAX_FIELDS];
    WORD m_awColByPhy[IX_MAX_FIELDS];
    int m_nFieldInfoGrowBy = 32;
    tagFIELDINFO* m_pFieldInfos = nullptr;
    int m_nFieldInfoCapacity = 0;
    int m_nFieldInfoCount = 0;
    DWORD m_dwLineOffset = 0;
    DWORD m_dwFatal = 0;
    DWORD m_dwLastError = 0;
    BYTE m_bOwned = 0;
};

// Recognises an attachment block at the end of a text: when the text has at
// least 6 bytes, ends in 0x0C and the count before it fits, the block's
// start; otherwise dwLength (no attachment).
DWORD IXAttachmentStart(const char* lpText, DWORD dwLength);

template <typename T>
BOOL CIXArray<T>::Expand(int nCount) {
    if (nCount <= m_nCapacity) return TRUE;
    int nNew = nCount + m_nGrowBy;
    T* pNew = (T*)malloc((size_t)nNew * sizeof(T));
    if (pNew == nullptr) return FALSE;
    if (m_nCount > 0) memcpy((void*)pNew, (const void*)m_pData, (size_t)m_nCount * sizeof(T));
    free(m_pData);
    m_pData = pNew;
    m_nCapacity = nNew;
    return TRUE;
}

template <typename T>
void CIXArray<T>::RemoveAll() {
    free(m_pData);
    m_pData = nullptr;
    m_nCapacity = 0;
    m_nCount = 0;
}
