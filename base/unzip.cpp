// The archive reader: end of central directory search, central and local
// headers, and stored/deflated entry data through zlib.
#include "unzip.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "bytereader.h"
#include "gnu2win.h"

namespace {

const size_t kReadBufferSize = 16384;
// The end of central directory record can only lie in the last 65535 bytes.
const INT64 kSearchRange = 65535;
const size_t kEndRecordSize = 22;
const size_t kCentralHeaderSize = 46;
const size_t kLocalHeaderSize = 30;

time_t DosTimeToTime(UINT64 dosDateTime) {
    struct tm t = {};
    t.tm_sec = static_cast<int>(2 * (dosDateTime & 0x1f));
    t.tm_min = static_cast<int>((dosDateTime >> 5) & 0x3f);
    t.tm_hour = static_cast<int>((dosDateTime >> 11) & 0x1f);
    t.tm_mday = static_cast<int>((dosDateTime >> 16) & 0x1f);
    t.tm_mon = static_cast<int>(((dosDateTime >> 21) & 0x0f)) - 1;
    t.tm_year = static_cast<int>(((dosDateTime >> 25) & 0x7f) + 80);
    t.tm_isdst = -1;
    return mktime(&t);
}

}  // namespace

struct CUnzipFile::ReadState {
    BYTE* buffer;
    z_stream stream;
    bool streamInitialised;
    UINT64 dataPosition;  // file position of the next compressed byte
    uLong crc;
    UINT64 expectedCrc;
    UINT64 compressedLeft;
    UINT64 uncompressedLeft;
    UINT64 method;
    UINT64 bytesBefore;
};

CUnzipFile::CStdInFile::CStdInFile() : m_pFile(nullptr) { m_szPath[0] = '\0'; }

CUnzipFile::CStdInFile::~CStdInFile() {
    if (m_pFile != nullptr) fclose(m_pFile);
}

CUnzipFile::CUnzipFile()
    : m_nEntries(0),
      m_nCommentLength(0),
      m_nBytesBefore(0),
      m_nCentralSize(0),
      m_nCentralOffset(0),
      m_nEntryIndex(0),
      m_nCentralPos(0),
      m_bEntryValid(FALSE),
      m_info(),
      m_nLocalHeaderOffset(0),
      m_pRead(nullptr),
      m_nError(0),
      m_bTrackAllocations(TRUE),
      m_pAllocations(new (std::nothrow) CClibPtrList(10)) {}

CUnzipFile::~CUnzipFile() {
    CloseArchive();
    // Blocks zlib still holds (a stream never ended) are freed here.
    if (m_pAllocations != nullptr) {
        for (CClibPtrList::CNode* p = m_pAllocations->GetHeadPosition(); p != nullptr;
             p = p->pNext) {
            free(p->data);
        }
    }
    delete m_pAllocations;
}

void* CUnzipFile::ZAlloc(void* opaque, unsigned int items, unsigned int size) {
    CUnzipFile* self = static_cast<CUnzipFile*>(opaque);
    // Without its tracking list (no memory at construction) the archive
    // gives zlib no memory: inflating fails rather than leak.
    if (self->m_bTrackAllocations && self->m_pAllocations == nullptr) return nullptr;
    void* block = calloc(items, size);
    if (block != nullptr && self->m_bTrackAllocations &&
        self->m_pAllocations->AddTail(block) == nullptr) {
        free(block);
        return nullptr;
    }
    return block;
}

void CUnzipFile::ZFree(void* opaque, void* address) {
    CUnzipFile* self = static_cast<CUnzipFile*>(opaque);
    if (self->m_bTrackAllocations && self->m_pAllocations != nullptr)
        self->m_pAllocations->RemoveAt(self->m_pAllocations->Find(address));
    free(address);
}

BOOL CUnzipFile::ReadAt(UINT64 nOffset, void* lpBuffer, size_t nSize) {
    if (m_file.m_pFile == nullptr || nOffset > static_cast<UINT64>(LLONG_MAX)) return FALSE;
    if (fseeko(m_file.m_pFile, static_cast<off_t>(nOffset), SEEK_SET) != 0) return FALSE;
    return fread(lpBuffer, 1, nSize, m_file.m_pFile) == nSize ? TRUE : FALSE;
}

BOOL CUnzipFile::OpenArchive(LPCSTR lpszPath) {
    if (m_file.m_pFile != nullptr || lpszPath == nullptr) return FALSE;
    strncpy(m_file.m_szPath, lpszPath, MAX_PATH - 1);
    m_file.m_szPath[MAX_PATH - 1] = '\0';
    m_file.m_pFile = fopen(m_file.m_szPath, "rb");
    if (m_file.m_pFile == nullptr) return FALSE;
    if (!LocateCentralDirectory()) {
        m_nError = UNZ_ERR_BAD_ZIP;
        return FALSE;
    }
    FirstEntry();
    return TRUE;
}

BOOL CUnzipFile::LocateCentralDirectory() {
    const INT64 size = GetFileSize(fileno(m_file.m_pFile));
    if (size <= 4) return FALSE;
    const INT64 range = size < kSearchRange ? size : kSearchRange;
    std::vector<BYTE> tail(static_cast<size_t>(range));
    if (!ReadAt(static_cast<UINT64>(size - range), tail.data(), tail.size())) return FALSE;

    // The last signature in the range wins (a comment may hold another).
    INT64 found = -1;
    for (INT64 i = range - 4; i >= 0; --i) {
        const BYTE* p = tail.data() + i;
        if (p[0] == 'P' && p[1] == 'K' && p[2] == 0x05 && p[3] == 0x06) {
            found = size - range + i;
            break;
        }
    }
    if (found <= 0) return FALSE;

    BYTE record[kEndRecordSize];
    if (!ReadAt(static_cast<UINT64>(found), record, sizeof(record))) return FALSE;
    CByteReader r(record, sizeof(record));
    const UINT64 disk = r.U16At(4);
    const UINT64 centralDisk = r.U16At(6);
    const UINT64 entriesOnDisk = r.U16At(8);
    m_nEntries = r.U16At(10);
    m_nCentralSize = r.U32At(12);
    m_nCentralOffset = r.U32At(16);
    m_nCommentLength = r.U16At(20);
    if (disk != 0 || centralDisk != 0 || entriesOnDisk != m_nEntries) return FALSE;
    if (static_cast<UINT64>(found) < m_nCentralSize + m_nCentralOffset) return FALSE;
    m_nBytesBefore = static_cast<UINT64>(found) - (m_nCentralSize + m_nCentralOffset);
    return TRUE;
}

BOOL CUnzipFile::FirstEntry() {
    m_nEntryIndex = 0;
    m_nCentralPos = 0;
    m_bEntryValid = ReadCentralHeader(nullptr, 0, nullptr, 0, nullptr, 0);
    return m_bEntryValid;
}

BOOL CUnzipFile::NextEntry() {
    if (!m_bEntryValid || m_nEntryIndex + 1 >= m_nEntries) return FALSE;
    m_nCentralPos +=
        kCentralHeaderSize + m_info.fileNameLength + m_info.extraFieldLength + m_info.commentLength;
    m_nEntryIndex++;
    m_bEntryValid = ReadCentralHeader(nullptr, 0, nullptr, 0, nullptr, 0);
    return TRUE;
}

BOOL CUnzipFile::ReadCentralHeader(char* pszName, DWORD nNameSize, void* pExtra, DWORD nExtraSize,
                                   char* pszComment, DWORD nCommentSize) {
    const UINT64 position = m_nBytesBefore + m_nCentralOffset + m_nCentralPos;
    BYTE h[kCentralHeaderSize];
    if (!ReadAt(position, h, sizeof(h)) || h[0] != 'P' || h[1] != 'K' || h[2] != 0x01 ||
        h[3] != 0x02) {
        m_nError = UNZ_ERR_BAD_ZIP;
        return FALSE;
    }
    CByteReader r(h, sizeof(h));
    UnzipEntryInfo& info = m_info;
    info.versionMadeBy = r.U16At(4);
    info.versionNeeded = r.U16At(6);
    info.flags = r.U16At(8);
    info.compressionMethod = r.U16At(10);
    info.dosDateTime = r.U32At(12);
    info.modificationTime = DosTimeToTime(info.dosDateTime);
    info.crc32 = r.U32At(16);
    info.compressedSize = r.U32At(20);
    info.uncompressedSize = r.U32At(24);
    info.fileNameLength = r.U16At(28);
    info.extraFieldLength = r.U16At(30);
    info.commentLength = r.U16At(32);
    info.diskNumberStart = r.U16At(34);
    info.internalAttributes = r.U16At(36);
    info.externalAttributes = r.U32At(38);
    m_nLocalHeaderOffset = r.U32At(42);

    // Name, extra field and comment follow the fixed part in that order.
    struct Part {
        void* buffer;
        DWORD size;
        UINT64 length;
        bool text;
    };
    const Part parts[] = {{pszName, nNameSize, info.fileNameLength, true},
                          {pExtra, nExtraSize, info.extraFieldLength, false},
                          {pszComment, nCommentSize, info.commentLength, true}};
    UINT64 at = position + kCentralHeaderSize;
    for (const Part& part : parts) {
        if (part.buffer != nullptr && part.size > 0) {
            const size_t take =
                static_cast<size_t>(part.length < part.size ? part.length : part.size);
            if (take > 0 && !ReadAt(at, part.buffer, take)) {
                m_nError = UNZ_ERR_BAD_ZIP;
                return FALSE;
            }
            if (part.text && part.length < part.size)
                static_cast<char*>(part.buffer)[part.length] = '\0';
        }
        at += part.length;
    }
    return TRUE;
}

BOOL CUnzipFile::GetEntryInfo(UnzipEntryInfo* pInfo, char* pszName, DWORD nNameSize, void* pExtra,
                              DWORD nExtraSize, char* pszComment, DWORD nCommentSize) {
    if (!m_bEntryValid) {
        m_nError = UNZ_ERR_NO_ENTRY;
        return FALSE;
    }
    if (!ReadCentralHeader(pszName, nNameSize, pExtra, nExtraSize, pszComment, nCommentSize)) {
        return FALSE;
    }
    if (pInfo != nullptr) *pInfo = m_info;
    return TRUE;
}

BOOL CUnzipFile::CheckLocalHeader(UINT64* pDataOffset) {
    BYTE h[kLocalHeaderSize];
    if (!ReadAt(m_nBytesBefore + m_nLocalHeaderOffset, h, sizeof(h))) return FALSE;
    if (h[0] != 'P' || h[1] != 'K' || h[2] != 0x03 || h[3] != 0x04) return FALSE;
    CByteReader r(h, sizeof(h));
    const UINT64 flags = r.U16At(6);
    const UINT64 method = r.U16At(8);
    if (method != m_info.compressionMethod || (method != 0 && method != Z_DEFLATED)) return FALSE;
    // Encrypted entries cannot be read; their data would come out as noise.
    if ((flags & 1) != 0 || (m_info.flags & 1) != 0) return FALSE;
    if ((flags & 8) == 0 && (r.U32At(14) != m_info.crc32 || r.U32At(18) != m_info.compressedSize ||
                             r.U32At(22) != m_info.uncompressedSize)) {
        return FALSE;
    }
    if (r.U16At(26) != m_info.fileNameLength) return FALSE;
    *pDataOffset = m_nLocalHeaderOffset + kLocalHeaderSize + r.U16At(26) + r.U16At(28);
    return TRUE;
}

BOOL CUnzipFile::OpenEntry() {
    if (!m_bEntryValid) {
        m_nError = UNZ_ERR_NO_ENTRY;
        return FALSE;
    }
    if (m_pRead != nullptr) CloseEntry();

    UINT64 dataOffset = 0;
    if (!CheckLocalHeader(&dataOffset)) {
        m_nError = UNZ_ERR_BAD_ZIP;
        return FALSE;
    }
    ReadState* rs = new (std::nothrow) ReadState();
    if (rs == nullptr) return FALSE;
    rs->buffer = new (std::nothrow) BYTE[kReadBufferSize];
    if (rs->buffer == nullptr) {
        delete rs;
        return FALSE;
    }
    rs->dataPosition = m_nBytesBefore + dataOffset;
    rs->crc = 0;
    rs->expectedCrc = m_info.crc32;
    rs->compressedLeft = m_info.compressedSize;
    rs->uncompressedLeft = m_info.uncompressedSize;
    rs->method = m_info.compressionMethod;
    rs->bytesBefore = m_nBytesBefore;
    rs->stream.next_in = nullptr;
    rs->stream.avail_in = 0;
    if (rs->method == Z_DEFLATED) {
        rs->stream.zalloc = &CUnzipFile::ZAlloc;
        rs->stream.zfree = &CUnzipFile::ZFree;
        rs->stream.opaque = this;
        // Raw deflate data: no zlib header or trailer in a zip entry.
        rs->streamInitialised = inflateInit2(&rs->stream, -MAX_WBITS) == Z_OK;
    }
    m_pRead = rs;
    return TRUE;
}

int CUnzipFile::ReadEntry(void* lpBuffer, DWORD nSize) {
    ReadState* rs = m_pRead;
    if (rs == nullptr) {
        m_nError = UNZ_ERR_NO_ENTRY;
        return -1;
    }
    if (lpBuffer == nullptr || nSize == 0) return 0;
    UINT64 want = nSize < rs->uncompressedLeft ? nSize : rs->uncompressedLeft;
    if (want > INT_MAX) want = INT_MAX;

    BYTE* out = static_cast<BYTE*>(lpBuffer);
    UINT64 delivered = 0;
    while (delivered < want) {
        if (rs->stream.avail_in == 0 && rs->compressedLeft > 0) {
            const size_t n = static_cast<size_t>(
                rs->compressedLeft < kReadBufferSize ? rs->compressedLeft : kReadBufferSize);
            if (!ReadAt(rs->dataPosition, rs->buffer, n)) {
                m_nError = UNZ_ERR_BAD_ZIP;  // the archive ends inside the entry
                return -1;
            }
            rs->dataPosition += n;
            rs->compressedLeft -= n;
            rs->stream.next_in = rs->buffer;
            rs->stream.avail_in = static_cast<uInt>(n);
        }
        UINT64 produced = 0;
        bool ended = false;
        if (rs->method == 0) {
            if (rs->stream.avail_in == 0) break;  // sizes disagree: nothing left to copy
            produced =
                want - delivered < rs->stream.avail_in ? want - delivered : rs->stream.avail_in;
            memcpy(out + delivered, rs->stream.next_in, static_cast<size_t>(produced));
            rs->stream.next_in += produced;
            rs->stream.avail_in -= static_cast<uInt>(produced);
        } else {
            if (!rs->streamInitialised) {
                m_nError = UNZ_ERR_BAD_ZIP;
                return -1;
            }
            rs->stream.next_out = out + delivered;
            rs->stream.avail_out = static_cast<uInt>(want - delivered);
            const int err = inflate(&rs->stream, Z_SYNC_FLUSH);
            produced = static_cast<UINT64>(rs->stream.next_out - (out + delivered));
            if (err == Z_STREAM_END) {
                ended = true;
            } else if (err == Z_BUF_ERROR && produced == 0) {
                break;  // no input left to make progress with
            } else if (err != Z_OK) {
                m_nError = UNZ_ERR_BAD_ZIP;
                return -1;
            }
        }
        rs->crc = crc32(rs->crc, out + delivered, static_cast<uInt>(produced));
        rs->uncompressedLeft -= produced;
        delivered += produced;
        if (ended) break;
    }
    return static_cast<int>(delivered);
}

BOOL CUnzipFile::CloseEntry() {
    ReadState* rs = m_pRead;
    if (rs == nullptr) return FALSE;
    BOOL ok = rs->uncompressedLeft == 0 ? TRUE : FALSE;
    if (rs->uncompressedLeft == 0 && rs->crc != rs->expectedCrc) {
        m_nError = UNZ_ERR_CRC;
        ok = FALSE;
    }
    if (rs->streamInitialised) inflateEnd(&rs->stream);
    delete[] rs->buffer;
    delete rs;
    m_pRead = nullptr;
    return ok;
}

void CUnzipFile::CloseArchive() {
    if (m_pRead != nullptr) CloseEntry();
    if (m_file.m_pFile != nullptr) {
        fclose(m_file.m_pFile);
        m_file.m_pFile = nullptr;
    }
    m_bEntryValid = FALSE;
}
