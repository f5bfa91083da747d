#include "zxg_cloud_sync.h"

#include <ctime>

#include "clock/clock.h"
#include "ixcommon/ix_common.h"
#include "log/system_log.h"

namespace shell {
namespace {

// The one-account user folder of a sync keyed by a trade account when no
// one-account user is logged in.
constexpr const char kGuestID[] = "guest";

}  // namespace

std::string SyncTimeNow() {
    struct tm tm {};
    clib::ClockLocalTime(&tm);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d %H:%M:%S", &tm);
    return text;
}

void ZxgCloudSync::OnZxgSync() {
    if (!m_host) return;
    const int64_t mode = m_host->Settings().haveSyncZXG;
    if (mode == 1) {
        if (m_host->getLoginType() == 2)
            m_host->ShowSyncSheet();
        else
            m_host->ShowAlert("提示", "请先登陆duz", "确定");
    } else if (mode == 2) {
        const TradeCoreAccess* pCore = m_host->TradeCore();
        if (pCore != nullptr && pCore->GetActiveClientInfo(0))
            m_host->ShowSyncSheet();
        else
            m_host->ShowAlert("提示", "请先登陆股票交易", "确定");
    }
}

std::optional<std::string> ZxgCloudSync::UserKey() {
    if (!m_host) return std::nullopt;
    const int64_t mode = m_host->Settings().haveSyncZXG;
    std::shared_ptr<core::ZavUserInfo> user = m_host->UserInfo();
    if (mode == 1) return user ? std::optional<std::string>(user->m_zavid) : std::nullopt;
    if (mode != 2) return std::nullopt;
    // The list files live in the one-account user's folder: a logged-in
    // user keeps theirs; without one the guest folder holds them.
    if (user && user->m_zavid.empty()) user->m_zavid = kGuestID;
    const TradeCoreAccess* pCore = m_host->TradeCore();
    std::optional<TradeAccount> account =
        pCore != nullptr ? pCore->GetActiveClientInfo(0) : std::nullopt;
    if (!account) return std::nullopt;
    const int64_t qsid = pCore->GetCurrentQSID().value_or(0);
    return account->account + "_" + std::to_string(int32_t(qsid)) + "_" + account->virtualbranchId +
           "_" + std::to_string(account->hostType);
}

void ZxgCloudSync::actionSheetClicked(int tag, int64_t index, const std::string& title) {
    if (!m_host) return;
    platform::SystemLogf("Button at index: %d clicked\nIt's title is '%s'", int(index),
                         title.c_str());
    const std::optional<std::string> key = UserKey();
    if (tag != kSheetTag || index < 0 || index > 2) return;
    SessionMgrProtocol* pMgr = m_host->SessionMgr();
    if (pMgr == nullptr) return;
    std::shared_ptr<core::ZavUserInfo> user = m_host->UserInfo();
    auto self = std::dynamic_pointer_cast<SelfStockNotifyProtocol>(shared_from_this());
    const std::string option = key.value_or("");
    if (index == 0 || index == 2) {
        if (user) {
            user->CreateUserDir();
            user->FlushUserZxgBlk();
        }
    }
    // The lists are the logged-in user's: the sync goes on the session the
    // user logs in on (the configured session type: the quote session when
    // it is 0, the server session when it is 6), where the server knows the
    // user.
    const int32_t session = m_host->Settings().sessionType;
    if (index == 0) {
        pMgr->SelfStockDS(SelfStockNotifyParam(self, platform::Value("up")), session, true, true,
                          option);
    } else if (index == 1) {
        pMgr->SelfStockDS(SelfStockNotifyParam(self, platform::Value("down")), session, false,
                          false, option);
    } else {
        pMgr->StockDSMerge(SelfStockNotifyParam(self, platform::Value("merge")), session, option);
    }
}

bool ZxgCloudSync::OnSelfStockDone(const platform::Dictionary& answer,
                                   const platform::Value& param) {
    if (!m_host) return true;
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        m_host->ShowStatusBarNotification(answer["ERR_INFO"].StringValue());
        return true;
    }
    const std::string data = answer["KEY_DATA"].StringValue();
    platform::SystemLog("OnSelfStockDone retData: " + data);
    IXCommon ix;
    ix.ReadInitIXStr("Local:SelfStockDS", data);
    if (ix.GetReturnNo() != 0) {
        m_host->ShowAlert("错误", ix.GetErrInfo(IXTextEncoding::kUtf8).value_or(""), "确定");
        return true;
    }
    ControllerCustomSetting& settings = m_host->Settings();
    settings.zxgSyncTime = SyncTimeNow();
    m_host->SetSyncTime(settings.zxgSyncTime);
    settings.flush();
    const std::string action = param.IsString() ? param.String() : std::string();
    auto reload = [&] {
        std::shared_ptr<core::ZavUserInfo> user = m_host->UserInfo();
        std::shared_ptr<core::ZAVZXGProtocol> mgr = m_host->ZxgMgr();
        if (user && mgr) user->FlushUserZxgPlist(*mgr);
    };
    if (action == "down") {
        reload();
        m_host->ShowAlert("提示", "自选股下载成功", "确定");
    } else if (action == "up") {
        m_host->ShowAlert("提示", "自选股上传成功", "确定");
    } else if (action == "merge") {
        reload();
        m_host->ShowAlert("提示", "自选股合并成功", "确定");
    }
    return true;
}

}  // namespace shell
