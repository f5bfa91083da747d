// The zip reader and the folder extraction on arbitrary bytes: the input is
// written to a temporary archive file and extracted into a temporary folder,
// which is emptied after every run.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "unzip.h"

namespace fs = std::filesystem;

namespace {

struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "zipfuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        root = pattern;
        archive = (root / "input.zip").string();
        dest = root / "out";
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    std::string archive;
    fs::path dest;
};

// Walks every entry with the reader API, reading each in small chunks.
void WalkEntries(const char* path) {
    CUnzipFile zip;
    if (!zip.OpenArchive(path)) return;
    for (int guard = 0; guard < 70000; ++guard) {
        UnzipEntryInfo info;
        char name[MAX_PATH], comment[64];
        BYTE extra[32];
        zip.GetEntryInfo(&info, name, sizeof(name), extra, sizeof(extra), comment, sizeof(comment));
        if (zip.OpenEntry()) {
            char chunk[777];
            while (zip.ReadEntry(chunk, sizeof(chunk)) > 0) {
            }
            zip.CloseEntry();
        }
        if (!zip.NextEntry()) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    FILE* f = fopen(scratch.archive.c_str(), "wb");
    if (f == nullptr) return 0;
    if (size > 0) fwrite(data, 1, size, f);
    fclose(f);

    WalkEntries(scratch.archive.c_str());

    std::error_code ec;
    fs::create_directory(scratch.dest, ec);
    UnzipToFolder(scratch.archive.c_str(), scratch.dest.c_str());
    // Nothing may appear beside the destination folder.
    for (const auto& entry : fs::directory_iterator(scratch.root)) {
        const fs::path p = entry.path();
        if (p != scratch.dest && p != fs::path(scratch.archive)) abort();
    }
    fs::remove_all(scratch.dest, ec);
    return 0;
}
