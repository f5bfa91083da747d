// Runs a fuzz target once over every input of its corpus, without libFuzzer:
// the tests' sanitizer build links each target with this main so that CI
// replays the seed corpora under AddressSanitizer and UndefinedBehaviorSanitizer
// beside the tests, with the libraries that build has compiled already.
//
//   fuzz_<name> PATH...   each PATH a file or a folder of input files
//
// Every input is handed over in a heap block of exactly its size, as
// libFuzzer does, so a read past its end is caught. Inputs run in name order.
// A target's scratch folder must be gone when the process ends: a folder
// left in /dev/shm by every run would fill the machine's memory.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool RunOne(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    // An empty input still gets a valid, distinct pointer.
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
    LLVMFuzzerTestOneInput(block.get(), bytes.size());
    return true;
}

// Runs after the scratch folder's own removal, which is registered later.
void CheckScratchRemoved() {
    const std::string& strFolder = fuzzscratch::FolderPath();
    std::error_code ec;
    if (strFolder.empty() || !std::filesystem::exists(strFolder, ec)) return;
    std::fprintf(stderr, "replay: the scratch folder %s was left behind\n", strFolder.c_str());
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    // Made before the check is registered, so that it is destroyed after it.
    (void)fuzzscratch::FolderPath();
    std::atexit(CheckScratchRemoved);
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH...\n", argv[0]);
        return 2;
    }
    size_t nRun = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path root(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(root, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(root, ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
            if (ec) {
                std::fprintf(stderr, "replay: cannot list %s: %s\n", root.c_str(),
                             ec.message().c_str());
                return 1;
            }
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                if (!RunOne(file)) return 1;
                ++nRun;
            }
        } else {
            if (!RunOne(root)) return 1;
            ++nRun;
        }
    }
    std::printf("replay: %zu inputs ran\n", nRun);
    return 0;
}
