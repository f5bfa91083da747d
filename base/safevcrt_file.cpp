// File and folder operations: existence, copying (with wildcards, into
// folder trees), deleting by wildcard, and creating a folder chain.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "safevcrt.h"

namespace {

constexpr size_t kMaxPathChars = MAX_PATH - 1;
constexpr size_t kCopyChunk = 256 * 1024;

std::string Cut(std::string strText) {
    if (strText.size() > kMaxPathChars) strText.resize(kMaxPathChars);
    return strText;
}

// The text before its last '/' or '\' (the whole text when it has none).
std::string FolderPartOf(const std::string& strPath) {
    size_t nLast = strPath.find_last_of("/\\");
    return nLast == std::string::npos ? strPath : strPath.substr(0, nLast);
}

// FolderPartOf, cleaned so that it ends in '/'.
std::string NormalizedFolderOf(const std::string& strPath) {
    char szFolder[MAX_PATH];
    std::string strFolder = Cut(FolderPartOf(strPath));
    memcpy(szFolder, strFolder.c_str(), strFolder.size() + 1);
    NormalizeFolderPath(szFolder, sizeof(szFolder));
    return szFolder;
}

struct FileCloser {
    void operator()(FILE* lpFile) const { fclose(lpFile); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Read-only clearing of CopyFiles: SetFileAttributes without the bit.
int ClearReadOnly(const std::string& strPath) {
    return SetFileAttributes(strPath.c_str(), GetFileAttributes(strPath.c_str()) &
                                                  ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

}  // namespace

BOOL FileExists(LPCSTR lpszPath) {
    struct stat st;
    return lpszPath != nullptr && stat(lpszPath, &st) == 0;
}

BOOL CopyFile(LPCSTR lpszSource, LPCSTR lpszTarget, BOOL bFailIfExists) {
    if (lpszSource == nullptr || lpszTarget == nullptr || !FileExists(lpszSource)) return FALSE;
    if (bFailIfExists && FileExists(lpszTarget)) return FALSE;

    FilePtr source(fopen(lpszSource, "rb"));
    if (!source) return FALSE;
    FilePtr target(fopen(lpszTarget, "wb"));
    if (!target) return FALSE;

    std::unique_ptr<char[]> chunk(new (std::nothrow) char[kCopyChunk]);
    if (!chunk) return FALSE;
    for (;;) {
        size_t nRead = fread(chunk.get(), 1, kCopyChunk, source.get());
        if (nRead == 0) return feof(source.get()) ? TRUE : FALSE;
        if (fwrite(chunk.get(), 1, nRead, target.get()) != nRead) return FALSE;
    }
}

int CopyFiles(LPCSTR lpszSource, LPCSTR lpszTarget, BOOL bFailIfExists, BOOL bClearReadOnly) {
    if (lpszSource == nullptr || lpszTarget == nullptr) return -1;
    std::string strTargetFolder = NormalizedFolderOf(lpszTarget);
    CreateDirectoryTree(strTargetFolder.c_str());

    if (strpbrk(lpszSource, "*?") == nullptr) {
        BOOL bCopied = CopyFile(lpszSource, lpszTarget, bFailIfExists);
        return bClearReadOnly ? ClearReadOnly(lpszTarget) : bCopied;
    }

    std::string strSource = Cut(lpszSource);
    std::string strSourceFolder = NormalizedFolderOf(strSource);
    CreateDirectoryTree(strSourceFolder.c_str());
    // The name pattern is what follows the last separator, whatever the
    // cleaning of the folder part did to its length.
    size_t nLast = strSource.find_last_of("/\\");
    std::string strPattern = nLast == std::string::npos ? strSource : strSource.substr(nLast + 1);

    WIN32_FIND_DATA data;
    HANDLE hFind = FindFirstFile(Cut(strSourceFolder + strPattern).c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE) return -1;
    do {
        if (data.cFileName[0] == '.') continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The same pattern inside the sub-folder, into the same-named
            // sub-folder of the target (created by the call).
            CopyFiles(Cut(strSourceFolder + data.cFileName + "/" + strPattern).c_str(),
                      Cut(strTargetFolder + data.cFileName + "/").c_str(), bFailIfExists,
                      bClearReadOnly);
            continue;
        }
        std::string strTarget = Cut(strTargetFolder + data.cFileName);
        CopyFile(Cut(strSourceFolder + data.cFileName).c_str(), strTarget.c_str(), bFailIfExists);
        if (bClearReadOnly) ClearReadOnly(strTarget);
    } while (FindNextFile(hFind, &data) == 0);
    return FindClose(hFind);
}

int DeleteFiles(LPCSTR lpszFolder, LPCSTR lpszPattern) {
    std::string strJoined =
        Cut(std::string(lpszFolder ? lpszFolder : "") + (lpszPattern ? lpszPattern : ""));
    size_t nSlash = strJoined.rfind('/');
    std::string strFolder = nSlash == std::string::npos ? "" : strJoined.substr(0, nSlash + 1);

    WIN32_FIND_DATA data;
    HANDLE hFind = FindFirstFile(strJoined.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE) return -1;
    do {
        // unlink refuses folders, so sub-folders stay.
        unlink((strFolder + data.cFileName).c_str());
    } while (FindNextFile(hFind, &data) == 0);
    return FindClose(hFind);
}

void CreateDirectoryTree(LPCSTR lpszPath) {
    if (lpszPath == nullptr) return;
    std::string strPath = Cut(lpszPath);
    for (char& c : strPath) {
        if (c == '\\') c = '/';
    }
    if (strPath.empty() || strPath.back() != '/') strPath += '/';
    for (size_t nPos = strPath.find('/'); nPos != std::string::npos;
         nPos = strPath.find('/', nPos + 1)) {
        std::string strPrefix = strPath.substr(0, nPos);
        if (strPrefix.empty() || strPrefix.back() == ':' || strPrefix.back() == '/') continue;
        CreateDirectory(strPrefix.c_str());
    }
}
