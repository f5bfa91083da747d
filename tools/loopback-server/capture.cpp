#include "loopback/capture.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace loopback {

void CaptureAnswer(const char* side, uint16_t function, const std::vector<uint8_t>& body) {
    static const char* folder = std::getenv("LOOPBACK_CAPTURE_DIR");
    if (folder == nullptr || folder[0] == 0) return;
    static std::atomic<unsigned> count{0};
    const std::string path = std::string(folder) + "/" + side + "-" + std::to_string(function) +
                             "-" + std::to_string(count.fetch_add(1));
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (!body.empty()) std::fwrite(body.data(), 1, body.size(), file);
        std::fclose(file);
    }
}

}  // namespace loopback
