// The application delegate with the shell's services over the generated
// pack and the fake session manager, on an off-screen host with a manual
// clock; answers written with the loopback server's own IX and JSON texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_session_mgr.h"
#include "files/folders.h"
#include "loopback/ix_text_codec.h"
#include "shell_services.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_app_delegate.h"

namespace shelltest {

using platform::Dictionary;
using platform::Value;

class ShellServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        platform::Folders::SetShortVersion("1.0");
        ui::Image::ClearCache();
    }
    void TearDown() override {
        while (ui::AlertView* alert = ui::AlertView::Showing()) {
            alert->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(1000);
        }
        m_services.reset();
        m_delegate.reset();
        m_driver.RunTurn();
        platform::Folders::SetRoot("");
        ui::Image::ClearCache();
    }

    // Launches with the settings the test names and runs to the quote
    // session's connect request (the frame is built on the way).
    void Launch(int32_t sessionType, bool queryNotice = true, bool hidePUL = false,
                const Dictionary& launchOptions = Dictionary()) {
        shell::ZavAppDelegate::Options o;
        o.makeBridge = [this] { return m_fake; };
        o.launch = shell::LaunchScreen::BundleOptions();
        o.launch.firstArchive = std::string(CLIENT_PACK_DIR) + "/home.zip";
        o.launch.secondArchive = std::string(CLIENT_PACK_DIR) + "/home2.zip";
        o.launch.runInBackground = [](std::function<void()> work) { work(); };
        o.initTradeCore = [sessionType, queryNotice, hidePUL] {
            shell::ControllerCustomSetting settings;
            settings.guideViewCount = 0;
            settings.sessionType = sessionType;
            settings.bQueryNotice = queryNotice;
            settings.bHidePUL = hidePUL;
            settings.flush();
        };
        o.pushMessage = [this](const Value& push) { m_pushes.push_back(push); };
        m_services = shell::ShellServices::Install(o);
        m_services->openURL = [this](const std::string& url) { m_opened.push_back(url); };
        m_services->openDrawer = [this] { ++m_drawers; };
        m_services->serverHost = "127.0.0.1";
        m_delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        m_services->Attach(m_delegate.get());
        if (m_beforeLaunch) m_beforeLaunch(*m_services);
        ASSERT_TRUE(m_delegate->didFinishLaunchingWithOptions(m_driver, launchOptions));
        m_driver.AdvanceClock(shell::LaunchScreen::kPackCheckDelayMillis);
        m_driver.RunTurn();
        ASSERT_TRUE(m_fake->Connected(0));
    }
    void Connect() {
        ASSERT_TRUE(m_fake->Connection(0, Value()));
        m_driver.RunTurn();
    }
    void Drop() {
        ASSERT_TRUE(m_fake->Connection(0, Value("lost")));
        m_driver.AdvanceClock(1000);
    }

    // The calls of an operation and name, in order.
    std::vector<FakeSessionMgr::Call> CallsOf(const std::string& op,
                                              const std::string& name = "") const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == op && (name.empty() || c.name == name)) out.push_back(c);
        return out;
    }
    FakeSessionMgr::Call Last(const std::string& op, const std::string& name = "") const {
        auto calls = CallsOf(op, name);
        EXPECT_FALSE(calls.empty()) << op << " " << name;
        return calls.empty() ? FakeSessionMgr::Call() : calls.back();
    }
    static loopback::ixtext::Request Fields(const FakeSessionMgr::Call& call) {
        auto req = loopback::ixtext::ParseRequest(call.body);
        EXPECT_TRUE(req) << call.body;
        return req ? *req : loopback::ixtext::Request();
    }
    bool AnswerLast(const std::string& op, const std::string& name, const Dictionary& answer) {
        const bool answered = m_fake->Answer(Last(op, name).jobNumber, answer);
        m_driver.RunTurn();
        return answered;
    }
    static Dictionary Text(const std::string& keyData, int64_t errCode = 0) {
        return Dictionary{{"ERR_CODE", Value(errCode)},
                          {"ERR_INFO", Value(errCode == 0 ? "" : "refused")},
                          {"KEY_DATA", Value(keyData)}};
    }
    // A "checkuser" answer with fields (return number as given).
    static Dictionary LoginAnswer(const std::vector<std::pair<std::string, std::string>>& fields,
                                  int32_t returnNo = 0) {
        std::vector<loopback::ixtext::AnswerField> row;
        uint16_t id = 1;
        for (const auto& f : fields) row.push_back({id++, f.first, f.second, false});
        return Text(loopback::ixtext::WriteAnswer("ACL.checkuser", returnNo,
                                                  returnNo == 0 ? "" : "refused", row));
    }
    bool Shows(const std::string& text) { return m_driver.FindByText(text) != nullptr; }
    core::ZavUserInfo& User() { return *m_delegate->zavcore()->zavuserinfo; }

    TempFolder m_root;
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    std::shared_ptr<shell::ShellServices> m_services;
    std::shared_ptr<shell::ZavAppDelegate> m_delegate;
    std::vector<Value> m_pushes;
    std::vector<std::string> m_opened;
    int m_drawers = 0;
    // Run once the services are attached, before the launch.
    std::function<void(shell::ShellServices&)> m_beforeLaunch;
};

}  // namespace shelltest
