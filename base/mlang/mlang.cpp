// Language string tables and the script and code-page converter.
#include "mlang.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "codepage.h"
#include "gnu2win.h"
#include "profile.h"
#include "safevcrt.h"

namespace {

constexpr UINT kMinBuffer = 2048;
constexpr UINT kHashSize = 256;
constexpr LPCSTR kNoName = "noname";

// Serialises installation, initialisation and lookups of every manager.
std::mutex g_MLangLock;
CMLangMngr* g_pInstalled = nullptr;

// The string map of a manager: the library's 16-bit map, with its bucket
// table sized and allocated when the manager is initialised.
class CMLangStringMap : public CClibMapU16ToPtr {
public:
    CMLangStringMap() : CClibMapU16ToPtr(2, 0) {}
    using CClibMapU16ToPtr::InitHashTable;
};

// Copies the text into a char[MAX_PATH] field, cut to 259 characters.
void CopyField(char (&szField)[MAX_PATH], LPCSTR lpszText) {
    SafeSnprintf(szField, MAX_PATH, "%s", lpszText != nullptr ? lpszText : "");
}

}  // namespace

// ---------------------------------------------------------------------------
// String tables

CMLangMngr::CMLangMngr()
    : m_nLanguageID(0),
      m_nLanguageID2(0),
      m_pStringMap(nullptr),
      m_pBuffer(nullptr),
      m_nCapacity(0),
      m_nUsed(0) {
    CopyField(m_szModule, kNoName);
    m_szResFile[0] = '\0';
}

CMLangMngr::~CMLangMngr() {
    std::lock_guard<std::mutex> lock(g_MLangLock);
    // A manager destroyed while installed is uninstalled, so lookups through
    // the process-wide pointer never reach freed memory.
    if (g_pInstalled == this) g_pInstalled = nullptr;
    FreeLocked();
}

void CMLangMngr::FreeLocked() {
    delete static_cast<CMLangStringMap*>(m_pStringMap);
    m_pStringMap = nullptr;
    free(m_pBuffer);
    m_pBuffer = nullptr;
}

void CMLangMngr::ResetLocked() {
    m_szResFile[0] = '\0';
    if (m_pStringMap != nullptr) m_pStringMap->RemoveAll();
    if (m_pBuffer != nullptr)
        memset(m_pBuffer, 0, m_nCapacity > kMinBuffer ? m_nCapacity : kMinBuffer);
    m_nUsed = 0;
}

void CMLangMngr::SetModule(CMLangMngr* pMngr, int nLanguageID, LPCSTR lpszModule, UINT nSize) {
    std::lock_guard<std::mutex> lock(g_MLangLock);
    if (g_pInstalled != nullptr) g_pInstalled->ResetLocked();
    if (pMngr != nullptr) {
        pMngr->InitLocked(nLanguageID,
                          lpszModule == nullptr || lpszModule[0] == '\0' ? kNoName : lpszModule,
                          nSize);
    }
    g_pInstalled = pMngr;
}

CMLangMngr* CMLangMngr::GetInstalled() {
    std::lock_guard<std::mutex> lock(g_MLangLock);
    return g_pInstalled;
}

void CMLangMngr::Init(int nLanguageID, LPCSTR lpszModule, UINT nSize) {
    std::lock_guard<std::mutex> lock(g_MLangLock);
    InitLocked(nLanguageID, lpszModule, nSize);
}

void CMLangMngr::InitLocked(int nLanguageID, LPCSTR lpszModule, UINT nSize) {
    FreeLocked();
    m_nLanguageID = nLanguageID;
    m_nLanguageID2 = nLanguageID;
    CopyField(m_szModule, lpszModule);
    m_szResFile[0] = '\0';
    m_nCapacity = nSize;
    m_nUsed = 0;

    CMLangStringMap* pMap = new (std::nothrow) CMLangStringMap();
    if (pMap != nullptr) {
        pMap->m_bAutoFree = true;
        pMap->InitHashTable(kHashSize, TRUE);
    }
    m_pStringMap = pMap;
    // Without a buffer the manager answers "" while the capacity keeps its
    // value.
    m_pBuffer = static_cast<char*>(calloc(nSize > kMinBuffer ? nSize : kMinBuffer, 1));
}

void CMLangMngr::SetResourceFile(LPCSTR lpszPath) {
    std::lock_guard<std::mutex> lock(g_MLangLock);
    CopyField(m_szResFile, lpszPath);
}

LPCSTR CMLangMngr::GetString(int nStringID) {
    std::lock_guard<std::mutex> lock(g_MLangLock);
    return GetStringLocked(nStringID);
}

LPCSTR CMLangMngr::GetStringLocked(int nStringID) {
    if (m_pStringMap == nullptr) return "";
    // The table keeps 16-bit keys: a number above 65535 (or below 0) is
    // never found and is read from the file on every request.
    void* lpValue = nullptr;
    if (m_pStringMap->Lookup(static_cast<DWORD>(nStringID), lpValue)) {
        return lpValue != nullptr ? static_cast<LPCSTR>(lpValue) : "";
    }
    if (m_pBuffer == nullptr || m_nUsed >= m_nCapacity || m_nCapacity - m_nUsed < 2) return "";

    char szFile[MAX_PATH];
    if (m_szResFile[0] != '\0') {
        CopyField(szFile, m_szResFile);
    } else {
        char szExe[MAX_PATH];
        GetModuleFileName(nullptr, szExe, sizeof(szExe));
        SafeSnprintf(szFile, sizeof(szFile), "%s.res", szExe);
    }
    char szKey[16];
    SafeSnprintf(szKey, sizeof(szKey), "%d", nStringID);

    UINT nRoom = m_nCapacity - m_nUsed;
    char* lpText = m_pBuffer + m_nUsed;
    GetPrivateProfileString(m_szModule, szKey, "", lpText, nRoom, szFile);
    m_pStringMap->SetAt(static_cast<DWORD>(nStringID), lpText);
    // Each text takes its length and two bytes, but never more than the room
    // left: a text that filled the room must not push the mark past the end.
    UINT nTaken = static_cast<UINT>(strlen(lpText)) + 2;
    m_nUsed += nTaken < nRoom ? nTaken : nRoom;
    return lpText;
}

LPCSTR GetMLangString(CMLangMngr* pMngr, int nStringID) {
    std::lock_guard<std::mutex> lock(g_MLangLock);
    if (pMngr == nullptr) pMngr = g_pInstalled;
    return pMngr != nullptr ? pMngr->GetStringLocked(nStringID) : "";
}

// ---------------------------------------------------------------------------
// Byte-array conversions

void MLangToWide(UINT nCodePage, const CClibByteArray& src, CClibByteArray& dst) {
    if (src.GetSize() == 0) {
        dst.SetSize(0);
        return;
    }
    LPCSTR lpSource = reinterpret_cast<LPCSTR>(src.GetData());
    int n = MultiByteToWideChar(nCodePage, 0, lpSource, src.GetSize(), nullptr, 0);
    CClibByteArray temp;
    if (!temp.SetSize(n > 0 ? (n + 1) * 2 : 2)) return;
    int nDone = MultiByteToWideChar(nCodePage, 0, lpSource, src.GetSize(),
                                    reinterpret_cast<LPWSTR>(temp.GetData()), n > 0 ? n + 1 : 1);
    temp.SetSize(nDone > 0 ? nDone * 2 : 0);
    dst.Copy(temp);
}

void MLangFromWide(UINT nCodePage, const CClibByteArray& src, CClibByteArray& dst) {
    int nUnits = src.GetSize() / 2;
    if (nUnits == 0) {
        dst.SetSize(0);
        return;
    }
    LPCWSTR lpSource = reinterpret_cast<LPCWSTR>(src.GetData());
    int n = WideCharToMultiByte(nCodePage, 0, lpSource, nUnits, nullptr, 0);
    CClibByteArray temp;
    if (!temp.SetSize(n > 0 ? n + 1 : 1)) return;
    int nDone = WideCharToMultiByte(nCodePage, 0, lpSource, nUnits,
                                    reinterpret_cast<LPSTR>(temp.GetData()), n > 0 ? n + 1 : 1);
    temp.SetSize(nDone > 0 ? nDone : 0);
    dst.Copy(temp);
}

namespace {

// The locale mapping of the system between the scripts of Chinese (Windows
// locale identifiers and flags). The destination becomes the mapped bytes.
void MapChineseScript(DWORD dwLocale, DWORD dwFlags, const CClibByteArray& src,
                      CClibByteArray& dst) {
    CClibByteArray temp;
    int nLength = 0;
    if (src.GetSize() > 0 && temp.SetSize(src.GetSize())) {
        nLength =
            LCMapString(dwLocale, dwFlags, reinterpret_cast<LPCSTR>(src.GetData()), src.GetSize(),
                        reinterpret_cast<LPSTR>(temp.GetData()), temp.GetSize());
    }
    temp.SetSize(nLength > 0 && nLength <= temp.GetSize() ? nLength : 0);
    dst.Copy(temp);
}

}  // namespace

void MLangToTraditional(const CClibByteArray& src, CClibByteArray& dst) {
    MapChineseScript(0x20804, 0x4000000, src, dst);
}

void MLangToSimplified(const CClibByteArray& src, CClibByteArray& dst) {
    MapChineseScript(0x804, 0x2000000, src, dst);
}

// ---------------------------------------------------------------------------
// The converter's chain of representations

namespace {

constexpr UINT kUtf16LE = 1200;
constexpr UINT kUtf16BE = 1201;
constexpr UINT kGbk = 936;
constexpr UINT kBig5 = 950;

struct ChainEntry {
    int nVariant;
    UINT nCodePage;
    int nPosition;
};

// 0 Unicode bytes (simplified), 1 UTF-16LE, 2 GBK, 3 GBK traditional,
// 4 UTF-16LE traditional, 5 Unicode bytes or Big5 (traditional).
constexpr ChainEntry kMainChain[] = {
    {0, 65000, 0}, {0, 65001, 0},    {0, kUtf16BE, 0}, {0, kUtf16LE, 1},
    {0, kGbk, 2},  {1, kGbk, 3},     {1, kUtf16LE, 4}, {1, 65000, 5},
    {1, 65001, 5}, {1, kUtf16BE, 5}, {1, kBig5, 5},
};

// Both sides keep their script: only the encoding changes. The entries at
// position 2 are never met by a key of variant 3.
constexpr ChainEntry kKeepScriptChain[] = {
    {3, 65000, 0}, {3, 65001, 0}, {3, kUtf16BE, 0}, {3, kUtf16LE, 1},
    {0, kGbk, 2},  {0, 65000, 2}, {0, 65001, 2},    {0, kUtf16BE, 2},
    {1, kBig5, 2}, {1, 65000, 2}, {1, 65001, 2},    {1, kUtf16BE, 2},
};

template <size_t N>
int ChainPosition(const ChainEntry (&chain)[N], int nVariant, UINT nCodePage) {
    UINT nKey = (static_cast<UINT>(nVariant) << 16) | nCodePage;
    for (const ChainEntry& entry : chain) {
        if (((static_cast<UINT>(entry.nVariant) << 16) | entry.nCodePage) == nKey) {
            return entry.nPosition;
        }
    }
    return -1;
}

// Swaps the bytes of every pair in place (an odd last byte stays).
void SwapBytePairs(CClibByteArray& data) {
    BYTE* p = data.GetData();
    for (int i = 0; i + 1 < data.GetSize(); i += 2) {
        BYTE b = p[i];
        p[i] = p[i + 1];
        p[i + 1] = b;
    }
}

void ToUtf16LE(UINT nCodePage, CClibByteArray& data) {
    if (nCodePage == kUtf16BE) {
        SwapBytePairs(data);
    } else {
        MLangToWide(nCodePage, data, data);
    }
}

void FromUtf16LE(UINT nCodePage, CClibByteArray& data) {
    if (nCodePage == kUtf16BE) {
        SwapBytePairs(data);
    } else {
        MLangFromWide(nCodePage, data, data);
    }
}

UINT NormalizeCodePage(UINT nCodePage) {
    return (nCodePage == 0 || nCodePage == 1252 || nCodePage == 54936) ? kGbk : nCodePage;
}

int NormalizeVariant(int nVariant, UINT nCodePage) {
    if (nVariant == 2) nVariant = 0;
    if (nCodePage == kGbk) nVariant = 0;
    if (nCodePage == kBig5) nVariant = 1;
    return nVariant;
}

}  // namespace

BOOL MLangConvert(int nLanguageID, UINT nCodePage, int nLanguageIDTo, UINT nCodePageTo,
                  const void* lpData, int nLength, BOOL* lpbChanged, CClibByteArray& result) {
    nCodePage = NormalizeCodePage(nCodePage);
    nCodePageTo = NormalizeCodePage(nCodePageTo);
    nLanguageID = NormalizeVariant(nLanguageID, nCodePage);
    nLanguageIDTo = NormalizeVariant(nLanguageIDTo, nCodePageTo);
    if (nLanguageID == 3 && nLanguageIDTo != 3) nLanguageID = nLanguageIDTo;
    if (nLanguageIDTo == 3 && nLanguageID != 3) nLanguageIDTo = nLanguageID;
    if (nLanguageID == nLanguageIDTo && nCodePage == nCodePageTo) return TRUE;

    if (lpbChanged != nullptr) *lpbChanged = TRUE;
    result.SetData(lpData, lpData != nullptr && nLength > 0 ? nLength : 0);

    bool bKeepScript = nLanguageID == 3 && nLanguageIDTo == 3;
    int nFrom = bKeepScript ? ChainPosition(kKeepScriptChain, nLanguageID, nCodePage)
                            : ChainPosition(kMainChain, nLanguageID, nCodePage);
    int nTo = bKeepScript ? ChainPosition(kKeepScriptChain, nLanguageIDTo, nCodePageTo)
                          : ChainPosition(kMainChain, nLanguageIDTo, nCodePageTo);
    if (nFrom < 0 || nTo < 0) return FALSE;

    UINT nCurrentPage = nCodePage;
    int nCurrentVariant = nLanguageID;
    for (int nPos = nFrom; nPos != nTo;) {
        int nNext = nPos < nTo ? nPos + 1 : nPos - 1;
        if ((nPos == 0 && nNext == 1) || (nPos == 5 && nNext == 4)) {
            ToUtf16LE(nCurrentPage, result);
            nCurrentPage = kUtf16LE;
        } else if ((nPos == 1 && nNext == 0) || (nPos == 4 && nNext == 5)) {
            CLIBVERIFY_AT("mlang/mlang.cpp", bKeepScript ? 600 : 513,
                          nCurrentVariant == nLanguageIDTo, "nLanguageID==nLanguageIDTo");
            FromUtf16LE(nCodePageTo, result);
            nCurrentPage = nCodePageTo;
        } else if ((nPos == 1 && nNext == 2) || (nPos == 4 && nNext == 3)) {
            MLangFromWide(kGbk, result, result);
            nCurrentPage = kGbk;
        } else if ((nPos == 2 && nNext == 1) || (nPos == 3 && nNext == 4)) {
            MLangToWide(kGbk, result, result);
            nCurrentPage = kUtf16LE;
        } else if (nPos == 2) {
            MLangToTraditional(result, result);
            nCurrentVariant = 1;
        } else {
            MLangToSimplified(result, result);
            nCurrentVariant = 0;
        }
        nPos = nNext;
    }
    if (nCurrentVariant != nLanguageIDTo) return FALSE;
    if (nCurrentPage != nCodePageTo) {
        // Right place, wrong encoding (UTF-8 to UTF-16BE and the like).
        ToUtf16LE(nCurrentPage, result);
        FromUtf16LE(nCodePageTo, result);
    }
    return TRUE;
}
