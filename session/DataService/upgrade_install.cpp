#include "upgrade_install.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "atomic_file.h"
#include "hextext.h"
#include "md5util.h"
#include "unzip.h"

namespace zav {
namespace mobile {
namespace upgrade {

namespace fs = std::filesystem;

std::string LocalFileName(const char* lpszFileName) {
    const std::string strName = lpszFileName != nullptr ? lpszFileName : "";
    const size_t nSlash = strName.find_last_of("/\\");
    const std::string strLeaf = nSlash == std::string::npos ? strName : strName.substr(nSlash + 1);
    if (strLeaf.empty() || strLeaf == "." || strLeaf == ".." ||
        strLeaf.find_first_of("*?[") != std::string::npos)
        return std::string();
    return strLeaf;
}

std::string InstallFolder(const std::string& strHome, const char* lpszUnzipPath) {
    std::string strPath = lpszUnzipPath != nullptr ? lpszUnzipPath : "";
    for (char& c : strPath)
        if (c == '\\') c = '/';
    if (!strPath.empty() && strPath[0] == '/') return std::string();
    size_t nStart = 0;
    while (nStart <= strPath.size()) {
        const size_t nEnd = strPath.find('/', nStart);
        const std::string strPart =
            strPath.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        if (strPart == "..") return std::string();
        if (nEnd == std::string::npos) break;
        nStart = nEnd + 1;
    }
    std::string strFolder = strHome + strPath;
    if (strFolder.empty() || strFolder.back() != '/') strFolder += '/';
    return strFolder;
}

std::string FileMD5Hex(const std::string& strPath) {
    FILE* pFile = fopen(strPath.c_str(), "rb");
    if (pFile == nullptr) return std::string();
    MD5Context ctx;
    MD5Init(&ctx);
    std::vector<char> chunk(65536);
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pFile)) > 0)
        MD5Update(&ctx, chunk.data(), (DWORD)n);
    const bool bError = ferror(pFile) != 0;
    fclose(pFile);
    if (bError) return std::string();
    BYTE digest[16];
    MD5Final(digest, &ctx);
    return HexString(digest, sizeof(digest), false);
}

namespace {

// Every file of the unpacked tree can take its place in the target: no
// folder stands where a file goes, and no file where a folder goes.
bool FitsTarget(const fs::path& scratch, const fs::path& target) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(scratch, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path there = target / fs::relative(it->path(), scratch, ec);
        if (ec) return false;
        const fs::file_status status = fs::symlink_status(there, ec);
        if (!fs::exists(status)) continue;
        const bool bDir = it->is_directory(ec);
        if (bDir != fs::is_directory(status)) return false;
    }
    return !ec;
}

bool MoveTree(const fs::path& scratch, const fs::path& target, std::vector<std::string>* pPlaced) {
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec && !fs::is_directory(target)) return false;
    for (fs::recursive_directory_iterator it(scratch, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path there = target / fs::relative(it->path(), scratch, ec);
        if (ec) return false;
        if (it->is_directory(ec)) {
            fs::create_directories(there, ec);
            if (ec && !fs::is_directory(there)) return false;
            ec.clear();
        } else {
            fs::rename(it->path(), there, ec);
            if (ec) return false;
            if (pPlaced != nullptr) pPlaced->push_back(there.string());
        }
    }
    return !ec;
}

}  // namespace

bool UnpackInto(const std::string& strZip, const std::string& strTarget,
                const std::string& strScratchParent, std::vector<std::string>* pPlaced) {
    std::string strTemplate = strScratchParent;
    if (strTemplate.empty() || strTemplate.back() != '/') strTemplate += '/';
    strTemplate += "unpack-XXXXXX";
    std::vector<char> name(strTemplate.begin(), strTemplate.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return false;
    const fs::path scratch(name.data());
    bool bDone = UnzipToFolder(strZip.c_str(), scratch.c_str()) != FALSE;
    if (bDone)
        bDone = FitsTarget(scratch, fs::path(strTarget)) && MoveTree(scratch, strTarget, pPlaced);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return bDone;
}

bool CopyInto(const std::string& strFile, const std::string& strTarget,
              const std::string& strName) {
    const std::optional<std::string> data = platform::ReadWholeFile(strFile);
    if (!data || !platform::MakeFolders(strTarget, 0755)) return false;
    std::string strPath = strTarget;
    if (strPath.empty() || strPath.back() != '/') strPath += '/';
    return platform::WriteFileAtomically(strPath + strName, *data);
}

namespace {

// The home folder without a final separator.
fs::path HomeFolder(const std::string& strHome) {
    std::string strPath = strHome;
    while (strPath.size() > 1 && strPath.back() == '/') strPath.pop_back();
    return fs::path(strPath).lexically_normal();
}

}  // namespace

bool RecordFiles(const std::string& strHome, const char* lpszRecord,
                 const std::vector<std::string>& files) {
    if (files.empty()) return true;
    const fs::path home = HomeFolder(strHome);
    std::set<std::string> record = RecordedFiles(strHome, lpszRecord);
    for (const std::string& file : files) {
        const fs::path relative = fs::path(file).lexically_normal().lexically_relative(home);
        if (relative.empty() || *relative.begin() == "..") continue;
        record.insert("home/" + relative.generic_string());
    }
    std::string text;
    for (const std::string& path : record) text += path + "\n";
    const fs::path path = home / lpszRecord;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return platform::WriteFileAtomically(path.string(), text, 0600);
}

std::set<std::string> RecordedFiles(const std::string& strHome, const char* lpszRecord) {
    std::set<std::string> record;
    const std::optional<std::string> text =
        platform::ReadWholeFile((HomeFolder(strHome) / lpszRecord).string());
    if (!text) return record;
    size_t at = 0;
    while (at < text->size()) {
        const size_t end = text->find('\n', at);
        const std::string line =
            text->substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty()) record.insert(line);
        at = end == std::string::npos ? text->size() : end + 1;
    }
    return record;
}

bool RecordUpgradedFiles(const std::string& strHome, const std::vector<std::string>& files) {
    return RecordFiles(strHome, kUpgradedFilesRecord, files);
}

std::set<std::string> UpgradedFiles(const std::string& strHome) {
    return RecordedFiles(strHome, kUpgradedFilesRecord);
}

}  // namespace upgrade
}  // namespace mobile
}  // namespace zav
