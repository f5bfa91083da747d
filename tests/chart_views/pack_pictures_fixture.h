// Pictures of the chart views: a fresh caches folder with the generated
// pack installed (its skins and images), and the folder under the test's
// working folder the pictures go to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_pack.h"
#include "files/folders.h"
#include "temp_folder.h"

class PackPicturesTest : public ::testing::Test {
protected:
    explicit PackPicturesTest(std::string folder) : m_folder(std::move(folder)) {}

    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        std::string error;
        ASSERT_EQ(
            shell::InstallFirstPack(platform::Folders::Caches(),
                                    std::string(CLIENT_PACK_DIR) + "/home.zip", "1.0", &error),
            shell::PackResult::kInstalled)
            << error;
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { platform::Folders::SetRoot(""); }

    TempFolder m_root;
    std::string m_folder;
};
