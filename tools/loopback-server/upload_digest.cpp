#include "upload_digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace loopback {

UploadDigest::UploadDigest(std::string path, uint32_t block, uint64_t size)
    : path_(std::move(path)), block_(block), size_(size) {
    md_ = EVP_MD_CTX_new();
    usable_ = md_ != nullptr && block_ != 0 && EVP_DigestInit_ex(md_, EVP_md5(), nullptr) == 1;
}

UploadDigest::~UploadDigest() {
    Stop(false);
    EVP_MD_CTX_free(md_);
}

void UploadDigest::Ready(uint32_t count) {
    if (!usable_) return;
    if (!thread_.joinable()) {
        ready_ = count;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            usable_ = false;
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        ready_ = count;
    }
    wake_.notify_one();
}

void UploadDigest::Stop(bool finish) {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
        finish_ = finish;
    }
    wake_.notify_one();
    thread_.join();
}

bool UploadDigest::Finish(uint32_t count, unsigned char digest[EVP_MAX_MD_SIZE], unsigned int* n) {
    Stop(true);
    return usable_ && !failed_ && digested_ == count && EVP_DigestFinal_ex(md_, digest, n) == 1;
}

void UploadDigest::Run() {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<unsigned char> bytes(block_);
    failed_ = fd < 0;
    while (!failed_) {
        uint32_t upto;
        {
            std::unique_lock<std::mutex> lock(mu_);
            wake_.wait(lock, [this] { return stop_ || ready_ > digested_; });
            if (stop_ && (!finish_ || ready_ == digested_)) break;
            upto = ready_;
        }
        for (; digested_ < upto && !failed_; ++digested_) {
            const uint64_t at = static_cast<uint64_t>(digested_) * block_;
            failed_ = at >= size_;
            if (failed_) break;
            const size_t n = static_cast<size_t>(std::min<uint64_t>(block_, size_ - at));
            failed_ =
                pread(fd, bytes.data(), n, static_cast<off_t>(at)) != static_cast<ssize_t>(n) ||
                EVP_DigestUpdate(md_, bytes.data(), n) != 1;
            if (failed_) break;
        }
    }
    if (fd >= 0) close(fd);
}

}  // namespace loopback
