// The session layer's own files of any content, as the application core
// reads them when it starts. The first byte picks what the rest is:
//   0  syscfg.json, the system configuration: the log level, the folders,
//      the answer cache's switches and its list of freshness times
//      ("NeedCache"), and the quote maintenance switch, which has the
//      trading-session table read;
//   1  tmp/datacache.json, where the host chosen for each cluster is kept
//      ("RovedSet"/"HostSet"); the system configuration is the pack's;
//   2  the cache options a page hands over with a cached request (page,
//      view, batch and point), read as the answer cache reads them;
//   3  syscfg/qscfg.ini, the system configuration in the INI form the pack
//      ships, read when there is no syscfg.json.
// The core starts over a fake engine (the engine's own reader of its
// configuration has a target of its own) and stops again; whatever it kept
// must go with it (the leak check), and nothing may be read outside a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "appcore.h"
#include "datacache.h"
#include "home_app_info.h"
#include "litejson/json.h"
#include "scratch_folder.h"
#include "session_fixture.h"

namespace {

// The pack's system configuration in short: the answer cache on, with
// freshness times for two requests.
constexpr char kSysCfg[] =
    "{\"Public\":{\"LogLevel\":\"0\",\"UserCache\":\"1\",\"UserNewCache\":\"1\","
    "\"NeedCache\":\"2939,60000;CTAJob_Redirect.*,0\"}}";
// The engine configuration the core hands to its (fake) engine.
constexpr char kRoved[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<TAEngine><ClusterGroup>"
    "<Cluster ID=\"1\" Name=\"quotes\" DefHost=\"1\"><Host ID=\"1\" Name=\"h1\" "
    "Addr=\"127.0.0.1\" Port=\"9\"/></Cluster></ClusterGroup></TAEngine>\n";

class Core final : public CAppCore {
public:
    explicit Core(fake::Engine* pEngine) : m_pEngine(pEngine) {}

protected:
    CZAVSSManager* CreateSessionManager() override {
        return new (std::nothrow) fake::Manager(this, m_pEngine);
    }

private:
    fake::Engine* m_pEngine;
};

// The system configuration is syscfg.json, or with bIni the INI file.
void StartCore(const std::string& strSysCfg, bool bIni, const std::string& strDataCache) {
    namespace fs = std::filesystem;
    const std::string strHome = fuzzscratch::Folder() + "home/";
    std::error_code ec;
    fs::remove_all(strHome, ec);
    fs::create_directories(strHome + "log", ec);
    fs::create_directories(strHome + "tmp", ec);
    fs::create_directories(strHome + "syscfg", ec);
    fuzzscratch::WriteFile(strHome + (bIni ? "syscfg/qscfg.ini" : "syscfg.json"), strSysCfg.data(),
                           strSysCfg.size());
    fuzzscratch::WriteFile(strHome + "tmp/datacache.json", strDataCache.data(),
                           strDataCache.size());
    fuzzscratch::WriteFile(strHome + "syscfg/roved.xml", kRoved, sizeof(kRoved) - 1);
    coretest::AppInfo info(fuzzscratch::Folder() + "home");
    fake::Engine engine;
    Core core(&engine);
    if (core.Init(&info) != 0) return;
    // No freshness time read from the list is negative.
    if (auto* pCache =
            dynamic_cast<zav::mobile::CDataCache*>(core.GetDataService(nullptr, "DataCache")))
        for (const char* lpszKey : {"2939", "CTAJob_Redirect.*", "", "a"})
            if (pCache->FreshnessRow(lpszKey) < -1) abort();
    core.Uninit();
}

void CacheOptions(const std::string& strText) {
    HJSONVARIANT hOptions = JsonVariantParse(strText.c_str(), 936, 936);
    if (hOptions == nullptr) return;
    const zav::mobile::CacheOption option = zav::mobile::ReadCacheOption(hOptions);
    JsonVariantRelease(hOptions);
    if (memchr(option.PageID, 0, sizeof(option.PageID)) == nullptr ||
        memchr(option.ViewID, 0, sizeof(option.ViewID)) == nullptr ||
        memchr(option.PagePoint, 0, sizeof(option.PagePoint)) == nullptr)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    const std::string strContent(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            StartCore(strContent, false, "{}");
            break;
        case 1:
            StartCore(kSysCfg, false, strContent);
            break;
        case 2:
            CacheOptions(strContent);
            break;
        default:
            StartCore(strContent, true, "{}");
            break;
    }
    return 0;
}
