#include "account_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "hextext.h"
#include "randpool.h"

namespace shell {

namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kKeyText = 2 * kKeyBytes;

bool IsKeyText(const std::string& text) {
    if (text.size() != kKeyText) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Writes the whole text to a descriptor and flushes it to disk.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return ::fsync(fd) == 0;
}

// Flushes the folder so that a new name in it survives a crash.
void SyncFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const int fd = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string AccountKeyPath(const std::string& accountPath) {
    const size_t slash = accountPath.rfind('/');
    if (slash == std::string::npos) return "account.key";
    return accountPath.substr(0, slash) + "/account.key";
}

std::optional<std::string> ReadAccountKey(const std::string& keyPath) {
    // A link in the key's place is not followed: the key is a plain file of
    // this installation's own.
    const int fd = ::open(keyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == off_t(kKeyText)) {
        text.resize(kKeyText);
        size_t done = 0;
        while (done < kKeyText) {
            const ssize_t n = ::read(fd, text.data() + done, kKeyText - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        text.resize(done);
        // A key file others may read is narrowed to its owner.
        if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    }
    ::close(fd);
    if (!IsKeyText(text)) return std::nullopt;
    return text;
}

std::optional<std::string> MakeAccountKey(const std::string& keyPath) {
    if (std::optional<std::string> key = ReadAccountKey(keyPath)) return key;
    uint8_t bytes[kKeyBytes];
    if (!RandKernelBytes(bytes, sizeof(bytes))) return std::nullopt;
    const std::string key = HexString(bytes, sizeof(bytes), false);
    std::string temp = keyPath + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return std::nullopt;
    const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, key);
    ::close(fd);
    // link() refuses an existing name: the first key made stays the key.
    bool placed = written && ::link(temp.c_str(), keyPath.c_str()) == 0;
    if (!placed && written && errno == EEXIST) {
        if (std::optional<std::string> made = ReadAccountKey(keyPath)) {
            ::unlink(temp.c_str());
            return made;
        }
        // A plain file that holds no key (damaged, cut short) can open no
        // token: the new key takes its place. Anything else in the key's
        // place (a link, a folder) is left alone and no key is made.
        struct stat st {};
        placed = ::lstat(keyPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                 ::rename(temp.c_str(), keyPath.c_str()) == 0;
    }
    ::unlink(temp.c_str());
    if (!placed) return ReadAccountKey(keyPath);
    SyncFolder(keyPath);
    return key;
}

}  // namespace shell
