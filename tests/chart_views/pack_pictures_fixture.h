// Pictures of the chart views: a fresh caches folder with the generated
// pack installed (its skins and images), and the folder of the build tree
// the pictures go to (m_folder).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_pack.h"
#include "files/folders.h"
#include "temp_folder.h"
#include "test_pictures.h"

class PackPicturesTest : public ::testing::Test {
protected:
    explicit PackPicturesTest(std::string name) : m_name(std::move(name)) {}

    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        std::string error;
        ASSERT_EQ(
            shell::InstallFirstPack(platform::Folders::Caches(),
                                    std::string(CLIENT_PACK_DIR) + "/home.zip", "1.0", &error),
            shell::PackResult::kInstalled)
            << error;
        m_folder = testsupport::PicturesFolder(m_name);
    }
    void TearDown() override { platform::Folders::SetRoot(""); }

    TempFolder m_root;
    std::string m_name;
    std::string m_folder;
};
