// The order data manager over the bridge's stand-in: a trade core of the
// test's own with a normal and a credit account logged in on open trade
// sessions (with Shanghai and Shenzhen shareholder accounts) and the market
// class table, a locator that hands out the stand-in and the refresh
// interval, the clock seam at a fixed time, and helpers that answer the
// manager's requests as the trade server would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clock/clock.h"
#include "custom_setting.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "notify/notification_center.h"
#include "plist/property_list.h"
#include "runloop/run_loop.h"
#include "stock_order_manager.h"
#include "temp_folder.h"
#include "text/text_encoding.h"
#include "trade_account_registry.h"
#include "trade_display_settings.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace ordertest {

// A locator that answers only what the order-entry models ask of it.
class OrderLocator : public core::ZAVCoreSDKDelegate {
public:
    OrderLocator(SessionMgrProtocol* pSessions, std::shared_ptr<core::CustomSetting> settings)
        : m_pSessions(pSessions), m_settings(std::move(settings)) {}
    SessionMgrProtocol* GetSessionMgr() override { return m_pSessions; }
    std::shared_ptr<core::ColourInfo> GetColorInfo() override { return nullptr; }
    std::shared_ptr<core::PositionInfo> GetPosInfo() override { return nullptr; }
    std::shared_ptr<core::CustomSetting> GetCustomSetting() override { return m_settings; }
    std::shared_ptr<core::MultiHqXmlUtil> GetMultiHqXmlUtil() override { return nullptr; }
    std::shared_ptr<core::ZavUserInfo> GetZavUserInfo() override { return nullptr; }
    core::MainToolBarProtocol* GetMainToolBarProtocol() override { return nullptr; }
    std::shared_ptr<core::ZAVZXGProtocol> GetZXGProtocol() override { return nullptr; }
    std::shared_ptr<core::ZAVLastedReviewProtocol> GetLastReviewProtocol() override {
        return nullptr;
    }
    bool IsBackGround() override { return false; }
    std::shared_ptr<core::EGetData> GetEGetData() override { return nullptr; }
    platform::Value CenterobjectForKey(std::string_view) override { return {}; }
    void CenterSetObject(const platform::Value&, std::string_view) override {}
    void CenterRemoveObjectForKey(std::string_view) override {}
    std::shared_ptr<core::EZavGetData> GetFxtColorData() override { return nullptr; }
    void SetL2Hqflag(bool) override {}
    bool GetL2Hqflag() override { return false; }
    void SetGgL2Hqflag(bool) override {}
    bool GetGgL2Hqflag() override { return false; }
    void ChangeScheme(int32_t) override {}
    int32_t GetColorStyle() override { return 0; }
    std::shared_ptr<ui::NavigationController> GetCurTabController() override { return nullptr; }
    void reverse_redgreen(int32_t) override {}
    const std::vector<core::EZavGgPzxx>* GetGgPzxxDict(std::string_view) override {
        return nullptr;
    }
    const std::map<std::string, std::string, std::less<>>& GetGgHyDict() override { return m_hy; }
    int16_t getMarketTypeFromSetCode(int16_t) override { return 0; }
    void bindAfterLogin(const platform::Value&) override {}
    int32_t getSessionType() override { return 0; }
    std::shared_ptr<const ui::Image> GetZavSkinImg(std::string_view) override { return nullptr; }
    std::shared_ptr<const ui::Image> GetZavSkinImg2(std::string_view, std::string_view) override {
        return nullptr;
    }
    std::shared_ptr<const core::Zone> GetZoneInfo(std::string_view) override { return nullptr; }
    std::shared_ptr<core::timecfgInfo> GetTimeCfgInfo() override { return nullptr; }
    std::shared_ptr<core::ZbxxInfo> GetZbxxInfo() override { return nullptr; }
    platform::Value webViewShouldStartLoadWithRequest(core::ZavScriptWebView*,
                                                      std::string_view) override {
        return {};
    }
    std::shared_ptr<const core::BreedMenu> GetBreedsArr(const std::string&) override {
        return nullptr;
    }
    std::string GetBreedTypeStr(int16_t, std::string_view) override { return {}; }
    void ShowStatusBarNotification(std::string_view) override {}

private:
    SessionMgrProtocol* m_pSessions;
    std::shared_ptr<core::CustomSetting> m_settings;
    std::map<std::string, std::string, std::less<>> m_hy;
};

// An IX answer text as the bridge hands it over: the header, the columns and
// the rows.
inline std::string IxAnswer(const std::vector<uint64_t>& fields,
                            const std::vector<std::vector<std::string>>& rows,
                            int64_t returnNo = 0) {
    std::string text = std::to_string(returnNo) + "|" + std::to_string(rows.size()) + "|\r\n";
    for (uint64_t f : fields) text += "F" + std::to_string(f) + "|f|0|";
    text += "\r\n";
    for (const auto& row : rows) {
        for (const std::string& v : row) text += v + "|";
        text += "\r\n";
    }
    return text;
}

inline platform::Dictionary Accepted(const std::string& keyData) {
    return platform::Dictionary{{"ERR_CODE", platform::Value(0)},
                                {"KEY_DATA", platform::Value(keyData)}};
}

inline platform::Dictionary Refused(int64_t code, const std::string& info) {
    return platform::Dictionary{{"ERR_CODE", platform::Value(code)},
                                {"ERR_INFO", platform::Value(info)}};
}

// Counts the manager's notices by name.
struct NoticeCounter {
    NoticeCounter() {
        for (const char* name :
             {trade::kManagerShuaXin, trade::kManagerFootViewGotData, trade::kManagerGotData})
            observations.push_back(platform::NotificationCenter::Default().AddObserver(
                this, name, [this](const platform::Notification& n) { seen.push_back(n.name); }));
    }
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (const auto& s : seen) n += s == name ? 1 : 0;
        return n;
    }
    std::vector<std::string> seen;
    std::vector<platform::Observation> observations;
};

class OrderManagerTest : public ::testing::Test {
protected:
    static constexpr const char* kMarketClasses =
        "SC_NUM=4\n"
        "SC_0001=1,60,0,1,沪A主板,2,0,-1,股,100,100,100,100,100,1000000,0,0,\n"
        "SC_0002=0,00,0,0,深A主板,2,0,-1,股,100,100,100,100,100,1000000,0,0,\n"
        "SC_0003=1,11,5,5,沪债,3,0,3,张,10,10,10,10,10,1000000,0,0,\n"
        "SC_0004=0,12,5,4,深债,3,0,0,张,10,10,10,10,10,1000000,0,0,\n";

    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        trade::VovUruroConfig_V2::ResetSharedForTesting();
        core::ZavUtil::ResetForTesting();
        m_registry.SetSessionMgr(&m_sessions);
        ASSERT_TRUE(m_registry.LoadSCinfoText(platform::Utf8ToGb18030(kMarketClasses).text));
        normal = Account("880001", 0);
        credit = Account("880002", 1);
        m_settings = std::make_shared<core::CustomSetting>();
        m_settings->nHQReflushTime = 3;
        m_locator = std::make_unique<OrderLocator>(&m_sessions, m_settings);
    }
    void TearDown() override {
        if (manager) manager->cleandata();
        manager.reset();
        platform::RunLoop::Main().RunDue();
        trade::VovUruroConfig_V2::ResetSharedForTesting();
        platform::Folders::SetRoot("");
    }

    trade::ClientInfoRef Account(const std::string& account, int32_t host) {
        auto cb = std::make_shared<const SessionCallParam>(nullptr, platform::Operation1());
        auto info = trade::ZavDI50ClientInfo::Create();
        info->sessionid = int32_t(m_sessions.TCJYConnectSession(cb, "pt"));
        info->qsid = 88;
        info->inputsave.account = account;
        info->inputsave.hostType = host;
        info->inputsave.accoutType = 8;
        info->inputsave.setPassword("pw");
        info->khh.account = "K" + account;
        info->khh.wtfs = 32;
        info->mainzjzh.account = "F" + account;
        for (auto [kind, code] :
             {std::pair<int32_t, const char*>{0, "0001234567"}, {1, "A123456789"}}) {
            auto gd = std::make_shared<trade::GDInfo>();
            gd->zhlb = kind;
            gd->gddm = code;
            info->gdinfo.push_back(gd);
        }
        EXPECT_TRUE(m_registry.AddClient(*info));
        return m_registry.GetClientInfo(info->sessionid);
    }

    // A manager set up by the owner's order, its refresh allowed.
    std::shared_ptr<trade::ZavAStockManager> Make(const std::string& code, int32_t market,
                                                  int vtype = 1, uint64_t host = 0,
                                                  int32_t sttype = 0) {
        auto m = trade::ZavAStockManager::Create(m_registry);
        m->setM_sdkdelegate(m_locator.get());
        m->setHostType(host);
        m->setSttype(sttype);
        m->vtype = vtype;
        m->setCode(code);
        m->exchangeNameCode = market;
        m->b_timerStart = true;
        return m;
    }

    // Writes the current broker's display settings file (read by the next
    // manager made).
    bool WriteDisplaySettings(const platform::Dictionary& settings) {
        const trade::JYQSInfo* broker = trade::TradeAccountRegistry::Shared().GetCurrentQSInfo();
        const std::string path =
            trade::VovUruroConfig_V2::PathForBroker(broker != nullptr ? int64_t(broker->qsid) : 0);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        trade::VovUruroConfig_V2::ResetSharedForTesting();
        return platform::WritePropertyListFile(path, platform::Value(settings));
    }

    // The trade requests (function number and text) sent from the n-th call on.
    std::vector<std::pair<std::string, std::string>> Requests(size_t from = 0) const {
        std::vector<std::pair<std::string, std::string>> out;
        const auto& calls = m_sessions.Calls();
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i].op == "Call5xHCheck") out.emplace_back(calls[i].name, calls[i].body);
        return out;
    }
    // Answers the last request of the function; false when none waits.
    bool AnswerLast(const std::string& function, const platform::Dictionary& answer) {
        const auto& calls = m_sessions.Calls();
        for (size_t i = calls.size(); i-- > 0;) {
            if (calls[i].op != "Call5xHCheck" || calls[i].name != function) continue;
            return m_sessions.Answer(calls[i].jobNumber, answer);
        }
        return false;
    }
    // The value of a field in a request text, "" when absent.
    static std::string FieldOf(const std::string& request, uint64_t field) {
        const std::string key = "F" + std::to_string(field) + "=";
        size_t at = 0;
        while ((at = request.find(key, at)) != std::string::npos) {
            if (at == 0 || request[at - 1] == '&' || request[at - 1] == '|' ||
                request[at - 1] == '\n') {
                const size_t start = at + key.size();
                const size_t end = request.find_first_of("&|\r\n", start);
                return request.substr(start, end == std::string::npos ? end : end - start);
            }
            at += key.size();
        }
        return {};
    }

    TempFolder m_root;
    clib::ManualClock m_clock{1765764000000LL, 5000000LL};
    clib::ScopedClock m_scoped{&m_clock};
    FakeSessionMgr m_sessions;
    trade::TradeAccountRegistry m_registry;
    std::shared_ptr<core::CustomSetting> m_settings;
    std::unique_ptr<OrderLocator> m_locator;
    trade::ClientInfoRef normal, credit;
    std::shared_ptr<trade::ZavAStockManager> manager;
};

}  // namespace ordertest
