// The root object of the quote side: one for the life of the process.
//
// It owns the session bridge through which every server request goes, the
// classic trade data object and the chart colour data, and every shared
// model the configuration pack feeds (skin colour table, layout size table,
// self-selected and recently viewed lists, user settings, quote column
// sets, user identity, market tables, quote zones, trading times, indicator
// parameters). It also carries the registry in which screens publish
// objects under a text key, the current colour scheme, the background and
// level-2 flags, and the script bridge of the local web application.
//
// Three stages, each started by the shell: creation at launch (bridge,
// identity, registry), InitAfterCfg and InitEGetData once the pack is in
// place, and ChangeScheme whenever a colour scheme is applied. Everything
// runs on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "chart_colour_data.h"
#include "colour_info.h"
#include "custom_setting.h"
#include "js_frame_bridge.h"
#include "lasted_review.h"
#include "market_tables.h"
#include "multi_hq_xml_util.h"
#include "position_info.h"
#include "session_mgr_protocol.h"
#include "timecfg_info.h"
#include "trade_data.h"
#include "user_info.h"
#include "value.h"
#include "zav_core_sdk_delegate.h"
#include "zbxx_info.h"
#include "zone_info.h"
#include "zxg_manager.h"

namespace core {

class ZavCore {
public:
    // Creation: keeps the session bridge (made by the program over its
    // application core, or a test's stand-in; it opens no session here),
    // makes the empty user identity and the empty registry and dictionaries.
    explicit ZavCore(std::shared_ptr<SessionMgrProtocol> bridge);
    ZavCore(const ZavCore&) = delete;
    ZavCore& operator=(const ZavCore&) = delete;

    // Makes and loads every configuration model, in this order: skin colour
    // table (white), layout size table, self-selected list, recently viewed
    // list, user settings, column sets, quote fields, industries, zones,
    // trading times, indicator parameters. A second call rebuilds them all.
    void InitAfterCfg();
    // Keeps the service locator and makes the classic trade data object
    // (trade colours "black") and the chart colour data (black background).
    void InitEGetData(ZAVCoreSDKDelegate* pLocator);
    void SetBackGroundFlag(bool background);
    // Applies scheme 0 white, 1 black or 2 red to the skin colour table, the
    // trade colours and the chart colours; any other number changes nothing.
    // The scheme's colour dictionary sets the red/green reversal only until
    // the user has chosen one; the user's choice is kept across schemes.
    void ChangeScheme(int32_t scheme);
    // Switches the red/green reversal on (1) or off (0) as the user's choice;
    // the same value again changes nothing.
    void reverse_redgreen(int32_t flag);

    void LoadPzxx() { m_market.LoadPzxx(); }
    const std::vector<EZavGgPzxx>* GetGgPzxxDict(std::string_view breed) const {
        return m_market.GetGgPzxxDict(breed);
    }
    void InitHyDict() { m_market.InitHyDict(); }
    const std::map<std::string, std::string, std::less<>>& m_gg_hydict() const {
        return m_market.GetGgHyDict();
    }
    void LoadScxxDict() { m_zonedict.LoadScxxDict(); }
    std::shared_ptr<const Zone> GetZoneInfo(std::string_view zoneID) const {
        return m_zonedict.GetZoneInfo(zoneID);
    }
    const ZoneDictionary& m_zones() const { return m_zonedict; }
    std::optional<platform::Array> LoadFixBlockFromXML2(std::string_view name) const {
        return m_market.LoadFixBlockFromXML2(name);
    }
    static std::optional<platform::Array> LoadFixBlockFromXML(std::string_view name) {
        return MarketTables::LoadFixBlockFromXML(name);
    }
    std::shared_ptr<const BreedMenu> GetBreedsArr(const std::string& path) {
        return m_market.GetBreedsArr(path);
    }
    static std::string GetBreedTypeStr(int16_t setcode, std::string_view code) {
        return MarketTables::GetBreedTypeStr(setcode, code);
    }
    static int16_t getMarketTypeFromSetCode(int16_t setcode) {
        return MarketTables::getMarketTypeFromSetCode(setcode);
    }
    static std::string GetReleaseDate() { return "2016-06-07 11:08"; }

    // The script bridge: the message dictionary that a "js-frame:" request
    // asks for, or null (also after a "LoadLocalFile" request, which is
    // answered by a call into the page).
    platform::Value webViewShouldStartLoadWithRequest(ZavScriptWebView* webView,
                                                      std::string_view url);

    // The registry of screens: null for an empty key or one never set.
    platform::Value CenterobjectForKey(std::string_view key) const;
    // Replaces what the key held; ignored for a null object or empty key.
    void CenterSetObject(const platform::Value& object, std::string_view key);
    void CenterRemoveObjectForKey(std::string_view key);
    const platform::Dictionary& controllerProtocalCenter() const { return m_registry; }

    // The bridge as screens are handed it.
    SessionMgrProtocol* sessionmgrPro() const { return m_sessionMgrBridge.get(); }
    const std::shared_ptr<SessionMgrProtocol>& m_sessionMgrBridgeRef() const {
        return m_sessionMgrBridge;
    }
    const std::shared_ptr<EGetData>& getdataDelegate() const { return m_getdata; }
    ZAVCoreSDKDelegate* m_sdkDelegate() const { return m_pSdkDelegate; }

    bool isbackground = false;
    bool m_bl2hqflag = false;
    bool m_bGgl2hqflag = false;
    int32_t m_ncolorstyle = 0;
    std::string sdevicetoken;

    std::shared_ptr<ColourInfo> colorInfo;
    std::shared_ptr<ZAVZXGMgr> zxgmgr;
    std::shared_ptr<CustomSetting> customsetting;
    std::shared_ptr<MultiHqXmlUtil> multiHQXmlUtil;
    std::shared_ptr<ZavUserInfo> zavuserinfo;
    std::shared_ptr<EZavGetData> m_colordata;
    std::shared_ptr<PositionInfo> posInfo;
    std::shared_ptr<ZAVLastedReviewImp> lastedReview;
    std::shared_ptr<timecfgInfo> m_timecfginfos;
    std::shared_ptr<ZbxxInfo> m_zbxxs;

private:
    // Sets the colour table's reversal flag and swaps its rise and fall
    // colours when the flag changes; whether it changed.
    bool SetTableReversal(int32_t flag);

    platform::Value MessageForRequest(const platform::Dictionary& request) const;
    void LoadLocalFile(ZavScriptWebView* webView, const std::string& function,
                       const std::string& path) const;

    std::shared_ptr<SessionMgrProtocol> m_sessionMgrBridge;
    std::shared_ptr<EGetData> m_getdata;
    ZAVCoreSDKDelegate* m_pSdkDelegate = nullptr;
    platform::Dictionary m_registry;
    MarketTables m_market;
    ZoneDictionary m_zonedict;
    // The reversal the user chose; empty until the first choice.
    std::optional<int32_t> m_userReversal;
};

}  // namespace core
