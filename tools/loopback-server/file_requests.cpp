// Reading the file service's request bodies.
#include "file_requests.h"

#include <cstring>

namespace loopback {
namespace {

constexpr uint16_t kSubDownload = 3502;
constexpr uint16_t kSubUploadHead = 3503;
constexpr uint16_t kSubUploadBody = 3504;
constexpr uint16_t kSubDelete = 3505;
constexpr uint16_t kSubDownloadEx = 3506;

// The fields are little-endian; callers have checked the body's length.
uint64_t U64At(const Bytes& b, size_t at) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v |= static_cast<uint64_t>(b[at + i]) << (8 * i);
    return v;
}

uint32_t U32At(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t U16At(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

std::string NameAt(const Bytes& b, size_t at) {
    const char* field = reinterpret_cast<const char*>(b.data() + at);
    return std::string(field, strnlen(field, kFileNameField));
}

std::string TextAt(const Bytes& b, size_t at, size_t n) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

}  // namespace

bool ReadFileDelete(const Bytes& body, FileDeleteRequest* out) {
    if (body.size() < 2 + kFileNameField + 1 || U16At(body, 0) != kSubDelete) return false;
    out->name = NameAt(body, 2);
    return true;
}

bool ReadFileDownload(const Bytes& body, bool resumable, FileDownloadRequest* out) {
    constexpr size_t kDigestAt = 2 + kFileNameField;
    constexpr size_t kNextAt = kDigestAt + kFileDigestChars;
    if (body.size() < (resumable ? kNextAt + 8 : kNextAt) ||
        U16At(body, 0) != (resumable ? kSubDownloadEx : kSubDownload))
        return false;
    out->name = NameAt(body, 2);
    if (resumable) {
        out->have_digest = TextAt(body, kDigestAt, kFileDigestChars);
        out->have_next = U32At(body, kNextAt);
        out->have_count = U32At(body, kNextAt + 4);
    }
    return true;
}

bool ReadFileUploadHead(const Bytes& body, FileUploadHeadRequest* out) {
    constexpr size_t kDigestAt = 3 + kFileNameField;
    constexpr size_t kSizeAt = kDigestAt + kFileDigestChars;
    if (body.size() < kSizeAt + 8 + 4 || U16At(body, 0) != kSubUploadHead) return false;
    out->overwrite = body[2] != 0;
    out->name = NameAt(body, 3);
    out->digest = TextAt(body, kDigestAt, kFileDigestChars);
    out->size = U64At(body, kSizeAt);
    return true;
}

bool ReadFileUploadBlock(const Bytes& body, FileUploadBlockRequest* out) {
    constexpr size_t kHeader = 18;
    if (body.size() < kHeader || U16At(body, 0) != kSubUploadBody) return false;
    out->handle = U64At(body, 2);
    out->index = U32At(body, 10);
    out->size = U32At(body, 14);
    out->data = body.data() + kHeader;
    out->data_size = body.size() - kHeader;
    return true;
}

bool ReadFileUploadOver(const Bytes& body, uint64_t* handle) {
    if (body.size() < 8) return false;
    *handle = U64At(body, 0);
    return true;
}

}  // namespace loopback
