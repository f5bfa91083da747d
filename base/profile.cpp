// INI profiles: the parsed form of a file, the process-wide cache of the ten
// files used most recently, and the four profile calls on top of it.
#include "profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "mt.h"
#include "safevcrt.h"

namespace {

constexpr int kCacheSize = 10;

// One line of a section. Comment lines and lines without '=' are keys with a
// NULL value, so a rewrite gives them back where they were.
struct PROFILEKEY {
    char* value;
    PROFILEKEY* next;
    char* name;
};

// A section keeps its keys in file order. The first section of a loaded
// non-empty file has an empty name and holds the lines before the first
// header; it is written back without a header.
struct PROFILESECTION {
    PROFILEKEY* key;
    PROFILESECTION* next;
    char* name;
};

// One cached file. A record with no file name is unused.
struct PROFILE {
    int changed;
    PROFILESECTION* section;
    char* filename;
    INT64 stamp;  // last-write time at load, or the time of our last write
};

// ---------------------------------------------------------------------------
// Texts

// The C locale's space characters and the DOS end-of-file byte.
bool IsProfileSpace(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r') || u == 0x1A;
}

// A new NUL-terminated copy of n bytes; NULL when no memory.
char* CopyText(const char* lpText, size_t n) {
    char* lpCopy = static_cast<char*>(malloc(n + 1));
    if (lpCopy == nullptr) return nullptr;
    memcpy(lpCopy, lpText, n);
    lpCopy[n] = '\0';
    return lpCopy;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Equality without regard to ASCII case of a NUL-terminated text and n bytes.
bool EqualNoCase(const char* lpszText, const char* lpOther, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (lpszText[i] == '\0' || AsciiLower(lpszText[i]) != AsciiLower(lpOther[i])) return false;
    }
    return lpszText[n] == '\0';
}

// The text between its leading and trailing spaces.
void TrimRange(const char*& lpBegin, const char*& lpEnd) {
    while (lpBegin < lpEnd && IsProfileSpace(*lpBegin)) ++lpBegin;
    while (lpEnd > lpBegin && IsProfileSpace(lpEnd[-1])) --lpEnd;
}

// Copies n bytes cut to nSize - 1 and terminates; the length stored.
DWORD CopyCut(LPSTR lpBuffer, DWORD nSize, const char* lpText, size_t n) {
    if (n > nSize - 1) n = nSize - 1;
    memcpy(lpBuffer, lpText, n);
    lpBuffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// A value or default as a reader gets it: one pair of enclosing quotes
// removed, then cut to the buffer.
DWORD CopyValue(LPSTR lpBuffer, DWORD nSize, const char* lpText, size_t n) {
    if (n >= 2 && (lpText[0] == '\'' || lpText[0] == '"') && lpText[n - 1] == lpText[0]) {
        ++lpText;
        n -= 2;
    }
    return CopyCut(lpBuffer, nSize, lpText, n);
}

// A list of names, each followed by a NUL, closed by one more NUL. A name
// fits only when the room left exceeds its length plus its NUL; the first
// that does not is cut to the room left minus one and closes the list.
class CNameList {
public:
    CNameList(LPSTR lpBuffer, DWORD nSize)
        : m_lpBuffer(lpBuffer), m_lpPos(lpBuffer), m_nSize(nSize), m_nRoom(nSize - 1) {}

    // False once the list is full.
    bool Add(const char* lpszName) {
        size_t nLen = strlen(lpszName);
        m_bEmpty = false;
        if (nLen + 1 >= m_nRoom) {
            size_t nCut = m_nRoom > 0 ? m_nRoom - 1 : 0;
            memcpy(m_lpPos, lpszName, nCut);
            m_lpPos += nCut;
            if (m_nRoom > 0) *m_lpPos++ = '\0';
            *m_lpPos = '\0';
            m_bCut = true;
            return false;
        }
        memcpy(m_lpPos, lpszName, nLen + 1);
        m_lpPos += nLen + 1;
        m_nRoom -= nLen + 1;
        return true;
    }
    bool IsEmpty() const { return m_bEmpty; }
    // Closes the list; the characters written without the last NUL.
    DWORD Finish() {
        if (m_bCut) return m_nSize - 2;
        *m_lpPos = '\0';
        return static_cast<DWORD>(m_lpPos - m_lpBuffer);
    }

private:
    LPSTR m_lpBuffer;
    LPSTR m_lpPos;
    DWORD m_nSize;
    size_t m_nRoom;
    bool m_bEmpty = true;
    bool m_bCut = false;
};

// ---------------------------------------------------------------------------
// Parsed form

void FreeKeys(PROFILEKEY* pKey) {
    while (pKey != nullptr) {
        PROFILEKEY* pNext = pKey->next;
        free(pKey->name);
        free(pKey->value);
        free(pKey);
        pKey = pNext;
    }
}

void FreeSections(PROFILESECTION* pSection) {
    while (pSection != nullptr) {
        PROFILESECTION* pNext = pSection->next;
        FreeKeys(pSection->key);
        free(pSection->name);
        free(pSection);
        pSection = pNext;
    }
}

PROFILESECTION* NewSection(const char* lpName, size_t n) {
    PROFILESECTION* pSection = static_cast<PROFILESECTION*>(calloc(1, sizeof(PROFILESECTION)));
    if (pSection == nullptr) return nullptr;
    pSection->name = CopyText(lpName, n);
    if (pSection->name == nullptr) {
        free(pSection);
        return nullptr;
    }
    return pSection;
}

// lpValue NULL: a key without value.
PROFILEKEY* NewKey(const char* lpName, size_t nName, const char* lpValue, size_t nValue) {
    PROFILEKEY* pKey = static_cast<PROFILEKEY*>(calloc(1, sizeof(PROFILEKEY)));
    if (pKey == nullptr) return nullptr;
    pKey->name = CopyText(lpName, nName);
    if (lpValue != nullptr) pKey->value = CopyText(lpValue, nValue);
    if (pKey->name == nullptr || (lpValue != nullptr && pKey->value == nullptr)) {
        FreeKeys(pKey);
        return nullptr;
    }
    return pKey;
}

// Parses a whole file. A line ends at the next LF; only when no LF follows
// anywhere in the rest does a CR end it. A NUL byte ends a line's text. An
// allocation failure ends the parse with what was read so far.
PROFILESECTION* ParseProfile(const char* lpData, size_t nSize) {
    if (nSize == 0) return nullptr;
    PROFILESECTION* pFirst = NewSection("", 0);
    if (pFirst == nullptr) return nullptr;
    PROFILESECTION* pSection = pFirst;
    PROFILEKEY* pLastKey = nullptr;
    const char* const lpEnd = lpData + nSize;
    bool bLineFeeds = true;  // false once no LF is left in the rest

    for (const char* p = lpData; p < lpEnd;) {
        const char* lpLineEnd = nullptr;
        if (bLineFeeds) {
            lpLineEnd = static_cast<const char*>(memchr(p, '\n', lpEnd - p));
            bLineFeeds = lpLineEnd != nullptr;
        }
        if (lpLineEnd == nullptr) lpLineEnd = static_cast<const char*>(memchr(p, '\r', lpEnd - p));
        if (lpLineEnd == nullptr) lpLineEnd = lpEnd;
        const char* lpNext = lpLineEnd < lpEnd ? lpLineEnd + 1 : lpEnd;
        if (const char* lpNul = static_cast<const char*>(memchr(p, '\0', lpLineEnd - p))) {
            lpLineEnd = lpNul;
        }
        const char* lpLine = p;
        p = lpNext;
        TrimRange(lpLine, lpLineEnd);
        if (lpLine == lpLineEnd) continue;

        if (*lpLine == '[') {
            const char* lpClose =
                static_cast<const char*>(memrchr(lpLine, ']', lpLineEnd - lpLine));
            if (lpClose != nullptr) {
                PROFILESECTION* pNew = NewSection(lpLine + 1, lpClose - lpLine - 1);
                if (pNew == nullptr) break;
                pSection->next = pNew;
                pSection = pNew;
                pLastKey = nullptr;
                continue;
            }
            // No closing bracket: an ordinary line, kept as a key.
        }

        const char* lpNameEnd = static_cast<const char*>(memchr(lpLine, '=', lpLineEnd - lpLine));
        const char* lpValue = nullptr;
        if (lpNameEnd != nullptr) {
            lpValue = lpNameEnd + 1;
            while (lpValue < lpLineEnd && IsProfileSpace(*lpValue)) ++lpValue;
            while (lpNameEnd > lpLine && IsProfileSpace(lpNameEnd[-1])) --lpNameEnd;
        } else {
            lpNameEnd = lpLineEnd;
        }
        // Runs of lines with an empty name ("=...") keep only the first.
        if (lpNameEnd == lpLine && pLastKey != nullptr && pLastKey->name[0] == '\0') continue;
        PROFILEKEY* pKey = NewKey(lpLine, lpNameEnd - lpLine, lpValue,
                                  lpValue != nullptr ? lpLineEnd - lpValue : 0);
        if (pKey == nullptr) break;
        if (pLastKey != nullptr) {
            pLastKey->next = pKey;
        } else {
            pSection->key = pKey;
        }
        pLastKey = pKey;
    }
    return pFirst;
}

// The file text of a parsed profile (CR LF line ends, no blanks around '=').
// NULL with *lpnSize 0 for nothing to write; NULL with *lpnSize 1 when no
// memory could be had.
char* FormatProfile(const PROFILESECTION* pFirst, size_t* lpnSize) {
    size_t nTotal = 0;
    for (const PROFILESECTION* s = pFirst; s != nullptr; s = s->next) {
        bool bHeader = s != pFirst || s->name[0] != '\0';
        if (bHeader) nTotal += strlen(s->name) + 4;
        for (const PROFILEKEY* k = s->key; k != nullptr; k = k->next) {
            nTotal += strlen(k->name) + 2;
            if (k->value != nullptr) nTotal += strlen(k->value) + 1;
        }
    }
    *lpnSize = 0;
    if (nTotal == 0) return nullptr;
    char* lpText = static_cast<char*>(malloc(nTotal));
    if (lpText == nullptr) {
        *lpnSize = 1;
        return nullptr;
    }
    char* p = lpText;
    auto put = [&p](const char* lpsz) {
        size_t n = strlen(lpsz);
        memcpy(p, lpsz, n);
        p += n;
    };
    for (const PROFILESECTION* s = pFirst; s != nullptr; s = s->next) {
        if (s != pFirst || s->name[0] != '\0') {
            put("[");
            put(s->name);
            put("]\r\n");
        }
        for (const PROFILEKEY* k = s->key; k != nullptr; k = k->next) {
            put(k->name);
            if (k->value != nullptr) {
                put("=");
                put(k->value);
            }
            put("\r\n");
        }
    }
    *lpnSize = nTotal;
    return lpText;
}

// ---------------------------------------------------------------------------
// Lookups

// The first section of that name, compared as given without regard to case;
// empty-named sections are never found. With ppPrev, the link that points to
// it.
PROFILESECTION* FindSectionAsGiven(PROFILE* pProfile, LPCSTR lpszName,
                                   PROFILESECTION*** pppPrev = nullptr) {
    size_t nLen = strlen(lpszName);
    for (PROFILESECTION** pp = &pProfile->section; *pp != nullptr; pp = &(*pp)->next) {
        PROFILESECTION* s = *pp;
        if (s->name[0] != '\0' && EqualNoCase(s->name, lpszName, nLen)) {
            if (pppPrev != nullptr) *pppPrev = pp;
            return s;
        }
    }
    return nullptr;
}

// The key of a section and name, both trimmed and compared without regard to
// case, in the first section of that name. With bCreate, a missing section is
// appended to the file and a missing key to its section (value NULL, the
// profile marked changed). NULL when absent, or when no memory.
PROFILEKEY* FindKey(PROFILE* pProfile, LPCSTR lpszSection, LPCSTR lpszKey, bool bCreate) {
    const char* lpSection = lpszSection;
    const char* lpSectionEnd = lpszSection + strlen(lpszSection);
    TrimRange(lpSection, lpSectionEnd);
    const char* lpKey = lpszKey;
    const char* lpKeyEnd = lpszKey + strlen(lpszKey);
    TrimRange(lpKey, lpKeyEnd);
    size_t nSection = lpSectionEnd - lpSection;
    size_t nKey = lpKeyEnd - lpKey;

    PROFILESECTION** ppSection = &pProfile->section;
    for (; *ppSection != nullptr; ppSection = &(*ppSection)->next) {
        PROFILESECTION* s = *ppSection;
        if (s->name[0] != '\0' && EqualNoCase(s->name, lpSection, nSection)) break;
    }
    PROFILESECTION* pSection = *ppSection;
    PROFILEKEY** ppKey = nullptr;
    if (pSection != nullptr) {
        for (ppKey = &pSection->key; *ppKey != nullptr; ppKey = &(*ppKey)->next) {
            if (EqualNoCase((*ppKey)->name, lpKey, nKey)) return *ppKey;
        }
    }
    if (!bCreate) return nullptr;

    // New names are stored trimmed, as they are looked up, so that the next
    // write of the same names finds them again.
    PROFILEKEY* pKey = NewKey(lpKey, nKey, nullptr, 0);
    if (pKey == nullptr) return nullptr;
    if (pSection == nullptr) {
        pSection = NewSection(lpSection, nSection);
        if (pSection == nullptr) {
            FreeKeys(pKey);
            return nullptr;
        }
        *ppSection = pSection;
        ppKey = &pSection->key;
    }
    *ppKey = pKey;
    pProfile->changed = 1;
    return pKey;
}

// ---------------------------------------------------------------------------
// Files

// The file's last-write time; -1 when it cannot be examined.
INT64 LastWriteTime(LPCSTR lpszPath) {
    struct stat st;
    if (stat(lpszPath, &st) != 0) return -1;
    return static_cast<INT64>(st.st_mtime);
}

// Opens a regular file for reading, creating it empty when it is missing and
// bCreate is set. -1 when it is missing or cannot be read.
int OpenForLoad(LPCSTR lpszPath, bool bCreate) {
    // Non-blocking, so a name that turns out to be a pipe cannot hang us.
    int fd = open(lpszPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT && bCreate) {
        fd = open(lpszPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    }
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads and parses the open file into an unused record; closes the file.
// False (the record left unused) when the file cannot be read.
bool LoadProfile(PROFILE* pProfile, LPCSTR lpszPath, int fd) {
    struct stat st;
    bool bRead = fstat(fd, &st) == 0;
    pProfile->filename = bRead ? CopyText(lpszPath, strlen(lpszPath)) : nullptr;
    if (pProfile->filename == nullptr) {
        close(fd);
        return false;
    }
    size_t nSize = static_cast<size_t>(st.st_size);
    char* lpData = nSize > 0 ? static_cast<char*>(malloc(nSize)) : nullptr;
    // A file that cannot be held in memory counts as unreadable: taking it
    // for empty would let the next write replace it with one key.
    if (nSize > 0 && lpData == nullptr) bRead = false;
    size_t nRead = 0;
    while (lpData != nullptr && nRead < nSize) {
        ssize_t n = read(fd, lpData + nRead, nSize - nRead);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) bRead = false;
        if (n <= 0) break;
        nRead += static_cast<size_t>(n);
    }
    close(fd);
    if (!bRead) {
        free(lpData);
        free(pProfile->filename);
        pProfile->filename = nullptr;
        return false;
    }
    pProfile->section = ParseProfile(lpData, nRead);
    pProfile->stamp = static_cast<INT64>(st.st_mtime);
    pProfile->changed = 0;
    free(lpData);
    return true;
}

// Writes a changed record's file whole. On failure the record stays changed
// so the next successful write takes the change along.
bool WriteProfile(PROFILE* pProfile) {
    if (!pProfile->changed || pProfile->filename == nullptr) return true;
    size_t nSize = 0;
    char* lpText = FormatProfile(pProfile->section, &nSize);
    if (lpText == nullptr && nSize != 0) return false;
    if (lpText == nullptr) nSize = 0;

    int fd = open(pProfile->filename, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    bool bDone = fd >= 0;
    for (size_t nDone = 0; bDone && nDone < nSize;) {
        ssize_t n = write(fd, lpText + nDone, nSize - nDone);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) bDone = false;
        if (n > 0) nDone += static_cast<size_t>(n);
    }
    if (fd >= 0 && close(fd) != 0) bDone = false;
    free(lpText);
    if (!bDone) return false;
    pProfile->stamp = static_cast<INT64>(time(nullptr));
    pProfile->changed = 0;
    return true;
}

void ReleaseProfile(PROFILE* pProfile) {
    FreeSections(pProfile->section);
    free(pProfile->filename);
    pProfile->section = nullptr;
    pProfile->filename = nullptr;
    pProfile->changed = 0;
    pProfile->stamp = 0;
}

// ---------------------------------------------------------------------------
// The cache

class CProfileAccess {
public:
    CProfileAccess();
    virtual ~CProfileAccess();

    CProfileAccess(const CProfileAccess&) = delete;
    CProfileAccess& operator=(const CProfileAccess&) = delete;

    static CProfileAccess& Instance() {
        static CProfileAccess s_Access;
        return s_Access;
    }

    // The parsed file, moved to the front of the cache; NULL when the file
    // does not exist (and bCreate is not set) or cannot be read.
    PROFILE* Open(LPCSTR lpszPath, bool bCreate);
    // Writes the file's record if changed and empties it.
    void Drop(LPCSTR lpszPath);

    CRITICAL_SECTION m_Lock;

private:
    // Moves the record at nIndex to the front.
    void MoveToFront(int nIndex);
    // Moves the (unused) record at nIndex behind all others, so unused
    // records are always the last ones.
    void MoveToBack(int nIndex);

    PROFILE* m_MRUProfile[kCacheSize];  // most recently used first
};

// Built during static initialisation, so no thread can race its creation.
[[maybe_unused]] CProfileAccess& g_ProfileAccess = CProfileAccess::Instance();

CProfileAccess::CProfileAccess() {
    InitializeCriticalSection(&m_Lock);
    for (PROFILE*& pProfile : m_MRUProfile) {
        pProfile = static_cast<PROFILE*>(calloc(1, sizeof(PROFILE)));
    }
}

CProfileAccess::~CProfileAccess() {
    EnterCriticalSection(&m_Lock);
    for (PROFILE*& pProfile : m_MRUProfile) {
        if (pProfile == nullptr) continue;
        WriteProfile(pProfile);
        ReleaseProfile(pProfile);
        free(pProfile);
        pProfile = nullptr;
    }
    LeaveCriticalSection(&m_Lock);
    DeleteCriticalSection(&m_Lock);
}

void CProfileAccess::MoveToFront(int nIndex) {
    PROFILE* pProfile = m_MRUProfile[nIndex];
    memmove(&m_MRUProfile[1], &m_MRUProfile[0], sizeof(PROFILE*) * nIndex);
    m_MRUProfile[0] = pProfile;
}

void CProfileAccess::MoveToBack(int nIndex) {
    PROFILE* pProfile = m_MRUProfile[nIndex];
    memmove(&m_MRUProfile[nIndex], &m_MRUProfile[nIndex + 1],
            sizeof(PROFILE*) * (kCacheSize - 1 - nIndex));
    m_MRUProfile[kCacheSize - 1] = pProfile;
}

PROFILE* CProfileAccess::Open(LPCSTR lpszPath, bool bCreate) {
    for (int i = 0; i < kCacheSize; ++i) {
        if (!CLIBVERIFY_AT("profile", 105, m_MRUProfile[i] != nullptr, "MRUProfile[i]!=NULL")) {
            continue;
        }
        PROFILE* pProfile = m_MRUProfile[i];
        if (pProfile->filename == nullptr || strcmp(pProfile->filename, lpszPath) != 0) continue;
        if (i > 0) {
            WriteProfile(pProfile);
            MoveToFront(i);
        }
        INT64 nStamp = LastWriteTime(lpszPath);
        if (nStamp >= 0 && nStamp == pProfile->stamp) return pProfile;
        // Changed on disk (or gone): parse it again.
        WriteProfile(pProfile);
        ReleaseProfile(pProfile);
        int fd = OpenForLoad(lpszPath, bCreate);
        if (fd >= 0 && LoadProfile(pProfile, lpszPath, fd)) return pProfile;
        MoveToBack(0);
        return nullptr;
    }

    int fd = OpenForLoad(lpszPath, bCreate);
    if (fd < 0) return nullptr;
    PROFILE* pProfile = m_MRUProfile[0];
    if (pProfile == nullptr || pProfile->filename != nullptr) {
        // Evict the least recently used file.
        PROFILE* pLast = m_MRUProfile[kCacheSize - 1];
        if (pLast == nullptr) {
            close(fd);
            return nullptr;
        }
        WriteProfile(pLast);
        ReleaseProfile(pLast);
        MoveToFront(kCacheSize - 1);
        pProfile = pLast;
    }
    if (LoadProfile(pProfile, lpszPath, fd)) return pProfile;
    MoveToBack(0);
    return nullptr;
}

void CProfileAccess::Drop(LPCSTR lpszPath) {
    for (int i = 0; i < kCacheSize; ++i) {
        PROFILE* pProfile = m_MRUProfile[i];
        if (pProfile == nullptr || pProfile->filename == nullptr ||
            strcmp(pProfile->filename, lpszPath) != 0) {
            continue;
        }
        WriteProfile(pProfile);
        ReleaseProfile(pProfile);
        MoveToBack(i);
        return;
    }
}

// The full path of a profile file name (NULL: "win.ini").
void MakeProfilePath(LPCSTR lpszFile, char (&szPath)[MAX_PATH]) {
    char szName[MAX_PATH];
    SafeSnprintf(szName, sizeof(szName), "%s", lpszFile != nullptr ? lpszFile : "win.ini");
    MakeModulePath(szName, szPath, MAX_PATH);
}

}  // namespace

// ---------------------------------------------------------------------------
// The profile calls

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    CProfileAccess& access = CProfileAccess::Instance();
    CAutoLock lock(&access.m_Lock);

    // The default loses its trailing blanks; its first character stays.
    const char* lpszDefault = lpDefault != nullptr ? lpDefault : "";
    size_t nDefault = strlen(lpszDefault);
    while (nDefault > 1 && lpszDefault[nDefault - 1] == ' ') --nDefault;

    char szPath[MAX_PATH];
    MakeProfilePath(lpFileName, szPath);
    PROFILE* pProfile = access.Open(szPath, false);
    if (pProfile == nullptr) {
        if (lpReturnedString == nullptr || lpDefault == nullptr || nSize == 0) return 0;
        return CopyCut(lpReturnedString, nSize, lpszDefault, nDefault);
    }
    if (lpReturnedString == nullptr || nSize == 0) return 0;

    if (lpAppName == nullptr) {
        CNameList list(lpReturnedString, nSize);
        if (nSize == 1) return list.Finish();
        for (PROFILESECTION* s = pProfile->section; s != nullptr; s = s->next) {
            if (s->name[0] != '\0' && !list.Add(s->name)) break;
        }
        return list.Finish();
    }

    if (lpKeyName == nullptr) {
        if (lpAppName[0] == '\0' || nSize < 3) {
            lpReturnedString[0] = '\0';
            if (nSize > 1) lpReturnedString[1] = '\0';
            return 0;
        }
        CNameList list(lpReturnedString, nSize);
        if (PROFILESECTION* s = FindSectionAsGiven(pProfile, lpAppName)) {
            for (PROFILEKEY* k = s->key; k != nullptr; k = k->next) {
                if (k->name[0] == '\0' || k->name[0] == ';' || k->value == nullptr) continue;
                if (!list.Add(k->name)) break;
            }
        }
        if (!list.IsEmpty()) return list.Finish();
        return CopyValue(lpReturnedString, nSize, lpszDefault, nDefault);
    }

    if (lpKeyName[0] != '\0') {
        PROFILEKEY* pKey = FindKey(pProfile, lpAppName, lpKeyName, false);
        if (pKey != nullptr && pKey->value != nullptr) {
            return CopyValue(lpReturnedString, nSize, pKey->value, strlen(pKey->value));
        }
    }
    return CopyValue(lpReturnedString, nSize, lpszDefault, nDefault);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    char szValue[30];
    DWORD nLen =
        GetPrivateProfileString(lpAppName, lpKeyName, "", szValue, sizeof(szValue), lpFileName);
    if (nLen == 0 || szValue[0] == '\0') return static_cast<UINT>(nDefault);
    return static_cast<UINT>(static_cast<int>(strtol(szValue, nullptr, 10)));
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName) {
    CProfileAccess& access = CProfileAccess::Instance();
    CAutoLock lock(&access.m_Lock);

    char szPath[MAX_PATH];
    MakeProfilePath(lpFileName, szPath);
    if (lpAppName == nullptr && lpKeyName == nullptr && lpString == nullptr) {
        access.Drop(szPath);
        return FALSE;
    }
    if (lpAppName == nullptr) return FALSE;
    PROFILE* pProfile = access.Open(szPath, true);
    if (pProfile == nullptr) return FALSE;

    BOOL bResult = TRUE;
    if (lpKeyName == nullptr) {
        PROFILESECTION** ppSection = nullptr;
        if (PROFILESECTION* s = FindSectionAsGiven(pProfile, lpAppName, &ppSection)) {
            *ppSection = s->next;
            s->next = nullptr;
            FreeSections(s);
            pProfile->changed = 1;
        }
    } else if (lpString == nullptr) {
        size_t nSection = strlen(lpAppName);
        size_t nKey = strlen(lpKeyName);
        for (PROFILESECTION* s = pProfile->section; s != nullptr; s = s->next) {
            if (s->name[0] == '\0' || !EqualNoCase(s->name, lpAppName, nSection)) continue;
            PROFILEKEY** pp = &s->key;
            while (*pp != nullptr && !EqualNoCase((*pp)->name, lpKeyName, nKey)) pp = &(*pp)->next;
            if (*pp == nullptr) continue;
            PROFILEKEY* pKey = *pp;
            *pp = pKey->next;
            pKey->next = nullptr;
            FreeKeys(pKey);
            pProfile->changed = 1;
            break;
        }
    } else {
        PROFILEKEY* pKey = FindKey(pProfile, lpAppName, lpKeyName, true);
        const char* lpValue = lpString;
        while (IsProfileSpace(*lpValue)) ++lpValue;
        if (pKey == nullptr) {
            bResult = FALSE;
        } else if (pKey->value == nullptr || strcmp(pKey->value, lpValue) != 0) {
            char* lpCopy = CopyText(lpValue, strlen(lpValue));
            if (lpCopy == nullptr) {
                bResult = FALSE;
            } else {
                free(pKey->value);
                pKey->value = lpCopy;
                pProfile->changed = 1;
            }
        }
    }
    if (pProfile->changed && !WriteProfile(pProfile)) bResult = FALSE;
    return bResult;
}

BOOL WritePrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int nValue, LPCSTR lpFileName) {
    char szValue[32];
    SafeSnprintf(szValue, sizeof(szValue), "%d", nValue);
    return WritePrivateProfileString(lpAppName, lpKeyName, szValue, lpFileName);
}
