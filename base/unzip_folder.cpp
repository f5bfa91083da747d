// UnzipToFolder: extracts every entry of an archive under a folder.
//
// Entry names come from downloaded archives, so each is checked before it is
// joined to the destination: '\' counts as a separator, and absolute names or
// names with a ".." component are refused rather than written outside the
// destination folder. What the archive unpacks to is bounded too
// (UnzipLimits): a small archive of zeros must not fill the disk.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gnu2win.h"
#include "safevcrt.h"
#include "unzip.h"

namespace {

const size_t kChunkSize = 4096;

void ToSlashes(char* path) {
    for (char* p = path; *p != '\0'; ++p) {
        if (*p == '\\') *p = '/';
    }
}

// Copies a + b into out (MAX_PATH bytes), cut to MAX_PATH - 1 characters.
void JoinPath(char* out, const char* a, const char* b, size_t bLength) {
    const size_t aLength = strlen(a);
    size_t n = aLength < MAX_PATH - 1 ? aLength : MAX_PATH - 1;
    memcpy(out, a, n);
    const size_t room = MAX_PATH - 1 - n;
    const size_t m = bLength < room ? bLength : room;
    memcpy(out + n, b, m);
    out[n + m] = '\0';
}

// A name (with '/' separators) that stays inside the destination: not
// absolute and without a ".." component.
bool IsSafeEntryName(const char* name) {
    if (name[0] == '/') return false;
    const char* part = name;
    for (;;) {
        const char* end = strchr(part, '/');
        const size_t length = end != nullptr ? static_cast<size_t>(end - part) : strlen(part);
        if (length == 2 && part[0] == '.' && part[1] == '.') return false;
        if (end == nullptr) return true;
        part = end + 1;
    }
}

FILE* OpenOutput(const char* path) {
    FILE* out = fopen(path, "wb");
    if (out != nullptr) return out;
    // A read-only file of an earlier extraction: clear the flag and retry.
    WIN32_FIND_DATA_EX found;
    HANDLE h = FindFirstFileEx(path, &found);
    if (h != nullptr) {
        SetFileAttributes(path,
                          found.dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
        FindCloseEx(h);
    }
    return fopen(path, "wb");
}

// Writes the open entry's data to the file; FALSE when the data cannot be
// read in full, fails its CRC check, or cannot be written.
BOOL CopyEntry(CUnzipFile& zip, FILE* out) {
    static_assert(kChunkSize <= 0x7fffffff, "chunk fits a read count");
    BYTE chunk[kChunkSize];
    for (;;) {
        const int n = zip.ReadEntry(chunk, kChunkSize);
        if (n < 0) return FALSE;
        if (n > 0 && fwrite(chunk, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
            return FALSE;
        }
        if (static_cast<size_t>(n) < kChunkSize) break;
    }
    return zip.CloseEntry();
}

}  // namespace

std::string UnzipRefusal(const UnzipLimits& limits, const UnzipEntryInfo& info,
                         const std::string& name, UINT64 nEntriesBefore, UINT64 nBytesBefore) {
    if (nEntriesBefore >= limits.nEntries)
        return "more than " + std::to_string(limits.nEntries) + " entries";
    if (info.uncompressedSize > limits.nEntryBytes)
        return "entry \"" + name + "\" unpacks to " + std::to_string(info.uncompressedSize) +
               " bytes, more than the " + std::to_string(limits.nEntryBytes) + " an entry may hold";
    if (info.uncompressedSize > limits.nTotalBytes - std::min(nBytesBefore, limits.nTotalBytes))
        return "entry \"" + name + "\" takes the archive past " +
               std::to_string(limits.nTotalBytes) + " bytes unpacked";
    return {};
}

BOOL UnzipToFolder(LPCSTR lpszZipFile, LPCSTR lpszFolder) {
    if (lpszZipFile == nullptr || lpszFolder == nullptr) return FALSE;
    char folder[MAX_PATH];
    strncpy(folder, lpszFolder, MAX_PATH - 1);
    folder[MAX_PATH - 1] = '\0';
    ToSlashes(folder);
    const size_t folderLength = strlen(folder);
    if ((folderLength == 0 || folder[folderLength - 1] != '/') && folderLength + 1 < MAX_PATH) {
        folder[folderLength] = '/';
        folder[folderLength + 1] = '\0';
    }
    if (access(lpszZipFile, F_OK) != 0 || access(folder, F_OK) != 0) return FALSE;

    CUnzipFile zip;
    if (!zip.OpenArchive(lpszZipFile) || zip.IsArchiveClosed()) return FALSE;
    zip.FirstEntry();
    const UnzipLimits limits;
    UINT64 nEntries = 0;
    UINT64 nBytes = 0;
    for (;;) {
        UnzipEntryInfo info;
        char name[MAX_PATH];
        if (!zip.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0)) return FALSE;
        const DWORD nameSize = info.fileNameLength + 1 < MAX_PATH
                                   ? static_cast<DWORD>(info.fileNameLength + 1)
                                   : MAX_PATH;
        if (!zip.GetEntryInfo(nullptr, name, nameSize, nullptr, 0, nullptr, 0)) return FALSE;
        name[nameSize - 1] = '\0';
        ToSlashes(name);
        if (!IsSafeEntryName(name)) return FALSE;
        const std::string refusal = UnzipRefusal(limits, info, name, nEntries, nBytes);
        if (!refusal.empty()) {
            SafeVCRTLog("UnzipToFolder: %s refused: %s", lpszZipFile, refusal.c_str());
            return FALSE;
        }
        ++nEntries;
        nBytes += info.uncompressedSize;

        // The entry's folders, outermost first; a folder that exists already
        // is fine.
        char path[MAX_PATH];
        for (const char* sep = strchr(name, '/'); sep != nullptr; sep = strchr(sep + 1, '/')) {
            JoinPath(path, folder, name, static_cast<size_t>(sep - name));
            CreateDirectory(path);
        }

        const size_t nameLength = strlen(name);
        if (nameLength > 0 && name[nameLength - 1] != '/') {
            JoinPath(path, folder, name, nameLength);
            FILE* out = OpenOutput(path);
            if (out == nullptr) return FALSE;
            if (!zip.OpenEntry()) {
                fclose(out);
                return FALSE;
            }
            const BOOL copied = CopyEntry(zip, out);
            const bool closed = fclose(out) == 0;
            if (!copied || !closed) {
                // A damaged or incomplete entry is not left behind as if good.
                remove(path);
                return FALSE;
            }
        }

        if (!zip.NextEntry()) break;
    }
    zip.CloseArchive();
    return TRUE;
}
