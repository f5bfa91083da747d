#include "loopback/capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace loopback {

void CaptureAnswer(const char* side, uint16_t function, const std::vector<uint8_t>& body) {
    static const char* folder = std::getenv("LOOPBACK_CAPTURE_DIR");
    if (folder == nullptr || folder[0] == 0) return;
    static std::atomic<unsigned> count{0};
    const std::string path = std::string(folder) + "/" + side + "-" + std::to_string(function) +
                             "-" + std::to_string(count.fetch_add(1));
    // The answers carry tokens and account data: the owner's alone, also
    // over a file of the name left from before.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    fchmod(fd, 0600);
    size_t at = 0;
    while (at < body.size()) {
        const ssize_t n = write(fd, body.data() + at, body.size() - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    close(fd);
}

}  // namespace loopback
