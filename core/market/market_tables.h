// The small market tables of the configuration pack that the stock page and
// the quote screens read: fixed blocks (fixblock.xml), stock-page quote
// fields by breed (breedhq.xml), the industry dictionary (breedconst.xml) and
// the stock-page tab menus (breedlable_<breed>.xml), with the classification
// of markets and securities by which they are looked up.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session_mgr_protocol.h"
#include "value.h"

namespace core {

// One quote field of the stock page header.
struct EZavGgPzxx {
    std::string name;
    int32_t index = 0;
    int32_t width = 5;
    int32_t pos = 0;
};

// One finance entry of the stock page (no loader creates it).
struct EZavGgCwxx {
    std::string name;
    std::string blockid;
    std::string html;
};

// One tab of the stock page.
struct EZavSegDict {
    std::string name;
    int32_t ntypeid = -1;
    std::string html;
    std::string blockid;
    bool boemaction = false;
    std::shared_ptr<void> poemview;  // the view the stock page made for the tab
    std::string stroemaction;
    bool bcfgflag = false;

    // The same tab without its view.
    EZavSegDict deepcopy() const;
};

// The four tab lists of a breed: "FxNodes", "Cw1Nodes", "Cw2Nodes", "Cw3Nodes".
using BreedMenu = std::array<std::vector<EZavSegDict>, 4>;

// The security-record keys shared by the lists, blocks and screens.
inline constexpr const char kZqCode[] = "ZQCODE";
inline constexpr const char kZqName[] = "ZQNAME";
inline constexpr const char kZqSetCode[] = "ZQSETCODE";
inline constexpr const char kTarget[] = "TARGET";

class MarketTables {
public:
    // The bridge answers the quote host for the tab menus; it may be null.
    explicit MarketTables(SessionMgrProtocol* pBridge = nullptr) : m_pBridge(pBridge) {}

    // The fixed-block securities of the last element named name in
    // home/config/fixblock.xml; nothing when the file is missing or empty or
    // no element has that name.
    static std::optional<platform::Array> LoadFixBlockFromXML(std::string_view name);
    std::optional<platform::Array> LoadFixBlockFromXML2(std::string_view name) const {
        return LoadFixBlockFromXML(name);
    }

    // Refills the quote fields by breed code from home/config/breedhq.xml.
    void LoadPzxx();
    // The quote fields of a breed code, or nullptr.
    const std::vector<EZavGgPzxx>* GetGgPzxxDict(std::string_view breed) const;

    // Refills the industry dictionary from home/config/breedconst.xml.
    void InitHyDict();
    const std::map<std::string, std::string, std::less<>>& GetGgHyDict() const { return m_hyDict; }

    // The four tab lists of a menu file (path under the caches folder),
    // read once per path and kept.
    std::shared_ptr<const BreedMenu> GetBreedsArr(const std::string& path);

    // Breed code of a security: "ABGG", "HKGG", ... or "NONE".
    static std::string GetBreedTypeStr(int16_t nSetcode, std::string_view zqdm);
    // Market type 100 to 103 of a market code.
    static int16_t getMarketTypeFromSetCode(int16_t nSetcode);

private:
    SessionMgrProtocol* m_pBridge;
    std::map<std::string, std::vector<EZavGgPzxx>, std::less<>> m_pzxxDict;
    std::map<std::string, std::string, std::less<>> m_hyDict;
    std::map<std::string, std::shared_ptr<const BreedMenu>, std::less<>> m_breedsdict;
};

// A fixed-block or list security record.
platform::Dictionary MakeSecurity(std::string code, std::string name, int64_t setcode,
                                  int64_t target);

}  // namespace core
