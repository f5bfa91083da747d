// A test over fresh caches and documents folders under a scratch root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/folders.h"
#include "temp_folder.h"

class ShellFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.Path().empty());
        platform::Folders::SetRoot(m_root.Path());
        m_caches = platform::Folders::Caches();
        m_documents = platform::Folders::Documents();
    }
    void TearDown() override { platform::Folders::SetRoot(""); }

    std::string Caches(const std::string& relative) const { return m_caches + "/" + relative; }
    static void WriteAt(const std::string& path, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    TempFolder m_root;
    std::string m_caches;
    std::string m_documents;
};
