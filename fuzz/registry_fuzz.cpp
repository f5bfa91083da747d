// Registry values read from a registry file of any content. The fuzzer picks
// the section and value names looked up and the size a caller expects; every
// value the file holds is also read as binary. A value that reads must write
// back and read again to the same bytes, and a read of the wrong size must
// leave exactly the default in the caller's buffer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "profile.h"
#include "registry.h"
#include "safevcrt.h"
#include "scratch_folder.h"

namespace {

// Names of a list the profile reader returned: zero-separated, ending with
// an empty name.
std::vector<std::string> SplitList(const std::vector<char>& buffer, DWORD nLength) {
    std::vector<std::string> names;
    for (size_t i = 0; i < nLength && names.size() < 16;) {
        size_t n = strnlen(buffer.data() + i, nLength - i);
        if (n == 0) break;
        names.emplace_back(buffer.data() + i, n);
        i += n + 1;
    }
    return names;
}

void CheckValue(CRegistry& reg, const char* lpszSection, const char* lpszEntry, int nExpected) {
    CClibByteArray bytes;
    const BOOL bRaw = reg.ReadBinaryRaw(lpszSection, lpszEntry, bytes);
    if (bRaw && bytes.GetSize() < 1) abort();

    // The caller's size: the value's own or the fuzzer's.
    const int nCount = bRaw && nExpected < 0 ? bytes.GetSize() : (nExpected < 0 ? 4 : nExpected);
    std::vector<BYTE> dest(static_cast<size_t>(nCount) + 1, 0xEE);
    std::vector<BYTE> dflt(static_cast<size_t>(nCount) + 1, 0x5A);
    const BOOL bRead = reg.ReadBinary(lpszSection, lpszEntry, dest.data(), nCount, dflt.data());
    if (dest[static_cast<size_t>(nCount)] != 0xEE) abort();
    if (bRead) {
        if (!bRaw || bytes.GetSize() != nCount ||
            memcmp(dest.data(), bytes.GetData(), static_cast<size_t>(nCount)) != 0)
            abort();
    } else if (memcmp(dest.data(), dflt.data(), static_cast<size_t>(nCount)) != 0) {
        abort();
    }
    if (!bRaw) return;

    // What was read writes back and reads again unchanged.
    if (!reg.WriteBinary("fuzz-copy", "value", bytes.GetData(), bytes.GetSize())) abort();
    CClibByteArray again;
    if (!reg.ReadBinaryRaw("fuzz-copy", "value", again) || again.GetSize() != bytes.GetSize() ||
        memcmp(again.GetData(), bytes.GetData(), static_cast<size_t>(bytes.GetSize())) != 0)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    static const bool bFolder = [] {
        SetWorkFolder(fuzzscratch::Folder().c_str());
        return true;
    }();
    (void)bFolder;
    FuzzedDataProvider input(data, size);
    const BOOL bLocalMachine = input.ConsumeBool();
    const std::string strSection = input.ConsumeRandomLengthString(64);
    const std::string strEntry = input.ConsumeRandomLengthString(64);
    const int nExpected = input.ConsumeIntegralInRange<int>(-1, 300);
    const std::string strFile = input.ConsumeRemainingBytesAsString();

    CRegistry reg(bLocalMachine);
    reg.SetRegistryKey("Fuzzing Co/Registry");
    char szPath[MAX_PATH];
    reg.GetRegistryFile(szPath, sizeof(szPath));
    WritePrivateProfileString(nullptr, nullptr, nullptr, szPath);
    if (!fuzzscratch::WriteFile(szPath, strFile.data(), strFile.size())) abort();

    CheckValue(reg, strSection.c_str(), strEntry.c_str(), nExpected);

    std::vector<char> sections(4096), keys(4096);
    DWORD nSections = GetPrivateProfileString(nullptr, nullptr, "", sections.data(),
                                              static_cast<DWORD>(sections.size()), szPath);
    for (const std::string& strName : SplitList(sections, nSections)) {
        DWORD nKeys = GetPrivateProfileString(strName.c_str(), nullptr, "", keys.data(),
                                              static_cast<DWORD>(keys.size()), szPath);
        for (const std::string& strKey : SplitList(keys, nKeys))
            CheckValue(reg, strName.c_str(), strKey.c_str(), -1);
    }
    WritePrivateProfileString(nullptr, nullptr, nullptr, szPath);
    return 0;
}
