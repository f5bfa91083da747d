// Reading the file service's requests ("ZAVDFS.*" bodies): each reader
// checks the body's length and subcode and takes its fields, so that the
// handlers act on fields that are known to lie inside the body. A reader
// answers false for a body that is too short or carries another subcode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "loopback/bytes.h"

namespace loopback {

// The name field: at most 256 bytes, up to the first zero byte.
constexpr size_t kFileNameField = 256;
constexpr size_t kFileDigestChars = 32;

// "ZAVDFS.Delete": u16 3505, name, only-cache byte.
struct FileDeleteRequest {
    std::string name;
};
bool ReadFileDelete(const Bytes& body, FileDeleteRequest* out);

// "ZAVDFS.DownLoad" (u16 3502, name, 32 bytes) and "ZAVDFS.DownLoadEX"
// (u16 3506, name, the digest, u32 next block, u32 block count the client
// already has).
struct FileDownloadRequest {
    std::string name;
    // Resumable only: what the client has of an earlier download.
    std::string have_digest;  // kFileDigestChars bytes as sent
    uint32_t have_next = 0;
    uint32_t have_count = 0;
};
bool ReadFileDownload(const Bytes& body, bool resumable, FileDownloadRequest* out);

// "ZAVDFS.UpLoadHead": u16 3503, overwrite byte, name, digest text, u64
// size, u32 block count.
struct FileUploadHeadRequest {
    bool overwrite = false;
    std::string name;
    std::string digest;  // kFileDigestChars bytes as sent
    uint64_t size = 0;
};
bool ReadFileUploadHead(const Bytes& body, FileUploadHeadRequest* out);

// "ZAVDFS.UpLoadBody": u16 3504, u64 handle, u32 index, u32 size, the bytes.
// The bytes are those that follow the header, however many there are: the
// handler refuses a block whose bytes differ from its size.
struct FileUploadBlockRequest {
    uint64_t handle = 0;
    uint32_t index = 0;
    uint32_t size = 0;
    const uint8_t* data = nullptr;  // inside the body
    size_t data_size = 0;
};
bool ReadFileUploadBlock(const Bytes& body, FileUploadBlockRequest* out);

// "ZAVDFS.UpLoadOver": u64 handle.
bool ReadFileUploadOver(const Bytes& body, uint64_t* handle);

}  // namespace loopback
