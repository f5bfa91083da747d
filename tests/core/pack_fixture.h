// A test over the generated configuration pack: a fresh root folder with
// home.zip and home2.zip unpacked under its caches folder, a copy of the
// bundle's resources, a 375 by 667 point phone and fresh display flags.
// Tests break single files of the pack through WriteHome and RemoveHome.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "device/main_screen.h"
#include "files/folders.h"
#include "temp_folder.h"
#include "unzip.h"
#include "zav_util.h"

class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.Path().empty());
        platform::Folders::SetRoot(m_root.Path());
        m_caches = platform::Folders::Caches();
        m_documents = platform::Folders::Documents();
        std::string pack = CLIENT_PACK_DIR;
        ASSERT_TRUE(UnzipToFolder((pack + "/home.zip").c_str(), m_caches.c_str()));
        ASSERT_TRUE(UnzipToFolder((pack + "/home2.zip").c_str(), m_caches.c_str()));
        m_bundle = m_root / "bundle";
        std::filesystem::copy(pack + "/bundle", m_bundle);
        platform::Folders::SetResources(m_bundle);
        platform::SetMainScreen({});
        core::ZavUtil::ResetForTesting();
    }

    void TearDown() override {
        platform::Folders::SetRoot("");
        platform::SetMainScreen({});
        core::ZavUtil::ResetForTesting();
    }

    std::string Home(const std::string& relative) const { return m_caches + "/home/" + relative; }
    void WriteHome(const std::string& relative, const std::string& content) const {
        WriteAt(Home(relative), content);
    }
    void RemoveHome(const std::string& relative) const { std::filesystem::remove(Home(relative)); }
    void WriteBundle(const std::string& name, const std::string& content) const {
        WriteAt(m_bundle + "/" + name, content);
    }
    static void WriteAt(const std::string& path, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string ReadAt(const std::string& path) { return testsupport::ReadFile(path); }
    static void SetScreen(platform::InterfaceIdiom idiom, double width, double height) {
        platform::SetMainScreen({idiom, width, height});
    }

    TempFolder m_root;
    std::string m_caches;
    std::string m_documents;
    std::string m_bundle;
};
