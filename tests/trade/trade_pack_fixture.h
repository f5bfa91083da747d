// A test over the generated configuration pack: a fresh root folder with
// home.zip unpacked under its caches folder and a copy of the bundle's
// resources, with the skin scheme back at its default afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/folders.h"
#include "temp_folder.h"
#include "unzip.h"
#include "zav_util.h"

class TradePackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.Path().empty());
        platform::Folders::SetRoot(m_root.Path());
        m_caches = platform::Folders::Caches();
        const std::string pack = CLIENT_PACK_DIR;
        ASSERT_TRUE(UnzipToFolder((pack + "/home.zip").c_str(), m_caches.c_str()));
        m_bundle = m_root / "bundle";
        std::filesystem::copy(pack + "/bundle", m_bundle);
        platform::Folders::SetResources(m_bundle);
        core::ZavUtil::ResetForTesting();
    }

    void TearDown() override {
        platform::Folders::SetRoot("");
        core::ZavUtil::ResetForTesting();
    }

    std::string Home(const std::string& relative) const { return m_caches + "/home/" + relative; }
    // Writes a file (made with its folders); returns its path.
    std::string WriteFile(const std::string& path, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return path;
    }

    TempFolder m_root;
    std::string m_caches;
    std::string m_bundle;
};
