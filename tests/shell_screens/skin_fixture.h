// Screens over the generated pack: a scratch root whose caches folder holds
// the pack's home/ (skins, settings) and the pack's bundle as the resource
// folder, a skin chosen per test, and an off-screen host with a manual
// clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/folders.h"
#include "temp_folder.h"
#include "test_pictures.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_util.h"

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_scratch.Path());
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        // The skins and the shell settings of a first start.
        const std::string home = platform::Folders::Caches() + "/home";
        std::filesystem::create_directories(home);
        std::filesystem::copy(std::string(CLIENT_PACK_DIR) + "/home/skin", home + "/skin",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(std::string(CLIENT_PACK_DIR) + "/home/controllercustomsetting.plist",
                              home + "/controllercustomsetting.plist");
        ui::Image::ClearCache();
        UseSkin(1);
    }
    void TearDown() override {
        core::ZavUtil::ResetForTesting();
        platform::Folders::SetRoot("");
        ui::Image::ClearCache();
    }

    // 0 white, 1 black.
    static void UseSkin(uint32_t scheme) { core::ZavUtil::SetSkinScheme(scheme); }

    // The folder under the build tree that pictures of the screens go to.
    static std::string PictureFolder() { return testsupport::PicturesFolder("screen-pictures"); }

    TempFolder m_scratch;
};
