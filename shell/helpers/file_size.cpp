#include "file_size.h"

#include <filesystem>
#include <system_error>

namespace shell {

int64_t Filesize(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return 0;
    if (!fs::is_directory(status)) {
        uintmax_t size = fs::file_size(path, error);
        return error ? 0 : int64_t(size);
    }
    int64_t total = 0;
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code entryError;
        if (it->is_directory(entryError) || entryError) continue;
        uintmax_t size = it->file_size(entryError);
        if (!entryError) total += int64_t(size);
    }
    return total;
}

}  // namespace shell
