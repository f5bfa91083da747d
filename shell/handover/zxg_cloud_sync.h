// The page frame's cloud sync of the self-selected list: upload, download
// or merge, keyed by the one-account user (mode 1) or by the logged-in
// trade account of host type 0 (mode 2), started from the list page's sync
// button. The sheet, the alerts and the notices are the host's to show.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client_ui_settings.h"
#include "session_mgr_protocol.h"
#include "trade_core_access.h"
#include "user/user_info.h"
#include "user/zxg_manager.h"

namespace shell {

class ZxgSyncHost {
public:
    virtual ~ZxgSyncHost() = default;
    virtual ControllerCustomSetting& Settings() = 0;
    virtual int64_t getLoginType() = 0;
    virtual const TradeCoreAccess* TradeCore() = 0;
    virtual std::shared_ptr<core::ZavUserInfo> UserInfo() = 0;
    virtual std::shared_ptr<core::ZAVZXGProtocol> ZxgMgr() = 0;
    virtual SessionMgrProtocol* SessionMgr() = 0;
    // The sync choice sheet (title, three buttons, cancel, tag); its choice
    // comes back to actionSheetClicked.
    virtual void ShowSyncSheet() = 0;
    // An alert; the host converts the texts for display.
    virtual void ShowAlert(const std::string& title, const std::string& message,
                           const std::string& button) = 0;
    virtual void ShowStatusBarNotification(const std::string& text) = 0;
    // Hands the last sync time to the shared self-selected list page.
    virtual void SetSyncTime(const std::string& text) = 0;
};

// Made with std::make_shared: the sync's answer comes back to it.
class ZxgCloudSync : public SelfStockNotifyProtocol {
public:
    static constexpr int kSheetTag = 30000;
    static constexpr const char* kSheetTitle = "自选股同步";
    static constexpr const char* kButtons[3] = {"上传到云端", "从云端下载",
                                                "合并手机和云端的自选股"};
    static constexpr const char* kCancel = "取消";

    explicit ZxgCloudSync(ZxgSyncHost& host) : m_host(&host) {}

    // The host is gone: a sync answer still on its way (the session manager
    // holds this object) or a late choice is dropped.
    void DetachHost() { m_host = nullptr; }

    // The list page's sync button ("ZXG_SYNC").
    void OnZxgSync();
    // The sheet's choice: 0 upload, 1 download, 2 merge, others cancel.
    void actionSheetClicked(int tag, int64_t index, const std::string& title);
    bool OnSelfStockDone(const platform::Dictionary& answer, const platform::Value& param) override;

    // The key the server keeps the list under for the current mode, or
    // nothing (no sync, or no account to key it by).
    std::optional<std::string> UserKey();

private:
    ZxgSyncHost* m_host;
};

// "MM/dd HH:mm:ss" of the clock's local time.
std::string SyncTimeNow();

}  // namespace shell
