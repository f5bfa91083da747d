// The cookie and cache store and the reporting hooks of the IX code.
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "collection/allocfail.h"
#include "feature/iximplv2.h"
#include "safevcrt.h"

namespace {

// Nothing in the system switches tracing on or sets a stream; they exist so
// that a diagnostic build can.
BYTE g_bTraceSwitch = 0;
FILE* g_pTraceStream = nullptr;

BYTE g_abPeerCache[TC_PEER_CACHE_SIZE];

constexpr int kTraceSize = 4096;
constexpr WORD kCacheGrowBy = 50;

}  // namespace

BYTE TcTraceHook() { return g_bTraceSwitch; }

int TcTracePrint(LPCSTR lpszFormat, ...) {
    char szText[kTraceSize];
    va_list args;
    va_start(args, lpszFormat);
    SafeVsnprintf(szText, sizeof(szText), lpszFormat, args);
    va_end(args);
    if (g_pTraceStream != nullptr) return fputs(szText, g_pTraceStream);
    pid_t parent = getppid();
    if (parent == 1) return (int)parent;  // a daemon has no one to read stderr
    return fputs(szText, stderr);
}

int IXTrace(LPCSTR lpszFormat, ...) {
    if (TcTraceHook()) {
        char szText[kTraceSize];
        va_list args;
        va_start(args, lpszFormat);
        SafeVsnprintf(szText, sizeof(szText), lpszFormat, args);
        va_end(args);
    }
    return 0;
}

void TcVerifyFailed(LPCSTR lpszSource, int nLine, LPCSTR lpszExpression) {
    char szText[1024];
    SafeSnprintf(szText, sizeof(szText), "FILE:%s LINE:%d EXCEPTION: %s",
                 lpszSource ? lpszSource : "", nLine, lpszExpression ? lpszExpression : "");
    TcTracePrint("THREAD[%p]VERIFY: \t%s\n", (void*)pthread_self(), szText);
}

LPBYTE TcPeerCacheRecord() { return g_abPeerCache; }

void TcPeerCacheInit() { memset(g_abPeerCache, 0, sizeof(g_abPeerCache)); }

// ---------------------------------------------------------------------------
// CWtCache

CWtCache::CWtCache() : m_pItems(nullptr), m_wCount(0), m_wCapacity(0) {}

CWtCache::~CWtCache() {
    for (WORD i = 0; i < m_wCount; ++i) free(m_pItems[i].lpValue);
    free(m_pItems);
}

BOOL CWtCache::SetItem(WORD wFieldID, const void* lpValue, WORD wLength) {
    WORD i = 0;
    while (i < m_wCount && m_pItems[i].wFieldID != wFieldID) ++i;
    if (i == m_wCount) {
        if (m_wCount == m_wCapacity) {
            if (m_wCapacity > 0xFFFF - kCacheGrowBy) return FALSE;  // 16-bit count is full
            WORD wNew = (WORD)(m_wCount + kCacheGrowBy);
            Item* pNew = (Item*)ClibCalloc(wNew, sizeof(Item));
            if (pNew == nullptr) return FALSE;
            if (m_wCount) memcpy(pNew, m_pItems, m_wCount * sizeof(Item));
            free(m_pItems);
            m_pItems = pNew;
            m_wCapacity = wNew;
        }
        m_pItems[i] = Item{wFieldID, 0, nullptr};
        ++m_wCount;
    }
    BYTE* lpCopy = nullptr;
    if (wLength > 0) {
        lpCopy = (BYTE*)ClibMalloc(wLength);
        if (lpCopy == nullptr) return FALSE;
        memcpy(lpCopy, lpValue, wLength);
    }
    free(m_pItems[i].lpValue);
    m_pItems[i].lpValue = lpCopy;
    m_pItems[i].wLength = wLength;
    return TRUE;
}

BOOL CWtCache::GetItem(WORD wFieldID, DWORD dwCapacity, void* lpOut, WORD* pwLength) const {
    for (WORD i = 0; i < m_wCount; ++i) {
        if (m_pItems[i].wFieldID != wFieldID) continue;
        if (m_pItems[i].wLength > dwCapacity) return FALSE;
        if (pwLength) *pwLength = m_pItems[i].wLength;
        if (m_pItems[i].wLength) memcpy(lpOut, m_pItems[i].lpValue, m_pItems[i].wLength);
        return TRUE;
    }
    return FALSE;
}

void* CWtCache::GetFirstItem() const { return m_wCount ? (void*)m_pItems : nullptr; }

WORD CWtCache::GetNextItem(void*& pos) const {
    // Compare addresses as integers: a foreign position is not an error.
    uintptr_t p = (uintptr_t)pos;
    uintptr_t base = (uintptr_t)m_pItems;
    if (pos == nullptr || m_pItems == nullptr || p < base || (p - base) % sizeof(Item) != 0 ||
        (p - base) / sizeof(Item) >= m_wCount) {
        pos = nullptr;
        return 0;
    }
    size_t i = (p - base) / sizeof(Item);
    pos = (i + 1 < m_wCount) ? (void*)&m_pItems[i + 1] : nullptr;
    return m_pItems[i].wFieldID;
}
