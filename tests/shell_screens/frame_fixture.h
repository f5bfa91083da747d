// The frame's screens over the generated pack: a scratch root with the pack
// installed in its caches folder, the skin models read from it, the root
// object with its configuration models, the service locator, and an
// off-screen host with a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "colour_set.h"
#include "config_pack.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "size_set.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "ui/view_controller.h"
#include "zav_service_locator.h"
#include "zav_util.h"

class FrameScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        ui::Image::ClearCache();
        const std::string caches = platform::Folders::Caches();
        std::string error;
        ASSERT_EQ(shell::InstallFirstPack(caches, std::string(CLIENT_PACK_DIR) + "/home.zip", "1.0",
                                          &error),
                  shell::PackResult::kInstalled)
            << error;
        // The process's skin models read this pack, whatever read them
        // before.
        core::ZavColorSet::sharedInstance().initBlackXML();
        core::ZavColorSet::sharedInstance().initWhiteXML();
        core::ZavSizeSet::sharedInstance().initXML();
        m_core.InitAfterCfg();
        SetScheme(0);
    }
    void TearDown() override {
        while (ui::AlertView* alert = ui::AlertView::Showing()) {
            alert->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(1000);
        }
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.AdvanceClock(1000);
        core::ZavUtil::SetSkinScheme(1);
        platform::Folders::SetRoot("");
        ui::Image::ClearCache();
    }

    // 0 the white skin, 1 the black one.
    void SetScheme(int scheme) {
        m_locator.ChangeScheme(scheme);
        core::ZavUtil::SetSkinScheme(uint32_t(scheme));
    }

    TempFolder m_root;
    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    core::ZavCore m_core{m_fake};
    shell::ControllerCustomSetting m_settings;
    shell::ZavServiceLocator m_locator{m_core, m_settings};
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
};
