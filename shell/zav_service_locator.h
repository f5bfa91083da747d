// The service locator every screen is given: the shared services of the
// client in one object. Almost every operation forwards to the root object
// of the quote side; the root screen's operations go to the main tool bar
// object once the tab frame has set it, the session type comes from the
// shell's settings, skin images are read from the skin folder of the pack,
// and status-bar notices go to the handler the frame installs. The
// application delegate is this object. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client_ui_settings.h"
#include "zav_core.h"
#include "zav_core_sdk_delegate.h"

namespace shell {

class ZavServiceLocator : public core::ZAVCoreSDKDelegate {
public:
    ZavServiceLocator(core::ZavCore& zavcore, ControllerCustomSetting& settings)
        : m_core(zavcore), m_settings(settings) {}

    core::ZavCore& zavcore() const { return m_core; }
    ControllerCustomSetting& ctrlSetting() const { return m_settings; }

    // Set by the tab frame once it stands (not retained).
    void setMainToolBarPro(core::MainToolBarProtocol* pToolBar) { m_pToolBar = pToolBar; }
    // The frame's services that live above this layer.
    std::function<std::shared_ptr<ui::NavigationController>()> curTabController;
    std::function<void(const platform::Value&)> bindAfterLoginHandler;
    std::function<void(std::string_view)> statusBarNotice;

    // 0: no one-account user; 1: an id but no token or user id; 2: logged in.
    int64_t getLoginType() const;

    // The file of a skin image under the current global skin scheme:
    // home/skin/<black|white>[/<group>]/<name>.png under the caches folder.
    static std::string SkinImagePath(std::string_view group, std::string_view name);

    SessionMgrProtocol* GetSessionMgr() override { return m_core.sessionmgrPro(); }
    std::shared_ptr<core::ColourInfo> GetColorInfo() override { return m_core.colorInfo; }
    std::shared_ptr<core::PositionInfo> GetPosInfo() override { return m_core.posInfo; }
    std::shared_ptr<core::CustomSetting> GetCustomSetting() override {
        return m_core.customsetting;
    }
    std::shared_ptr<core::MultiHqXmlUtil> GetMultiHqXmlUtil() override {
        return m_core.multiHQXmlUtil;
    }
    std::shared_ptr<core::ZavUserInfo> GetZavUserInfo() override { return m_core.zavuserinfo; }
    core::MainToolBarProtocol* GetMainToolBarProtocol() override { return m_pToolBar; }
    std::shared_ptr<core::ZAVZXGProtocol> GetZXGProtocol() override { return m_core.zxgmgr; }
    std::shared_ptr<core::ZAVLastedReviewProtocol> GetLastReviewProtocol() override {
        return m_core.lastedReview;
    }
    bool IsBackGround() override { return m_core.isbackground; }
    std::shared_ptr<core::EGetData> GetEGetData() override { return m_core.getdataDelegate(); }
    platform::Value CenterobjectForKey(std::string_view key) override {
        return m_core.CenterobjectForKey(key);
    }
    void CenterSetObject(const platform::Value& object, std::string_view key) override {
        m_core.CenterSetObject(object, key);
    }
    void CenterRemoveObjectForKey(std::string_view key) override {
        m_core.CenterRemoveObjectForKey(key);
    }
    std::shared_ptr<core::EZavGetData> GetFxtColorData() override { return m_core.m_colordata; }
    void SetL2Hqflag(bool flag) override { m_core.m_bl2hqflag = flag; }
    bool GetL2Hqflag() override { return m_core.m_bl2hqflag; }
    void SetGgL2Hqflag(bool flag) override { m_core.m_bGgl2hqflag = flag; }
    bool GetGgL2Hqflag() override { return m_core.m_bGgl2hqflag; }
    void ChangeScheme(int32_t scheme) override { m_core.ChangeScheme(scheme); }
    int32_t GetColorStyle() override { return m_core.m_ncolorstyle; }
    std::shared_ptr<ui::NavigationController> GetCurTabController() override {
        return curTabController ? curTabController() : nullptr;
    }
    void reverse_redgreen(int32_t flag) override { m_core.reverse_redgreen(flag); }
    const std::vector<core::EZavGgPzxx>* GetGgPzxxDict(std::string_view breed) override {
        return m_core.GetGgPzxxDict(breed);
    }
    const std::map<std::string, std::string, std::less<>>& GetGgHyDict() override {
        return m_core.m_gg_hydict();
    }
    int16_t getMarketTypeFromSetCode(int16_t setcode) override {
        return core::ZavCore::getMarketTypeFromSetCode(setcode);
    }
    void bindAfterLogin(const platform::Value& account) override {
        if (bindAfterLoginHandler) bindAfterLoginHandler(account);
    }
    int32_t getSessionType() override { return m_settings.sessionType; }
    std::shared_ptr<const ui::Image> GetZavSkinImg(std::string_view name) override;
    std::shared_ptr<const ui::Image> GetZavSkinImg2(std::string_view group,
                                                    std::string_view name) override;
    std::shared_ptr<const core::Zone> GetZoneInfo(std::string_view zoneID) override {
        return m_core.GetZoneInfo(zoneID);
    }
    std::shared_ptr<core::timecfgInfo> GetTimeCfgInfo() override { return m_core.m_timecfginfos; }
    std::shared_ptr<core::ZbxxInfo> GetZbxxInfo() override { return m_core.m_zbxxs; }
    platform::Value webViewShouldStartLoadWithRequest(core::ZavScriptWebView* webView,
                                                      std::string_view url) override {
        return m_core.webViewShouldStartLoadWithRequest(webView, url);
    }
    std::shared_ptr<const core::BreedMenu> GetBreedsArr(const std::string& path) override {
        return m_core.GetBreedsArr(path);
    }
    std::string GetBreedTypeStr(int16_t setcode, std::string_view code) override {
        return core::ZavCore::GetBreedTypeStr(setcode, code);
    }
    void ShowStatusBarNotification(std::string_view text) override {
        if (statusBarNotice) statusBarNotice(text);
    }

private:
    core::ZavCore& m_core;
    ControllerCustomSetting& m_settings;
    core::MainToolBarProtocol* m_pToolBar = nullptr;
};

}  // namespace shell
