// The service locator: the one object every screen is given (or takes from
// the application) to reach the session bridge, the shared models, the
// key-to-object registry, skin images and the shell's own services.
//
// The application delegate implements it, forwarding most operations to the
// root object of the quote side. It is declared here, below the shell,
// because the root object hands it to the classic trade data object and
// asks it for the recently viewed list.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "market_tables.h"
#include "value.h"

class SessionMgrProtocol;

namespace ui {
class Image;
class NavigationController;
class ViewController;
}  // namespace ui

namespace core {

class ColourInfo;
class PositionInfo;
class CustomSetting;
class MultiHqXmlUtil;
class ZavUserInfo;
class ZAVZXGProtocol;
class ZAVLastedReviewProtocol;
class EGetData;
class EZavGetData;
class timecfgInfo;
class ZbxxInfo;
struct Zone;
class ZavScriptWebView;

// The root screen as seen by the other screens (tab selection, search
// pop-up, pop-ups, skin changes); the shell's welcome screen implements it.
class MainToolBarProtocol {
public:
    virtual ~MainToolBarProtocol() = default;

    // Tab selection: by index (past the last tab: nothing), marking the
    // tab only, the trade tab, and the tab (or the page inside a tab) of a
    // layout item ID.
    virtual void selectTabByIndex(size_t /*index*/) {}
    virtual void selectTabByIndexNotChangeView(size_t /*index*/) {}
    virtual void selectJYTab() {}
    virtual void selectTab(std::string_view /*itemID*/) {}
    // The stock search laid over the window.
    virtual void PopSearchController() {}
    virtual bool IsSearchControllerPoped() { return false; }
    virtual void CloseSearchController() {}
    // The tab bar.
    virtual void HideToolBar() {}
    virtual void ShowToolBar() {}
    virtual bool IsToolBarHide() { return false; }
    // Pop-ups: over the root screen behind a dimmed cover, or from a given
    // page; the animation type is the pop-up presenter's.
    virtual void ZavPresentPopupViewController(std::shared_ptr<ui::ViewController> /*popup*/,
                                               int /*animationType*/) {}
    virtual void ZavDismissPopupViewControllerWithanimationType(int /*animationType*/) {}
    virtual void ZavPresentPopupViewController(std::shared_ptr<ui::ViewController> /*popup*/,
                                               int /*animationType*/,
                                               ui::ViewController* /*from*/) {}
    virtual void ZavDismissPopupViewControllerWithanimationType(int /*animationType*/,
                                                                ui::ViewController* /*from*/) {}
    // Redraws for a changed display language; applies a skin (0 white,
    // 1 black, 2 red) to the whole client.
    virtual void onChangeLanguage() {}
    virtual void changeScheme(uint32_t /*scheme*/) {}
};

class ZAVCoreSDKDelegate {
public:
    virtual ~ZAVCoreSDKDelegate() = default;

    virtual SessionMgrProtocol* GetSessionMgr() = 0;
    virtual std::shared_ptr<ColourInfo> GetColorInfo() = 0;
    virtual std::shared_ptr<PositionInfo> GetPosInfo() = 0;
    virtual std::shared_ptr<CustomSetting> GetCustomSetting() = 0;
    virtual std::shared_ptr<MultiHqXmlUtil> GetMultiHqXmlUtil() = 0;
    virtual std::shared_ptr<ZavUserInfo> GetZavUserInfo() = 0;
    virtual MainToolBarProtocol* GetMainToolBarProtocol() = 0;
    virtual std::shared_ptr<ZAVZXGProtocol> GetZXGProtocol() = 0;
    virtual std::shared_ptr<ZAVLastedReviewProtocol> GetLastReviewProtocol() = 0;
    virtual bool IsBackGround() = 0;
    virtual std::shared_ptr<EGetData> GetEGetData() = 0;
    // The registry: null for an empty key or a key never set.
    virtual platform::Value CenterobjectForKey(std::string_view key) = 0;
    // Ignored when the object is null or the key empty.
    virtual void CenterSetObject(const platform::Value& object, std::string_view key) = 0;
    virtual void CenterRemoveObjectForKey(std::string_view key) = 0;
    virtual std::shared_ptr<EZavGetData> GetFxtColorData() = 0;
    virtual void SetL2Hqflag(bool flag) = 0;
    virtual bool GetL2Hqflag() = 0;
    virtual void SetGgL2Hqflag(bool flag) = 0;
    virtual bool GetGgL2Hqflag() = 0;
    virtual void ChangeScheme(int32_t scheme) = 0;
    virtual int32_t GetColorStyle() = 0;
    virtual std::shared_ptr<ui::NavigationController> GetCurTabController() = 0;
    virtual void reverse_redgreen(int32_t flag) = 0;
    virtual const std::vector<EZavGgPzxx>* GetGgPzxxDict(std::string_view breed) = 0;
    virtual const std::map<std::string, std::string, std::less<>>& GetGgHyDict() = 0;
    virtual int16_t getMarketTypeFromSetCode(int16_t setcode) = 0;
    virtual void bindAfterLogin(const platform::Value& account) = 0;
    virtual int32_t getSessionType() = 0;
    virtual std::shared_ptr<const ui::Image> GetZavSkinImg(std::string_view name) = 0;
    virtual std::shared_ptr<const ui::Image> GetZavSkinImg2(std::string_view group,
                                                            std::string_view name) = 0;
    virtual std::shared_ptr<const Zone> GetZoneInfo(std::string_view zoneID) = 0;
    virtual std::shared_ptr<timecfgInfo> GetTimeCfgInfo() = 0;
    virtual std::shared_ptr<ZbxxInfo> GetZbxxInfo() = 0;
    // A web page's request: the message dictionary that opens a screen, or
    // null.
    virtual platform::Value webViewShouldStartLoadWithRequest(ZavScriptWebView* webView,
                                                              std::string_view url) = 0;
    virtual std::shared_ptr<const BreedMenu> GetBreedsArr(const std::string& path) = 0;
    virtual std::string GetBreedTypeStr(int16_t setcode, std::string_view code) = 0;
    virtual void ShowStatusBarNotification(std::string_view text) = 0;
};

}  // namespace core
