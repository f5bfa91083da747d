// The loopback server's file service requests over arbitrary bytes: every
// reader runs on the input as a request body (delete, both downloads,
// upload head, upload block, upload over). Nothing may be read outside the
// body, a block's bytes must be exactly those after its header, and a name
// a reader takes must, once resolved, stay inside the service's folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "file_requests.h"
#include "loopback/file_service.h"

namespace {

// The folder does not exist: resolving only looks for links on the way.
const std::string kRoot = "/nonexistent-loopback-fuzz/files";

void Confined(const std::string& name) {
    if (name.size() > loopback::kFileNameField || name.find('\0') != std::string::npos)
        __builtin_trap();
    std::string path;
    if (!loopback::FileService::Resolve(kRoot, name, &path)) return;
    if (path.compare(0, kRoot.size() + 1, kRoot + "/") != 0) __builtin_trap();
    for (const char* bad : {"/../", "/./", "//"})
        if (path.find(bad) != std::string::npos) __builtin_trap();
    if (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const loopback::Bytes body(data, data + size);
    loopback::FileDeleteRequest del;
    if (loopback::ReadFileDelete(body, &del)) Confined(del.name);
    for (bool resumable : {false, true}) {
        loopback::FileDownloadRequest down;
        if (!loopback::ReadFileDownload(body, resumable, &down)) continue;
        Confined(down.name);
        if (down.have_digest.size() != (resumable ? loopback::kFileDigestChars : 0))
            __builtin_trap();
    }
    loopback::FileUploadHeadRequest head;
    if (loopback::ReadFileUploadHead(body, &head)) {
        Confined(head.name);
        if (head.digest.size() != loopback::kFileDigestChars) __builtin_trap();
    }
    loopback::FileUploadBlockRequest block;
    if (loopback::ReadFileUploadBlock(body, &block) &&
        (block.data != body.data() + 18 || block.data + block.data_size != body.data() + size))
        __builtin_trap();
    uint64_t handle = 0;
    loopback::ReadFileUploadOver(body, &handle);
    return 0;
}
