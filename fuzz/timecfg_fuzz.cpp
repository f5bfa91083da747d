// The bundle's session table timecfg.ini on any bytes, against a market list
// that knows the short names of the pack: loading ends, every entry has its
// session bounds, and the look-ups and minute indexes stay in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pack_scratch.h"
#include "timecfg_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bReady = [] {
        packscratch::Write(
            packscratch::Home("config/bigMarket.xml"),
            "<bigmarket><a setcode='31' jc=\"'HK'\"/><a setcode='74' jc=\"'US'\"/>"
            "<a setcode='12' jc=\"'WI'\"/><a setcode='71' jc=\"'HKC'\"/></bigmarket>");
        return true;
    }();
    (void)bReady;
    packscratch::Write(packscratch::Bundle("timecfg.ini"),
                       std::string_view(reinterpret_cast<const char*>(data), size));
    core::timecfgInfo info;
    info.loadTimeCfgFromFile();
    for (const auto& entry : info.timecfgs) {
        if (entry->timeArray.size() < 4) abort();
        entry->GetSameIndex("A1100");
    }
    for (int setcode : {31, 71, 74, 12}) {
        core::TradingTimes times = info.Lookup(setcode, "A1100");
        for (int minute : {0, 570, 719, 720, 960, 1439}) core::TradingMinuteIndex(times, minute);
    }
    return 0;
}
