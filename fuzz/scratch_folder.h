// A private scratch folder for one fuzzing process: made once under /dev/shm
// (memory: the syncs of files written safely cost nothing there) or, where
// there is none, under /tmp; used as the library's work folder when asked,
// and removed with every file in it when the process ends. Targets that read
// files write the input there.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzscratch {

inline std::string& FolderPath() {
    static std::string strFolder;
    return strFolder;
}

// Removes the folder with everything below it: the libraries make folders
// of their own in it (caches, a server's data), so a removal that left them
// would leave the folder behind in /dev/shm after every run.
inline void RemoveFolder() {
    const std::string& strFolder = FolderPath();
    if (strFolder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(strFolder, ec);
}

// The folder, with a final '/'.
inline const std::string& Folder() {
    std::string& strFolder = FolderPath();
    if (strFolder.empty()) {
        char szShm[] = "/dev/shm/clientfuzz-XXXXXX";
        char szTmp[] = "/tmp/clientfuzz-XXXXXX";
        const char* pMade = mkdtemp(szShm);
        if (pMade == nullptr) pMade = mkdtemp(szTmp);
        if (pMade == nullptr) abort();
        strFolder = std::string(pMade) + "/";
        atexit(RemoveFolder);
    }
    return strFolder;
}

// Replaces the file's content; false when it cannot be written.
inline bool WriteFile(const std::string& strPath, const void* pData, size_t nSize) {
    FILE* pFile = fopen(strPath.c_str(), "wb");
    if (pFile == nullptr) return false;
    const bool bOk = nSize == 0 || fwrite(pData, 1, nSize, pFile) == nSize;
    fclose(pFile);
    return bOk;
}

}  // namespace fuzzscratch
