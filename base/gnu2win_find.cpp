// FindFirstFile / FindNextFile over POSIX directories.
//
// A find reads the folder's entries once, in the order the system lists
// them, and then walks that list; entries created or removed afterwards are
// not seen. Names are matched with the Win32 wildcard rules: '*' any run,
// '?' one character, and a name without '.' matched as it is or as if it
// ended in '.'.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "gnu2win.h"

namespace {

struct FindEntry {
    std::string strName;
    unsigned char nType;  // DT_* value; never DT_UNKNOWN once listed
};

// What a find handle points at.
struct FindContext {
    char szFolder[MAX_PATH];   // folder part of the pattern, with its final '/'
    char szPattern[MAX_PATH];  // name pattern
    std::vector<FindEntry> entries;
    size_t nNext;  // index of the entry after the one last returned
};

// Wildcard match of the whole name; on a mismatch after a '*' the match
// resumes from that star with the name advanced by one character.
bool FindWildcardMatch(const char* lpszPattern, const char* lpszName) {
    const char* p = lpszPattern;
    const char* n = lpszName;
    const char* lpStar = nullptr;
    const char* lpStarName = nullptr;
    while (*n != '\0') {
        if (*p == '*') {
            lpStar = p++;
            lpStarName = n;
        } else if (*p != '\0' && (*p == '?' || *p == *n)) {
            ++p;
            ++n;
        } else if (lpStar != nullptr) {
            p = lpStar + 1;
            n = ++lpStarName;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

unsigned char TypeFromMode(mode_t mode) {
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISREG(mode)) return DT_REG;
    if (S_ISLNK(mode)) return DT_LNK;
    if (S_ISFIFO(mode)) return DT_FIFO;
    if (S_ISCHR(mode)) return DT_CHR;
    if (S_ISBLK(mode)) return DT_BLK;
    if (S_ISSOCK(mode)) return DT_SOCK;
    return DT_UNKNOWN;
}

// Returns the next entry from nNext on that is not a FIFO, whose type is
// known and whose name matches; fills the record. False when none is left.
bool FindNextMatch(FindContext* lpContext, LPWIN32_FIND_DATA lpData) {
    while (lpContext->nNext < lpContext->entries.size()) {
        const FindEntry& entry = lpContext->entries[lpContext->nNext++];
        if (entry.nType == DT_UNKNOWN || entry.nType == DT_FIFO) continue;
        if (!FindNameMatches(lpContext->szPattern, entry.strName.c_str())) continue;

        memset(lpData, 0, sizeof(*lpData));
        size_t nLen = strnlen(entry.strName.c_str(), MAX_PATH - 1);
        memcpy(lpData->cFileName, entry.strName.c_str(), nLen);
        lpData->dwFileAttributes = entry.nType == DT_DIR ? FILE_ATTRIBUTE_DIRECTORY : 0;

        std::string strPath = std::string(lpContext->szFolder) + entry.strName;
        struct stat st;
        if (lstat(strPath.c_str(), &st) == 0) {
            lpData->ftCreationTime = st.st_ctime;
            lpData->ftLastAccessTime = st.st_atime;
            lpData->ftLastWriteTime = st.st_mtime;
            lpData->nFileSize = static_cast<UINT64>(st.st_size);
        }
        return true;
    }
    return false;
}

FindContext* ContextOf(HANDLE hFindFile) {
    if (hFindFile == nullptr || hFindFile == INVALID_HANDLE_VALUE) return nullptr;
    return static_cast<FindContext*>(hFindFile);
}

}  // namespace

BOOL FindNameMatches(LPCSTR lpszPattern, LPCSTR lpszName) {
    if (lpszPattern == nullptr || strcmp(lpszPattern, "*") == 0) return TRUE;
    if (lpszName == nullptr) return FALSE;
    char szName[MAX_PATH];
    size_t nLen = strnlen(lpszName, MAX_PATH - 1);
    memcpy(szName, lpszName, nLen);
    szName[nLen] = '\0';
    if (FindWildcardMatch(lpszPattern, szName)) return TRUE;
    // A name without '.' also matches as if it ended in '.', so "*.*" and
    // "readme." find "readme". The plain form above lets an exact name
    // (a file or folder looked up by its own path) find itself.
    if (strchr(szName, '.') != nullptr || nLen >= MAX_PATH - 1) return FALSE;
    szName[nLen] = '.';
    szName[nLen + 1] = '\0';
    return FindWildcardMatch(lpszPattern, szName) ? TRUE : FALSE;
}

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
    if (lpFileName == nullptr || lpFindFileData == nullptr) return INVALID_HANDLE_VALUE;
    const char* lpSlash = strrchr(lpFileName, '/');
    if (lpSlash == nullptr) return INVALID_HANDLE_VALUE;

    FindContext* lpContext = new (std::nothrow) FindContext();
    if (lpContext == nullptr) return INVALID_HANDLE_VALUE;
    size_t nFolder = static_cast<size_t>(lpSlash - lpFileName) + 1;
    if (nFolder > MAX_PATH - 1) nFolder = MAX_PATH - 1;
    memcpy(lpContext->szFolder, lpFileName, nFolder);
    lpContext->szFolder[nFolder] = '\0';
    size_t nPattern = strnlen(lpSlash + 1, MAX_PATH - 1);
    memcpy(lpContext->szPattern, lpSlash + 1, nPattern);
    lpContext->szPattern[nPattern] = '\0';
    lpContext->nNext = 0;

    DIR* lpDir = opendir(lpContext->szFolder);
    if (lpDir != nullptr) {
        while (struct dirent* lpEntry = readdir(lpDir)) {
            unsigned char nType = lpEntry->d_type;
            if (nType == DT_UNKNOWN) {
                // Some file systems do not report the type while listing.
                std::string strPath = std::string(lpContext->szFolder) + lpEntry->d_name;
                struct stat st;
                if (lstat(strPath.c_str(), &st) == 0) nType = TypeFromMode(st.st_mode);
            }
            lpContext->entries.push_back(FindEntry{lpEntry->d_name, nType});
        }
        closedir(lpDir);
    }

    if (!FindNextMatch(lpContext, lpFindFileData)) {
        delete lpContext;
        return INVALID_HANDLE_VALUE;
    }
    return lpContext;
}

DWORD FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
    FindContext* lpContext = ContextOf(hFindFile);
    if (lpContext == nullptr || lpFindFileData == nullptr) return 0xFFFFFFFFu;
    return FindNextMatch(lpContext, lpFindFileData) ? 0 : 0xFFFFFFFFu;
}

int FindClose(HANDLE hFindFile) {
    delete ContextOf(hFindFile);
    return 0;
}

HANDLE FindFirstFileEx(LPCSTR lpFileName, LPWIN32_FIND_DATA_EX lpFindFileData) {
    if (lpFindFileData == nullptr) return nullptr;
    WIN32_FIND_DATA data;
    HANDLE hFind = FindFirstFile(lpFileName, &data);
    if (hFind == INVALID_HANDLE_VALUE) return nullptr;

    memset(lpFindFileData, 0, sizeof(*lpFindFileData));
    lpFindFileData->dwFileAttributes = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                                           ? FILE_ATTRIBUTE_DIRECTORY
                                           : FILE_ATTRIBUTE_NORMAL;
    memcpy(lpFindFileData->cFileName, data.cFileName, strnlen(data.cFileName, MAX_PATH - 1));
    lpFindFileData->nFileSizeHigh = 0;
    lpFindFileData->nFileSizeLow = static_cast<DWORD>(data.nFileSize & 0xFFFFFFFFu);
    lpFindFileData->ftCreationTime = data.ftCreationTime;
    lpFindFileData->ftLastAccessTime = data.ftLastAccessTime;
    lpFindFileData->ftLastWriteTime = data.ftLastWriteTime;
    return hFind;
}

int FindCloseEx(HANDLE hFindFile) {
    if (hFindFile == nullptr) return 0;
    if (hFindFile == INVALID_HANDLE_VALUE) return 1;
    delete static_cast<FindContext*>(hFindFile);
    return 1;
}
