// CUnzipFile reads single-disk ZIP archives (stored and deflated entries)
// from a file through stdio, one entry at a time in central directory order;
// UnzipToFolder extracts a whole archive into a folder with it.
//
// There is no writer, no encryption support and no multi-disk support.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include "collection/coll.h"
#include "wintypes.h"

// Last error codes of CUnzipFile.
#define UNZ_ERR_NO_ENTRY (-102)  // no current entry, or no entry open
#define UNZ_ERR_BAD_ZIP (-103)   // not a valid archive, or an entry it cannot read
#define UNZ_ERR_CRC (-105)       // CRC mismatch when an entry was closed

// The central directory header of one entry, widened to 64 bits.
struct UnzipEntryInfo {
    UINT64 versionMadeBy;
    UINT64 versionNeeded;
    UINT64 flags;
    UINT64 compressionMethod;
    UINT64 dosDateTime;
    time_t modificationTime;
    UINT64 crc32;
    UINT64 compressedSize;
    UINT64 uncompressedSize;
    UINT64 fileNameLength;
    UINT64 extraFieldLength;
    UINT64 commentLength;
    UINT64 diskNumberStart;
    UINT64 internalAttributes;
    UINT64 externalAttributes;
};

class CUnzipFile {
public:
    CUnzipFile();
    virtual ~CUnzipFile();
    CUnzipFile(const CUnzipFile&) = delete;
    CUnzipFile& operator=(const CUnzipFile&) = delete;

    // Opens the archive and moves to its first entry. TRUE once the end of
    // central directory record is accepted, even when the first entry's
    // header cannot be read.
    BOOL OpenArchive(LPCSTR lpszPath);
    BOOL IsArchiveClosed() const { return m_file.m_pFile == nullptr; }
    BOOL FirstEntry();
    // FALSE when there is no current entry or it is the last one.
    BOOL NextEntry();
    // Reads the current entry's central header again and copies what is
    // asked for; a name, extra field or comment is NUL-terminated when its
    // buffer has room after it and cut to the buffer otherwise.
    BOOL GetEntryInfo(UnzipEntryInfo* pInfo, char* pszName, DWORD nNameSize, void* pExtra,
                      DWORD nExtraSize, char* pszComment, DWORD nCommentSize);
    // Prepares reading of the current entry's data. Refuses (-103) entries
    // whose local header disagrees with the central one, methods other than
    // stored and deflated, and encrypted entries.
    BOOL OpenEntry();
    // Delivers up to nSize uncompressed bytes: the count, 0 at the end, -1
    // when no entry is open or the compressed data is damaged.
    int ReadEntry(void* lpBuffer, DWORD nSize);
    // Closes the open entry. TRUE when it was delivered in full and its
    // CRC-32 matched; a mismatch records -105.
    BOOL CloseEntry();
    // Closes the open entry and the archive file.
    void CloseArchive();
    int GetLastErrorCode() const { return m_nError; }

    class CStdInFile {
    public:
        CStdInFile();
        virtual ~CStdInFile();
        char m_szPath[MAX_PATH];
        FILE* m_pFile;
    };

private:
    struct ReadState;

    BOOL LocateCentralDirectory();
    BOOL ReadCentralHeader(char* pszName, DWORD nNameSize, void* pExtra, DWORD nExtraSize,
                           char* pszComment, DWORD nCommentSize);
    BOOL CheckLocalHeader(UINT64* pDataOffset);
    BOOL ReadAt(UINT64 nOffset, void* lpBuffer, size_t nSize);
    static void* ZAlloc(void* opaque, unsigned int items, unsigned int size);
    static void ZFree(void* opaque, void* address);

    CStdInFile m_file;

    UINT64 m_nEntries;
    UINT64 m_nCommentLength;
    UINT64 m_nBytesBefore;
    UINT64 m_nCentralSize;
    UINT64 m_nCentralOffset;

    UINT64 m_nEntryIndex;
    UINT64 m_nCentralPos;
    BOOL m_bEntryValid;

    UnzipEntryInfo m_info;
    UINT64 m_nLocalHeaderOffset;

    ReadState* m_pRead;
    int m_nError;

    BOOL m_bTrackAllocations;
    CClibPtrList* m_pAllocations;
};

// Bounds on what an extraction unpacks. Entries deliver no more than the
// uncompressed size their central header declares, so an archive is held
// to them by those sizes, before anything of an entry past them is written.
struct UnzipLimits {
    UINT64 nEntryBytes = UINT64(64) << 20;   // one entry
    UINT64 nTotalBytes = UINT64(256) << 20;  // all entries together
    UINT64 nEntries = 10000;                 // entries, folders included
};

// Whether an entry (its central header) of an archive stays within the
// limits, given the entries and the bytes that came before it; when not,
// why (naming the entry and the limit).
std::string UnzipRefusal(const UnzipLimits& limits, const UnzipEntryInfo& info,
                         const std::string& name, UINT64 nEntriesBefore, UINT64 nBytesBefore);

// Extracts every entry of the archive under the destination folder,
// creating the entries' folders. Entry names use '/' or '\' as separators;
// absolute names and names with a ".." component are refused, as are
// entries that fail their CRC check, and archives past the default
// UnzipLimits (with a line in the library log). FALSE at the first entry
// that cannot be extracted; what was extracted before it stays.
BOOL UnzipToFolder(LPCSTR lpszZipFile, LPCSTR lpszFolder);
