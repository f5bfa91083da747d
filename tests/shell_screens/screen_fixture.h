// The app shell's screens over the generated pack: a fresh root folder with
// the pack unpacked under its caches folder, a 375 by 667 point phone, the
// root object over the fake session manager with its configuration models,
// the service locator and an off-screen host with a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "device/main_screen.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "temp_folder.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "ui/view_controller.h"
#include "unzip.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_util.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.Path().empty());
        platform::Folders::SetRoot(m_root.Path());
        m_caches = platform::Folders::Caches();
        const std::string pack = CLIENT_PACK_DIR;
        ASSERT_TRUE(UnzipToFolder((pack + "/home.zip").c_str(), m_caches.c_str()));
        ASSERT_TRUE(UnzipToFolder((pack + "/home2.zip").c_str(), m_caches.c_str()));
        platform::Folders::SetResources(pack + "/bundle");
        platform::SetMainScreen({});
        core::ZavUtil::ResetForTesting();
        ui::Image::ClearCache();
        m_core.InitAfterCfg();
        SetSkin(0);
    }

    void TearDown() override {
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
        platform::Folders::SetRoot("");
        platform::SetMainScreen({});
        core::ZavUtil::ResetForTesting();
        ui::Image::ClearCache();
    }

    // 0 white, 1 black.
    void SetSkin(int scheme) {
        core::ZavUtil::SetSkinScheme(uint32_t(scheme));
        m_core.ChangeScheme(scheme);
    }

    // Holds a finger on one view past the long-press time, moves it onto
    // another in steps of 16 ms and lifts it there (a drag that reorders).
    void HoldAndDrag(const ui::View& from, const ui::View& to) {
        const ui::Point a = ui::TestDriver::CenterOf(from), b = ui::TestDriver::CenterOf(to);
        m_driver.TouchDown(1, a);
        m_driver.AdvanceClock(600);
        for (int i = 1; i <= 8; ++i) {
            m_driver.TouchMove(1, {a.x + (b.x - a.x) * i / 8, a.y + (b.y - a.y) * i / 8});
            m_driver.AdvanceClock(16);
        }
        m_driver.TouchUp(1, b);
        m_driver.RunTurn();
    }

    std::string Home(const std::string& relative) const { return m_caches + "/home/" + relative; }
    static void WriteAt(const std::string& path, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    TempFolder m_root;
    std::string m_caches;
    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    core::ZavCore m_core{m_fake};
    shell::ControllerCustomSetting m_settings;
    shell::ZavServiceLocator m_locator{m_core, m_settings};
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
};
