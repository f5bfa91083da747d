// The language string table read from a resource file of any content. The
// fuzzer picks the module (section) name, the table's capacity and the
// string numbers asked for. A text handed out must stay valid and unchanged
// while the table lives, and asking again gives the same pointer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mlang.h"
#include "profile.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    static const std::string strFile = fuzzscratch::Folder() + "strings.res";
    FuzzedDataProvider input(data, size);
    const std::string strModule = input.ConsumeRandomLengthString(24);
    const UINT nCapacity = input.ConsumeIntegralInRange<UINT>(0, 4096);
    std::vector<int> ids;
    const int nAsks = input.ConsumeIntegralInRange<int>(1, 24);
    for (int i = 0; i < nAsks; ++i) {
        ids.push_back(input.ConsumeBool() ? input.ConsumeIntegral<int>()
                                          : input.ConsumeIntegralInRange<int>(0, 40));
    }
    const std::string strText = input.ConsumeRemainingBytesAsString();
    WritePrivateProfileString(nullptr, nullptr, nullptr, strFile.c_str());
    if (!fuzzscratch::WriteFile(strFile, strText.data(), strText.size())) abort();

    CMLangMngr mngr;
    mngr.Init(936, strModule.c_str(), nCapacity);
    mngr.SetResourceFile(strFile.c_str());
    std::vector<std::pair<LPCSTR, std::string>> seen;
    for (int nID : ids) {
        LPCSTR lpsz = mngr.GetString(nID);
        if (lpsz == nullptr) abort();
        seen.emplace_back(lpsz, std::string(lpsz));
        if (mngr.GetUsed() > mngr.GetCapacity()) abort();
    }
    for (const auto& entry : seen) {
        if (entry.second != entry.first) abort();
    }
    // Through the process-wide manager as the library's modules ask.
    CMLangMngr::SetModule(&mngr, 936, strModule.c_str(), nCapacity);
    mngr.SetResourceFile(strFile.c_str());
    for (int nID : ids) GetMLangString(nullptr, nID);
    CMLangMngr::SetModule(nullptr, 0, nullptr, 0);
    WritePrivateProfileString(nullptr, nullptr, nullptr, strFile.c_str());
    return 0;
}
