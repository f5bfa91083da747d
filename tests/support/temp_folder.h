// A scratch folder for file tests: made fresh under the system temp folder,
// removed with everything in it when the test ends.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixture.h"

class TempFolder {
public:
    TempFolder() {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "clibtest-XXXXXX").string();
        if (mkdtemp(strTemplate.data()) != nullptr) m_strPath = strTemplate;
    }
    ~TempFolder() {
        if (m_strPath.empty()) return;
        std::error_code error;
        // Restore write access first so read-only fixtures can be removed.
        std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_strPath, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder itself, without a final '/'.
    const std::string& Path() const { return m_strPath; }
    // The folder joined with a relative name.
    std::string operator/(const std::string& strName) const { return m_strPath + "/" + strName; }

    // Writes a file (creating its folders) and returns its full path.
    std::string Write(const std::string& strName, const std::string& strContent) const {
        std::string strPath = *this / strName;
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        std::ofstream(strPath, std::ios::binary) << strContent;
        return strPath;
    }

    static std::string Read(const std::string& strPath) { return testsupport::ReadFile(strPath); }

private:
    std::string m_strPath;
};
