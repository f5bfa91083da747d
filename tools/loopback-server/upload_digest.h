// The MD5 digest of an upload's blocks in order, taken on a thread of its
// own: the loop thread writes each block to the upload's temporary file and
// says how many blocks from the start are there; this thread reads them back
// and digests them meanwhile, so that the loop only writes and the over
// request finds the digest (nearly) done.
#pragma once

#include <openssl/evp.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace loopback {

class UploadDigest {
public:
    // Blocks of block bytes in the file at path, the last one the rest of
    // size.
    UploadDigest(std::string path, uint32_t block, uint64_t size);
    // Stops at once, unfinished.
    ~UploadDigest();
    UploadDigest(const UploadDigest&) = delete;
    UploadDigest& operator=(const UploadDigest&) = delete;

    // Blocks 0..count-1 are written (count only grows); the thread starts
    // with the first call.
    void Ready(uint32_t count);
    // Waits until the ready blocks are digested and stops; true with the
    // digest's bytes when all count blocks were read and digested.
    bool Finish(uint32_t count, unsigned char digest[EVP_MAX_MD_SIZE], unsigned int* n);

private:
    void Run();
    void Stop(bool finish);

    const std::string path_;
    const uint32_t block_;
    const uint64_t size_;
    EVP_MD_CTX* md_ = nullptr;
    std::thread thread_;
    std::mutex mu_;
    std::condition_variable wake_;
    uint32_t ready_ = 0;     // under mu_
    bool stop_ = false;      // under mu_: no more blocks will come
    bool finish_ = false;    // under mu_: digest the ready ones first
    bool usable_ = false;    // the loop thread's: the context and the thread started
    uint32_t digested_ = 0;  // the thread's; read once it has ended
    bool failed_ = false;    // likewise: a block could not be read or digested
};

}  // namespace loopback
