// The INET server's file service: named services "ZAVDFS.*" over a folder of
// its own.
//   "ZAVDFS.Delete"      u16 3505, name (256), only-cache byte: one byte back,
//                        0 deleted, 1 not
//   "ZAVDFS.DownLoad"    u16 3502, name (256), 32 zero bytes: a head
//                        (result, 32 hex digits of the MD5 digest, u64 size,
//                        u16 block count) and one fragment per block (u32
//                        block number, u32 size, the bytes)
//   "ZAVDFS.DownLoadEX"  u16 3506, name, the digest and u32 next block and
//                        u32 block count the client has: the head also
//                        carries the u16 block size; the blocks start at the
//                        next block when the digest and count are those of
//                        the file, else at block 0
//   "ZAVDFS.UpLoadHead"  u16 3503, overwrite byte, name, digest text (33),
//                        u64 size, u32 block count: result, u64 handle, u32
//                        largest block
//   "ZAVDFS.UpLoadBody"  u16 3504, u64 handle, u32 index, u32 size, bytes:
//                        one result byte
//   "ZAVDFS.UpLoadOver"  u64 handle: one result byte; the file is put in
//                        place only when its blocks make up the announced
//                        size and digest (the blocks are written to a
//                        temporary file beside it as they come)
// The service answers only connections that have opened their session
// (touch and key exchange); uploads and deletes only those that have also
// passed an account check ("checkacc" or a user's login). A file carries
// its owner, the account logged in on the connection that uploaded it
// (kept beside the folder as "<folder>.owners"): only that account deletes
// it or uploads over it, and only that account downloads it, with the chat
// partners its owner sent it to (Share); files no upload put there (the
// server's own) are anyone's to download and no client's to delete or
// replace. A download refused is answered as one of a missing file. Upload
// handles
// are random and belong to the connection that announced the upload:
// another connection cannot name it. A connection has at most kMaxUploads
// uploads under way; those it leaves unfinished are dropped, temporary file
// and all, when it closes (also by a time-out).
// Names are confined to the folder: "|" separates folders, and names that
// are absolute, empty, hold "." or ".." or any other separator, or pass
// through a symbolic link are refused. Blocks of an upload are checked
// against the announced size (none before the start or past the end).
// An upload may announce at most kUploadQuota bytes (256 MiB); a head
// claiming more is refused (result 1) with a log line naming the quota, so
// that no client makes the server hold or store more for one file.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <sys/stat.h>

#include "loopback/bytes.h"
#include "loopback/inet.h"
#include "loopback/server.h"

namespace loopback {

class FileOwners;

// Wrong answers the service gives on purpose, for the clients' checks.
enum class FileHostility {
    kNone,
    kSkipBlock,      // download: the second block sent is the one after it
    kBlockPastEnd,   // download: a block numbered past the last one
    kOversizeBlock,  // download: the first block carries more than a block
    kShortCover,     // resumable download: block count x size < file size
    kZeroLargest,    // upload: the head answer's largest block is 0
    kOverRefused,    // upload: the over request is refused
};

struct FileFaults {
    // Downloads: the connection ends once this many blocks have been sent
    // (0: never). cut says how: kNone after the last whole block, or
    // kStopMidHeader / kStopMidBody inside the next block's answer. Taken
    // by one download, then cleared.
    uint32_t drop_after_blocks = 0;
    Fault cut = Fault::kNone;
    // Downloads: after this many blocks the file changes on disk and the
    // rest is read from the new bytes (0: never). Taken once.
    uint32_t change_after_blocks = 0;
    // Downloads: the digest in lower-case hexadecimal digits.
    bool lowercase_digest = false;
    // Download block size (the service raises it when a file would need
    // more than 65535 blocks) and the largest upload block it takes.
    uint32_t block_size = 60000;
    uint32_t largest_upload_block = 60000;
    // Uploads: block index -> how many times it is lost (refused with
    // result 1) before it is taken.
    std::map<uint32_t, uint32_t> lose_block;
    // Uploads: every n-th block answer (0: none) goes out delay_ms later.
    uint32_t delay_every = 0;
    uint32_t delay_ms = 0;
    FileHostility hostility = FileHostility::kNone;
};

struct FileCounters {
    uint64_t downloads = 0;
    uint32_t last_start_block = 0;  // where the last download began
    uint64_t blocks_sent = 0;
    uint64_t blocks_lost = 0;
    uint64_t blocks_delayed = 0;
    // Delayed block answers not sent yet, and the most there were at once
    // (how many blocks the client had in flight).
    uint32_t delayed_waiting = 0;
    uint32_t max_delayed_waiting = 0;
    uint64_t blocks_taken = 0;    // upload blocks stored
    uint64_t blocks_refused = 0;  // upload blocks refused for their place
    uint64_t uploads_done = 0;
    uint64_t names_refused = 0;
};

class FileService {
public:
    static constexpr size_t kMaxUploads = 16;
    static constexpr uint64_t kUploadQuota = uint64_t(256) << 20;

    // The folder is made when missing.
    explicit FileService(std::string root);
    ~FileService();
    FileService(const FileService&) = delete;
    FileService& operator=(const FileService&) = delete;

    void Register(InetServer& server);
    const std::string& root() const { return root_; }
    // Any thread.
    void SetFaults(const FileFaults& faults);
    FileFaults faults() const;
    FileCounters counters() const;

    // The path of a remote name inside the folder; false when the name is
    // refused.
    static bool Resolve(const std::string& root, const std::string& name, std::string* path);
    // The owner of the file of the remote name sent it in a chat message to
    // the partner of that chat ID, who may download it from now on (loop
    // thread). False when the file is not the owner's upload.
    bool Share(const std::string& name, const std::string& owner, const std::string& partner);

    struct Upload;

private:
    void Delete(const ServiceCall& call, InetServer::Reply& reply);
    void Download(const ServiceCall& call, InetServer::Reply& reply, bool resumable);
    void UploadHead(const ServiceCall& call, InetServer::Reply& reply);
    void UploadBody(const ServiceCall& call, InetServer::Reply& reply);
    void UploadOver(const ServiceCall& call, InetServer::Reply& reply);
    // A request's name resolved inside the folder; counts a refusal.
    bool PathOf(const std::string& name, std::string* path);
    // The last file downloaded stays loaded with its digest until it
    // changes on disk (loop thread only).
    struct CachedFile {
        std::string path;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        timespec mtime{};
        std::shared_ptr<const Bytes> data;
        std::string digest;
    };
    // A download under way: blocks are made as the connection takes them.
    struct Transfer {
        std::shared_ptr<const Bytes> bytes;
        std::string path;
        FileFaults faults;
        uint32_t block = 0;
        uint32_t count = 0;
        uint32_t next = 0;
        uint32_t sent = 0;
    };
    void Pump(InetServer::Reply& reply, std::shared_ptr<Transfer> t);
    const CachedFile* Load(const std::string& path);
    std::unique_ptr<CachedFile> cache_;
    // Who uploaded each file (loop thread only).
    std::unique_ptr<FileOwners> owners_;
    // The chat IDs each uploaded file was sent to, by path (loop thread
    // only; a file's list goes when it is replaced or deleted).
    std::map<std::string, std::set<std::string>> readers_;
    // Whether the caller may download the file at the path.
    bool MayDownload(const std::string& path, const std::string& user);

    std::string root_;
    mutable std::mutex mu_;
    FileFaults faults_;
    FileCounters counters_;
    uint64_t block_answers_ = 0;
    // By connection and handle (loop thread only).
    std::map<std::pair<uint64_t, uint64_t>, std::unique_ptr<Upload>> uploads_;
    // Drops the uploads the connection left unfinished.
    void Closed(uint64_t connection);
    // Uploads under way of a connection.
    size_t UploadsOf(uint64_t connection) const;
};

}  // namespace loopback
