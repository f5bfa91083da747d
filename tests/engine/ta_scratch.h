// Helpers of the engine shell tests: a scratch folder removed with its
// contents at the end of the test, and whole-file reading.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TAScratchFolder {
public:
    TAScratchFolder() {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "tatest-XXXXXX").string();
        if (mkdtemp(strTemplate.data()) != nullptr) m_strPath = strTemplate;
    }
    ~TAScratchFolder() {
        std::error_code error;
        if (!m_strPath.empty()) std::filesystem::remove_all(m_strPath, error);
    }
    TAScratchFolder(const TAScratchFolder&) = delete;
    TAScratchFolder& operator=(const TAScratchFolder&) = delete;

    // The folder without a final '/'.
    const std::string& Path() const { return m_strPath; }
    // The folder with a final '/', as the engine joins names to folders.
    std::string Folder() const { return m_strPath + "/"; }
    std::string operator/(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

inline std::string TAReadFile(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
