// The file service of the INET server: delete, downloads (single pass and
// resumable) and uploads over a folder of its own, with the faults the
// clients' tests need.
#include "loopback/file_service.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "file_owners.h"
#include "file_requests.h"
#include "loopback/chat_services.h"
#include "loopback/hex_text.h"
#include "upload_digest.h"

namespace loopback {
namespace {

// Block numbers and sizes travel in 16 bits in the download head.
constexpr uint32_t kMaxBlocks = 0xFFFF;
constexpr uint32_t kMaxBlockSize = 0xFFFF - 8 - 64;
// A download makes more blocks only while fewer bytes than this wait to be
// written, and never so many that the server stops reading the connection.
constexpr size_t kQueueHighWater = 4u << 20;

size_t DownloadHighWater(Connection& conn) {
    const size_t pause = conn.server().limits().read_pause_bytes;
    return pause != 0 ? std::min(kQueueHighWater, pause / 2) : kQueueHighWater;
}

// The 32 hexadecimal digits of the MD5 digest of the bytes.
std::string Md5Hex(const Bytes& data, bool lower) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr);
    return HexText(digest, n, !lower);
}

bool SameDigest(const std::string& a, const std::string& b) {
    if (a.size() != kFileDigestChars || b.size() != kFileDigestChars) return false;
    for (size_t i = 0; i < kFileDigestChars; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool ServiceReadFile(const std::string& path, Bytes* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    struct stat st;
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out->resize(static_cast<size_t>(st.st_size));
        ok = std::fread(out->data(), 1, out->size(), f) == out->size();
    }
    std::fclose(f);
    return ok;
}

// Writes the bytes beside the path and renames them into place.
bool WriteFileAtomically(const std::string& path, const Bytes& data) {
    const std::string temp = path + ".upload";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
        if (!out) return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Digests the whole file afresh with the context (started again).
bool DigestFile(const std::string& path, EVP_MD_CTX* md) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr || EVP_DigestInit_ex(md, EVP_md5(), nullptr) != 1) {
        if (f != nullptr) std::fclose(f);
        return false;
    }
    Bytes chunk(1 << 20);
    bool ok = true;
    size_t n;
    while (ok && (n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0)
        ok = EVP_DigestUpdate(md, chunk.data(), n) == 1;
    ok = ok && std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

Bytes OneByte(uint8_t v) { return Bytes{v}; }

}  // namespace

// An upload under way. Its blocks go to a temporary file beside the target
// as they come, at their place (index x block size); the block size is the
// size of the first block that cannot be the short last one, and a block
// that might be it waits in memory until the size is known. The digest is
// taken of the blocks in order, read back from the file on a thread of its
// own as soon as they are there; a block sent again over one already
// counted makes the over request digest the file again.
struct FileService::Upload {
    std::string path;
    std::string temp;   // the temporary file, made at the head
    std::string owner;  // the account logged in on the uploading connection
    bool overwrite = false;
    std::string digest;
    uint64_t size = 0;
    uint32_t largest = 0;
    uint64_t stored = 0;
    uint32_t block = 0;                  // 0: not known yet
    std::map<uint32_t, uint32_t> sizes;  // every stored block's size
    std::map<uint32_t, Bytes> waiting;   // blocks before the size is known
    bool misplaced = false;              // a block that fits no layout: the over fails
    bool failed = false;                 // the temporary file could not be written
    EVP_MD_CTX* md = nullptr;            // for digesting the file again
    std::unique_ptr<UploadDigest> digester;
    uint32_t ready = 0;  // blocks 0..ready-1 are in the file
    bool redigest = false;

    ~Upload() {
        digester.reset();
        EVP_MD_CTX_free(md);
        if (!temp.empty()) unlink(temp.c_str());
    }
    // The size block index must have once the block size is known.
    uint64_t Want(uint32_t index) const {
        const uint64_t count = (size + block - 1) / block;
        return index + 1 == count ? size - static_cast<uint64_t>(index) * block : block;
    }
    bool WriteAt(uint32_t index, const uint8_t* data, size_t n);
    void Place(uint32_t index, const uint8_t* data, size_t n);
    void Digest(uint32_t index);
};

bool FileService::Upload::WriteAt(uint32_t index, const uint8_t* data, size_t n) {
    // The file is opened for each block, so that uploads left unfinished
    // hold no descriptor.
    const int fd = open(temp.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    off_t at = static_cast<off_t>(static_cast<uint64_t>(index) * block);
    size_t done = 0;
    while (done < n) {
        const ssize_t w = pwrite(fd, data + done, n - done, at + static_cast<off_t>(done));
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    return close(fd) == 0 && done == n;
}

void FileService::Upload::Digest(uint32_t index) {
    if (index < ready) {
        redigest = true;
        return;
    }
    if (index != ready || redigest) return;
    // Blocks that came early are on disk already: the digest goes on
    // through them.
    do {
        ++ready;
    } while (sizes.count(ready) != 0 && waiting.count(ready) == 0);
    if (!digester) digester = std::make_unique<UploadDigest>(temp, block, size);
    digester->Ready(ready);
}

void FileService::Upload::Place(uint32_t index, const uint8_t* data, size_t n) {
    if (block == 0) {
        // Block index i of n bytes may be the short last one when some
        // larger block size b puts it at the end (i x b + n = size); then
        // it waits. Any other block is a whole block and sets the size.
        const uint64_t before = size - n;
        if (index != 0 && before % index == 0 && before / index > n) {
            waiting[index] = Bytes(data, data + n);
            return;
        }
        // The waiting blocks go to the file first, so that digesting on
        // from this block finds them there.
        block = static_cast<uint32_t>(n);
        std::map<uint32_t, Bytes> early;
        early.swap(waiting);
        for (const auto& [i, bytes] : early) Place(i, bytes.data(), bytes.size());
        Place(index, data, n);
        return;
    }
    const uint64_t count = (size + block - 1) / block;
    if (index >= count || Want(index) != n) {
        misplaced = true;
        return;
    }
    if (!WriteAt(index, data, n)) {
        failed = true;
        return;
    }
    Digest(index);
}

FileService::FileService(std::string root)
    : owners_(std::make_unique<FileOwners>(root)), root_(std::move(root)) {}

FileService::~FileService() = default;

void FileService::Closed(uint64_t connection) {
    // Dropping an upload removes its temporary file.
    auto it = uploads_.lower_bound({connection, 0});
    while (it != uploads_.end() && it->first.first == connection) it = uploads_.erase(it);
}

size_t FileService::UploadsOf(uint64_t connection) const {
    size_t n = 0;
    for (auto it = uploads_.lower_bound({connection, 0});
         it != uploads_.end() && it->first.first == connection; ++it)
        ++n;
    return n;
}

void FileService::SetFaults(const FileFaults& faults) {
    std::lock_guard<std::mutex> lock(mu_);
    faults_ = faults;
}

FileFaults FileService::faults() const {
    std::lock_guard<std::mutex> lock(mu_);
    return faults_;
}

FileCounters FileService::counters() const {
    std::lock_guard<std::mutex> lock(mu_);
    return counters_;
}

void FileService::Register(InetServer& server) {
    using R = InetServer::Reply;
    // The client's own flows download on an opened session (the quote
    // session has no login of its own) and upload only once its user has
    // logged in; a delete changes files as an upload does.
    constexpr InetServer::Gate kOpened = InetServer::Gate::kOpenedSession;
    constexpr InetServer::Gate kChecked = InetServer::Gate::kCheckedAccount;
    server.AddStreamService(
        "ZAVDFS.Delete",
        OwnerAccess("the dispatcher: an opened session and an account check; the handler: the "
                    "file's uploader"),
        [this](const ServiceCall& c, R& r) { Delete(c, r); }, kChecked);
    const AccessRule download = OwnerAccess(
        "the dispatcher: an opened session; the handler: an uploaded file's uploader and the chat "
        "partners it was sent to (the server's own files: anyone)");
    server.AddStreamService(
        "ZAVDFS.DownLoad", download, [this](const ServiceCall& c, R& r) { Download(c, r, false); },
        kOpened);
    server.AddStreamService(
        "ZAVDFS.DownLoadEX", download, [this](const ServiceCall& c, R& r) { Download(c, r, true); },
        kOpened);
    server.AddStreamService(
        "ZAVDFS.UpLoadHead",
        UserAccess("the dispatcher: an opened session and an account check; the handler: "
                   "replaces the login's own files only"),
        [this](const ServiceCall& c, R& r) { UploadHead(c, r); }, kChecked);
    const AccessRule handle = OwnerAccess(
        "the dispatcher: an opened session and an account check; the handler: the connection "
        "that announced the upload");
    server.AddStreamService(
        "ZAVDFS.UpLoadBody", handle, [this](const ServiceCall& c, R& r) { UploadBody(c, r); },
        kChecked);
    server.AddStreamService(
        "ZAVDFS.UpLoadOver", handle, [this](const ServiceCall& c, R& r) { UploadOver(c, r); },
        kChecked);
    // The uploads a connection leaves unfinished go with it.
    server.server().OnClose([this](Connection& conn) { Closed(conn.id()); });
}

bool FileService::Resolve(const std::string& root, const std::string& name, std::string* path) {
    if (name.empty() || name.front() == '|') return false;
    std::string out = root;
    size_t start = 0;
    for (;;) {
        const size_t bar = name.find('|', start);
        const std::string part =
            name.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (part.empty() || part == "." || part == ".." ||
            part.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
            return false;
        out += "/" + part;
        // Nothing on the way may lead out of the folder through a link.
        struct stat st;
        if (lstat(out.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    *path = out;
    return true;
}

bool FileService::PathOf(const std::string& name, std::string* path) {
    // The folder is made on first use, inside a data folder that may itself
    // be made only when the server starts.
    const size_t slash = root_.rfind('/');
    if (slash != std::string::npos && slash > 0) mkdir(root_.substr(0, slash).c_str(), 0700);
    mkdir(root_.c_str(), 0700);
    if (Resolve(root_, name, path)) return true;
    std::lock_guard<std::mutex> lock(mu_);
    ++counters_.names_refused;
    return false;
}

void FileService::Delete(const ServiceCall& call, InetServer::Reply& reply) {
    FileDeleteRequest request;
    std::string path;
    // Only the account that put a file in place deletes it.
    if (!ReadFileDelete(call.body, &request) || !PathOf(request.name, &path) || call.user.empty() ||
        owners_->Of(path) != call.user || unlink(path.c_str()) != 0) {
        reply.Send(OneByte(1), 100);
        return;
    }
    owners_->Forget(path);
    readers_.erase(path);
    reply.Send(OneByte(0), 100);
}

bool FileService::MayDownload(const std::string& path, const std::string& user) {
    const std::string owner = owners_->Of(path);
    if (owner.empty() || owner == user) return true;
    auto it = readers_.find(path);
    if (it == readers_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const std::string& chat_id) { return ChatIdOfUser(chat_id, user); });
}

bool FileService::Share(const std::string& name, const std::string& owner,
                        const std::string& partner) {
    std::string path;
    struct stat st;
    if (owner.empty() || partner.empty() || !Resolve(root_, name, &path) ||
        stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || owners_->Of(path) != owner)
        return false;
    readers_[path].insert(partner);
    return true;
}

void FileService::Download(const ServiceCall& call, InetServer::Reply& reply, bool resumable) {
    const size_t head_size = resumable ? 47 : 43;
    Bytes head(head_size, 0);
    FileDownloadRequest request;
    std::string path;
    const CachedFile* file = nullptr;
    if (!ReadFileDownload(call.body, resumable, &request) || !PathOf(request.name, &path) ||
        !MayDownload(path, call.user) || (file = Load(path)) == nullptr) {
        head[0] = 1;
        reply.Send(head, 100);
        return;
    }
    FileFaults f;
    {
        std::lock_guard<std::mutex> lock(mu_);
        f = faults_;
        faults_.drop_after_blocks = 0;
        faults_.change_after_blocks = 0;
    }
    const uint64_t size = file->data->size();
    uint32_t block = std::max<uint32_t>(1, std::min(f.block_size, kMaxBlockSize));
    if ((size + block - 1) / block > kMaxBlocks)
        block = static_cast<uint32_t>((size + kMaxBlocks - 1) / kMaxBlocks);
    if (block > kMaxBlockSize) {
        head[0] = 2;  // too large for the head's 16-bit fields
        reply.Send(head, 100);
        return;
    }
    const uint32_t count = static_cast<uint32_t>((size + block - 1) / block);
    std::string digest = file->digest;
    if (f.lowercase_digest)
        for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::memcpy(head.data() + 1, digest.data(), kFileDigestChars);
    std::memcpy(head.data() + 33, &size, 8);
    const uint16_t count16 = static_cast<uint16_t>(
        f.hostility == FileHostility::kShortCover && count > 1 ? count - 1 : count);
    std::memcpy(head.data() + 41, &count16, 2);
    if (resumable) {
        const uint16_t block16 = static_cast<uint16_t>(block);
        std::memcpy(head.data() + 43, &block16, 2);
    }
    uint32_t start = 0;
    if (resumable && SameDigest(digest, request.have_digest) && request.have_count == count &&
        request.have_next < count)
        start = request.have_next;
    {
        std::lock_guard<std::mutex> lock(mu_);
        ++counters_.downloads;
        counters_.last_start_block = start;
    }
    if (count == 0) {
        reply.Send(head, 100);
        return;
    }
    reply.Send(head, 0);
    auto t = std::make_shared<Transfer>();
    t->bytes = file->data;
    t->path = path;
    t->faults = f;
    t->block = block;
    t->count = count;
    t->next = start;
    Pump(reply, t);
}

void FileService::Pump(InetServer::Reply& reply, std::shared_ptr<Transfer> t) {
    const FileFaults& f = t->faults;
    const uint64_t size = t->bytes->size();
    bool cut = false;
    while (t->next < t->count && !cut) {
        // Blocks are made only as the socket takes them, so that a large
        // file is not held in the write queue whole.
        if (reply.connection().QueuedBytes() > DownloadHighWater(reply.connection())) {
            reply.After(1, [this, t](InetServer::Reply& later) { Pump(later, t); });
            return;
        }
        if (f.change_after_blocks != 0 && t->sent == f.change_after_blocks) {
            // Another writer changes the file in the middle of the transfer.
            auto changed = std::make_shared<Bytes>(*t->bytes);
            for (uint8_t& byte : *changed) byte = static_cast<uint8_t>(byte ^ 0x5A);
            WriteFileAtomically(t->path, *changed);
            t->bytes = changed;
        }
        if (f.drop_after_blocks != 0 && t->sent == f.drop_after_blocks) {
            if (f.cut == Fault::kNone) {
                reply.connection().End();
                return;
            }
            // This block's answer is cut and the connection ends with it.
            reply.connection().SetFault(f.cut);
            cut = true;
        }
        uint32_t b = t->next;
        uint32_t number = b;
        if (f.hostility == FileHostility::kSkipBlock && t->sent == 1 && b + 1 < t->count)
            number = ++b;
        if (f.hostility == FileHostility::kBlockPastEnd && t->sent == 0) number = t->count;
        const uint64_t at = static_cast<uint64_t>(b) * t->block;
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(t->block, size - at));
        Bytes fragment;
        fragment.reserve(8 + n);
        ByteWriter w(fragment);
        w.U32(number);
        if (f.hostility == FileHostility::kOversizeBlock && t->sent == 0) {
            // More than a block: bytes past it ride along.
            const uint32_t extra = 64;
            w.U32(n + extra);
            w.Raw(t->bytes->data() + at, n);
            fragment.resize(fragment.size() + extra, 0xEE);
        } else {
            w.U32(n);
            w.Raw(t->bytes->data() + at, n);
        }
        const bool last = b + 1 == t->count;
        reply.Send(fragment,
                   last ? 100 : static_cast<uint8_t>(std::min<uint32_t>(t->sent + 1, 99)));
        t->next = b + 1;
        ++t->sent;
        std::lock_guard<std::mutex> lock(mu_);
        ++counters_.blocks_sent;
    }
}

const FileService::CachedFile* FileService::Load(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    CachedFile* c = cache_.get();
    if (c != nullptr && c->path == path && c->dev == st.st_dev && c->ino == st.st_ino &&
        c->size == st.st_size && c->mtime.tv_sec == st.st_mtim.tv_sec &&
        c->mtime.tv_nsec == st.st_mtim.tv_nsec)
        return c;
    cache_.reset();
    auto fresh = std::make_unique<CachedFile>();
    auto data = std::make_shared<Bytes>();
    if (!ServiceReadFile(path, data.get())) return nullptr;
    fresh->data = data;
    fresh->path = path;
    fresh->dev = st.st_dev;
    fresh->ino = st.st_ino;
    fresh->size = st.st_size;
    fresh->mtime = st.st_mtim;
    fresh->digest = Md5Hex(*data, false);
    cache_ = std::move(fresh);
    return cache_.get();
}

void FileService::UploadHead(const ServiceCall& call, InetServer::Reply& reply) {
    Bytes answer(13, 0);
    FileUploadHeadRequest request;
    std::string path;
    if (!ReadFileUploadHead(call.body, &request) || !PathOf(request.name, &path)) {
        answer[0] = 1;
        reply.Send(answer, 100);
        return;
    }
    if (request.size > kUploadQuota) {
        std::fprintf(stderr,
                     "loopback-server: file service: upload of %llu bytes refused: the quota is "
                     "%llu bytes a file\n",
                     static_cast<unsigned long long>(request.size),
                     static_cast<unsigned long long>(kUploadQuota));
        answer[0] = 1;
        reply.Send(answer, 100);
        return;
    }
    auto up = std::make_unique<Upload>();
    up->path = path;
    up->owner = call.user;
    up->overwrite = request.overwrite;
    up->digest = request.digest;
    up->size = request.size;
    struct stat st;
    const bool there = stat(path.c_str(), &st) == 0;
    if (!up->overwrite && there) {
        answer[0] = 3;  // there is a file of the name
        reply.Send(answer, 100);
        return;
    }
    // Only the account that put a file in place replaces it.
    if (there && (up->owner.empty() || owners_->Of(path) != up->owner)) {
        answer[0] = 1;
        reply.Send(answer, 100);
        return;
    }
    // A client uploads one file at a time; a connection that announces
    // upload after upload without finishing them is held to a few.
    // The handle is random, so that no one guesses another's.
    uint64_t handle = 0;
    while (handle == 0 || uploads_.count({call.connection, handle}) != 0)
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&handle), sizeof(handle)) != 1) break;
    if (UploadsOf(call.connection) >= kMaxUploads || handle == 0 ||
        uploads_.count({call.connection, handle}) != 0) {
        answer[0] = 1;
        reply.Send(answer, 100);
        return;
    }
    // The temporary file lies beside the target (the rename stays in one
    // file system), a name of its own for each upload.
    std::string temp = path + ".upload-XXXXXX";
    const int fd = mkstemp(temp.data());
    up->md = EVP_MD_CTX_new();
    if (fd < 0 || up->md == nullptr || EVP_DigestInit_ex(up->md, EVP_md5(), nullptr) != 1) {
        if (fd >= 0) {
            close(fd);
            unlink(temp.c_str());
        }
        answer[0] = 1;
        reply.Send(answer, 100);
        return;
    }
    fchmod(fd, 0644);  // as a file written in place would be
    close(fd);
    up->temp = temp;
    const FileFaults f = faults();
    up->largest = f.hostility == FileHostility::kZeroLargest ? 0 : f.largest_upload_block;
    std::memcpy(answer.data() + 1, &handle, 8);
    std::memcpy(answer.data() + 9, &up->largest, 4);
    uploads_[{call.connection, handle}] = std::move(up);
    reply.Send(answer, 100);
}

void FileService::UploadBody(const ServiceCall& call, InetServer::Reply& reply) {
    FileUploadBlockRequest request;
    if (!ReadFileUploadBlock(call.body, &request)) {
        reply.Send(OneByte(1), 100);
        return;
    }
    auto it = uploads_.find({call.connection, request.handle});
    const uint32_t index = request.index;
    const uint32_t n = request.size;
    Upload* up = it != uploads_.end() ? it->second.get() : nullptr;
    // A block must carry what it says, no more than the largest block, and
    // lie inside the announced size; the stored blocks never exceed it.
    uint64_t old = 0;
    if (up != nullptr) {
        auto found = up->sizes.find(index);
        if (found != up->sizes.end()) old = found->second;
    }
    const uint64_t stored_without = up != nullptr ? up->stored - old : 0;
    if (up == nullptr || request.data_size != n || n == 0 || n > up->largest ||
        static_cast<uint64_t>(index) * n >= up->size || stored_without + n > up->size) {
        std::lock_guard<std::mutex> lock(mu_);
        ++counters_.blocks_refused;
        reply.Send(OneByte(2), 100);
        return;
    }
    bool lose = false;
    bool delay = false;
    uint32_t delay_ms = 0;
    {
        std::lock_guard<std::mutex> lock(mu_);
        auto l = faults_.lose_block.find(index);
        if (l != faults_.lose_block.end() && l->second > 0) {
            --l->second;
            lose = true;
            ++counters_.blocks_lost;
        } else if (faults_.delay_every != 0 && ++block_answers_ % faults_.delay_every == 0) {
            delay = true;
            delay_ms = faults_.delay_ms;
            ++counters_.blocks_delayed;
            counters_.max_delayed_waiting =
                std::max(counters_.max_delayed_waiting, ++counters_.delayed_waiting);
        }
    }
    if (lose) {
        reply.Send(OneByte(1), 100);
        return;
    }
    up->stored = stored_without + n;
    {
        std::lock_guard<std::mutex> lock(mu_);
        ++counters_.blocks_taken;
    }
    up->sizes[index] = n;
    up->Place(index, request.data, n);
    if (delay) {
        reply.After(static_cast<int>(delay_ms), [this](InetServer::Reply& later) {
            {
                std::lock_guard<std::mutex> lock(mu_);
                --counters_.delayed_waiting;
            }
            later.Send(OneByte(0), 100);
        });
        return;
    }
    reply.Send(OneByte(0), 100);
}

void FileService::UploadOver(const ServiceCall& call, InetServer::Reply& reply) {
    uint64_t handle = 0;
    if (!ReadFileUploadOver(call.body, &handle)) {
        reply.Send(OneByte(1), 100);
        return;
    }
    auto it = uploads_.find({call.connection, handle});
    if (it == uploads_.end()) {
        reply.Send(OneByte(1), 100);
        return;
    }
    std::unique_ptr<Upload> up = std::move(it->second);
    uploads_.erase(it);
    if (faults().hostility == FileHostility::kOverRefused) {
        up.reset();
        reply.Send(OneByte(1), 100);
        return;
    }
    // The blocks must be 0..n-1 of one size, the last one the rest, all
    // written to the temporary file, which is renamed into place only when
    // the digest is the one announced.
    bool ok = up->stored == up->size && !up->misplaced && !up->failed && up->waiting.empty();
    const uint64_t count = up->block == 0 ? 0 : (up->size + up->block - 1) / up->block;
    if (up->size == 0)
        ok = ok && up->sizes.empty();
    else
        ok = ok && up->block != 0 && up->sizes.size() == count &&
             up->sizes.rbegin()->first + 1 == count;
    for (const auto& [index, n] : up->sizes) {
        if (!ok) break;
        ok = n == up->Want(index);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (ok && (up->redigest || up->ready != count || !up->digester ||
               !up->digester->Finish(count, digest, &n)))
        ok = DigestFile(up->temp, up->md) && EVP_DigestFinal_ex(up->md, digest, &n) == 1;
    // A file another account put there meanwhile stays.
    struct stat st;
    if (ok && stat(up->path.c_str(), &st) == 0) ok = owners_->Of(up->path) == up->owner;
    if (ok) {
        ok = SameDigest(HexText(digest, n, true), up->digest) &&
             std::rename(up->temp.c_str(), up->path.c_str()) == 0;
        if (ok) up->temp.clear();  // in place: not removed with the upload
    }
    if (ok) {
        owners_->Set(up->path, up->owner);
        readers_.erase(up->path);  // new bytes: sent to nobody yet
    }
    if (ok) {
        std::lock_guard<std::mutex> lock(mu_);
        ++counters_.uploads_done;
    }
    // The temporary file of a failed upload goes before the answer, so a
    // client that looks at the folder after the answer never sees it.
    up.reset();
    reply.Send(OneByte(ok ? 0 : 1), 100);
}

}  // namespace loopback
