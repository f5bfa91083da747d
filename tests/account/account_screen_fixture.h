// The account screens headless over the generated pack and the fake session
// manager: the screens registered with hooks that record, a screen pushed
// on the current tab, the calls of a name, the alert shown, a logged-in
// user record, and bodies read back.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "account_screens.h"
#include "json/value_json.h"
#include "main_frame_fixture.h"
#include "message_login_screen.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace accounttest {

using namespace account;

class AccountScreenTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        beforeShow = [this] {
            m_env.locator = m_delegate->locator();
            m_env.screens = &m_client->screens();
            m_env.setNeedDoAfterLoginSuccess = [this](bool v) { m_afterLoginFlags.push_back(v); };
            RegisterAccountScreens(m_client->screens(), m_env);
        };
        LaunchToFrame();
    }
    void TearDown() override {
        m_screen.reset();
        FrameTest::TearDown();
    }
    template <class T>
    T* Push(std::shared_ptr<T> screen) {
        m_screen = screen;
        currentTab()->pushViewController(screen, false);
        Settle();
        return screen.get();
    }
    std::vector<FakeSessionMgr::Call> CallsNamed(const std::string& name) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == name || c.op == name) out.push_back(c);
        return out;
    }
    std::string AlertMessage() const {
        ui::AlertView* alert = ui::AlertView::Showing();
        return alert ? alert->message() : std::string();
    }
    void DismissAlerts() {
        while (ui::AlertView* alert = ui::AlertView::Showing()) {
            alert->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(500);
        }
    }
    void LogIn() {
        core::ZavUserInfo& user = *m_delegate->locator()->GetZavUserInfo();
        user.m_zavid = "Z13800000009";
        user.m_uid = "13800000009";
        user.m_token = "t";
        user.m_yyb = "9000";
        user.m_qsid = "99";
    }
    // The first object of a body read back.
    static platform::Value BodyObject(const std::string& body) {
        std::optional<platform::Value> v = platform::ReadJson(body);
        if (!v || !v->IsArray() || v->Elements().empty()) return platform::Value();
        return v->Elements()[0];
    }
    bool LoginOnTop() const {
        return dynamic_cast<ZavMessageLoginViewController*>(currentTab()->topViewController()) !=
               nullptr;
    }

    AccountEnv m_env;
    std::vector<bool> m_afterLoginFlags;
    std::shared_ptr<ui::ViewController> m_screen;
};

}  // namespace accounttest
