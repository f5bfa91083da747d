// The INI reader over any file content: listing and reading must stay inside
// the caller's buffers, and a file rewritten from its parsed form must read
// back to the same parsed form (rewriting it again gives the same bytes).
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "profile.h"

namespace {

// A private scratch folder for the run, removed when the process ends.
char g_szFolder[] = "/tmp/ini-fuzz-XXXXXX";

void RemoveScratch() {
    unlink((std::string(g_szFolder) + "/fuzz.ini").c_str());
    rmdir(g_szFolder);
}

const std::string& FuzzFile() {
    static std::string strPath = [] {
        if (mkdtemp(g_szFolder) == nullptr) abort();
        atexit(RemoveScratch);
        return std::string(g_szFolder) + "/fuzz.ini";
    }();
    return strPath;
}

std::string ReadAll(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Calls the reader with a buffer of exactly nSize bytes, so any write past
// it is caught; the result must describe what fits.
DWORD ReadExact(LPCSTR lpszSection, LPCSTR lpszKey, DWORD nSize, std::vector<char>& buffer) {
    buffer.assign(nSize, '\x55');
    DWORD n = GetPrivateProfileString(lpszSection, lpszKey, "'dflt'",
                                      nSize ? buffer.data() : nullptr, nSize, FuzzFile().c_str());
    if (nSize > 0 && n >= nSize) abort();
    return n;
}

// The names of a list the reader returned in its first nLength characters
// (a default copied instead of a list gives one name).
std::vector<std::string> SplitList(const std::vector<char>& buffer, DWORD nLength) {
    std::vector<std::string> names;
    for (size_t i = 0; i < nLength && names.size() < 32;) {
        size_t n = strnlen(buffer.data() + i, nLength - i);
        names.emplace_back(buffer.data() + i, n);
        i += n + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const std::string& strFile = FuzzFile();
    LPCSTR lpszFile = strFile.c_str();
    WritePrivateProfileString(nullptr, nullptr, nullptr, lpszFile);
    {
        std::ofstream file(strFile, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    std::vector<char> names;
    std::vector<char> small;
    for (DWORD nSize : {0u, 1u, 2u, 3u, 7u}) ReadExact(nullptr, nullptr, nSize, small);
    std::vector<std::string> sections = SplitList(names, ReadExact(nullptr, nullptr, 8192, names));
    std::vector<char> keys;
    std::vector<char> value;
    for (const std::string& strSection : sections) {
        for (DWORD nSize : {1u, 2u, 3u, 5u}) ReadExact(strSection.c_str(), nullptr, nSize, small);
        DWORD nKeys = ReadExact(strSection.c_str(), nullptr, 4096, keys);
        for (const std::string& strKey : SplitList(keys, nKeys)) {
            ReadExact(strSection.c_str(), strKey.c_str(), 2, value);
            ReadExact(strSection.c_str(), strKey.c_str(), 300, value);
            GetPrivateProfileInt(strSection.c_str(), strKey.c_str(), 0, lpszFile);
        }
    }

    // Rewrite from the parsed form, read that back and rewrite it again.
    if (!WritePrivateProfileString("fuzz", "k", "v", lpszFile)) abort();
    std::string strFirst = ReadAll(strFile);
    WritePrivateProfileString(nullptr, nullptr, nullptr, lpszFile);
    if (!WritePrivateProfileString("fuzz", "k", "w", lpszFile)) abort();
    if (!WritePrivateProfileString("fuzz", "k", "v", lpszFile)) abort();
    if (ReadAll(strFile) != strFirst) abort();
    WritePrivateProfileString(nullptr, nullptr, nullptr, lpszFile);
    return 0;
}
