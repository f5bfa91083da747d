#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

std::atomic<void (*)()> g_pfnBeforeRename{nullptr};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

// The process's umask, read without changing it (umask() itself would
// change it for every thread for a moment).
mode_t CurrentUmask() {
    const std::optional<std::string> status = ReadWholeFile("/proc/self/status");
    const size_t at = status ? status->find("Umask:") : std::string::npos;
    if (at == std::string::npos) return 022;
    return mode_t(strtoul(status->c_str() + at + 6, nullptr, 8));
}

// Flushes a folder's entry list, so a rename in it survives a crash.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

void SetAtomicWriteBeforeRenameHook(void (*pfnHook)()) { g_pfnBeforeRename = pfnHook; }

namespace {

// The atomic write; `bits` gives the file's permission bits, or nothing to
// keep an existing file's and give a new one `mode` less the umask.
bool WriteAtomically(const std::string& path, std::string_view data, mode_t mode,
                     std::optional<mode_t> bits) {
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return false;
    }
    const std::string folder = FolderOf(path);
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A hidden temporary name in the same folder: rename needs one file system.
    std::string temporary = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;

    struct stat existing;
    if (!bits)
        bits = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777)
                                                  : (mode & ~CurrentUmask());
    bool ok = fchmod(fd, *bits) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        if (auto pfnHook = g_pfnBeforeRename.load()) pfnHook();
        ok = rename(temporary.c_str(), path.c_str()) == 0;
        error = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        errno = error;
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, mode_t mode) {
    return WriteAtomically(path, data, mode, std::nullopt);
}

bool MakePrivateFolder(const std::string& path) {
    return MakeFolders(path, 0700) && chmod(path.c_str(), 0700) == 0;
}

bool WritePrivateFile(const std::string& path, std::string_view data) {
    return MakePrivateFolder(FolderOf(path)) && WriteAtomically(path, data, 0600, 0600);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, size_t(n));
    }
    close(fd);
    return content;
}

bool MakeFolders(const std::string& path, mode_t mode) {
    if (path.empty()) return false;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
