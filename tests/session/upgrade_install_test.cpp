// Installing upgrade packages: names and folders from the server stay in the
// client's folders, a package is unpacked whole or not at all, and copies
// replace their target in one step.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "upgrade_install.h"

namespace {

namespace upgrade = zav::mobile::upgrade;
namespace fs = std::filesystem;

std::string Fixture(const char* lpszName) {
    return std::string(CLIENT_TEST_DATA) + "/zip/" + lpszName;
}

TEST(UpgradeInstall, NamesAndFoldersFromTheServer) {
    const struct {
        const char* lpszFile;
        const char* lpszLocal;
    } names[] = {
        {"pkg.zip", "pkg.zip"},
        {"http://127.0.0.1:8080/down/v2/pkg.zip", "pkg.zip"},
        {"..\\..\\cfg\\roved.xml", "roved.xml"},
        {"../../etc/passwd", "passwd"},
        {"", ""},
        {"dir/", ""},
        {"a/..", ""},
        {".", ""},
        {"*.*", ""},
        {"pkg?.zip", ""},
    };
    for (const auto& n : names)
        EXPECT_EQ(n.lpszLocal, upgrade::LocalFileName(n.lpszFile)) << n.lpszFile;

    const struct {
        const char* lpszPath;
        const char* lpszFolder;
    } folders[] = {
        {"", "/home/"},
        {"hqcfg", "/home/hqcfg/"},
        {"hqcfg/", "/home/hqcfg/"},
        {"a\\b", "/home/a/b/"},
        {"a/..b/c", "/home/a/..b/c/"},
        {"..", ""},
        {"a/../../x", ""},
        {"..\\x", ""},
        {"/etc", ""},
        {"\\etc", ""},
    };
    for (const auto& f : folders)
        EXPECT_EQ(f.lpszFolder, upgrade::InstallFolder("/home/", f.lpszPath)) << f.lpszPath;
}

TEST(UpgradeInstall, UnpacksWholeIntoItsFolder) {
    TempFolder dir;
    dir.Write("home/pkgs/hello.txt", "old\n");
    dir.Write("home/pkgs/keep.txt", "kept\n");
    fs::create_directories(dir / "tmp");
    ASSERT_TRUE(upgrade::UnpackInto(Fixture("basic.zip"), dir / "home/pkgs/", dir / "tmp"));
    EXPECT_NE("old\n", TempFolder::Read(dir / "home/pkgs/hello.txt"));
    EXPECT_EQ("kept\n", TempFolder::Read(dir / "home/pkgs/keep.txt"));
    EXPECT_EQ(40000u, fs::file_size(dir / "home/pkgs/dir/sub/data.bin"));
    EXPECT_TRUE(fs::is_directory(dir / "home/pkgs/empty"));
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the scratch folder goes";
}

// What a package put in place is recorded under the home folder as paths
// of the pack's form, so that the pack's start-up check leaves it.
TEST(UpgradeInstall, PlacedFilesAreRecordedUnderTheHomeFolder) {
    TempFolder dir;
    fs::create_directories(dir / "tmp");
    std::vector<std::string> placed;
    ASSERT_TRUE(
        upgrade::UnpackInto(Fixture("basic.zip"), dir / "home/pkgs/", dir / "tmp", &placed));
    EXPECT_EQ(placed.size(), 4u) << "the files, not the folders";
    const std::string home = dir / "home/";
    ASSERT_TRUE(upgrade::RecordUpgradedFiles(home, placed));
    ASSERT_TRUE(upgrade::RecordUpgradedFiles(
        home, {home + "syscfg/roved.xml", dir / "elsewhere.txt", home + "pkgs/hello.txt"}));
    const std::set<std::string> record = upgrade::UpgradedFiles(dir / "home");
    EXPECT_EQ(record.count("home/pkgs/hello.txt"), 1u);
    EXPECT_EQ(record.count("home/pkgs/dir/sub/data.bin"), 1u);
    EXPECT_EQ(record.count("home/syscfg/roved.xml"), 1u);
    EXPECT_EQ(record.size(), 5u) << "each once; none outside the home folder";
    EXPECT_TRUE(upgrade::UpgradedFiles(dir / "nowhere").empty());
}

TEST(UpgradeInstall, RefusedArchivesLeaveTheInstalledFiles) {
    for (const char* lpszZip :
         {"slip_dotdot.zip", "slip_nested.zip", "slip_backslash.zip", "slip_absolute.zip",
          "badcrc.zip", "truncated.zip", "no-such.zip"}) {
        SCOPED_TRACE(lpszZip);
        TempFolder dir;
        dir.Write("home/pkgs/ok.txt", "old\n");
        dir.Write("home/pkgs/good.txt", "old\n");
        fs::create_directories(dir / "tmp");
        EXPECT_FALSE(upgrade::UnpackInto(Fixture(lpszZip), dir / "home/pkgs/", dir / "tmp"));
        // The entries before the refused one were not put in place either.
        EXPECT_EQ("old\n", TempFolder::Read(dir / "home/pkgs/ok.txt"));
        EXPECT_EQ("old\n", TempFolder::Read(dir / "home/pkgs/good.txt"));
        EXPECT_FALSE(fs::exists(dir / "home/evil.txt"));
        EXPECT_FALSE(fs::exists(dir / "evil.txt"));
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
    // A folder of the archive where the target holds a file: nothing moves.
    TempFolder dir;
    dir.Write("home/pkgs/dir", "a file\n");
    dir.Write("home/pkgs/hello.txt", "old\n");
    fs::create_directories(dir / "tmp");
    EXPECT_FALSE(upgrade::UnpackInto(Fixture("basic.zip"), dir / "home/pkgs/", dir / "tmp"));
    EXPECT_EQ("old\n", TempFolder::Read(dir / "home/pkgs/hello.txt"));
}

TEST(UpgradeInstall, CopyReplacesAndDigestMatchesOpenSSL) {
    TempFolder dir;
    const std::string strData(100000, 'x');
    const std::string strFile = dir.Write("tmp/roved.xml", strData);
    dir.Write("home/syscfg/roved.xml", "old");
    ASSERT_TRUE(upgrade::CopyInto(strFile, dir / "home/syscfg/", "roved.xml"));
    EXPECT_EQ(strData, TempFolder::Read(dir / "home/syscfg/roved.xml"));
    ASSERT_TRUE(upgrade::CopyInto(strFile, dir / "home/new/", "roved.xml"));
    EXPECT_FALSE(upgrade::CopyInto(dir / "tmp/none", dir / "home/syscfg/", "none"));

    unsigned char digest[16];
    unsigned int n = 0;
    EVP_Digest(strData.data(), strData.size(), digest, &n, EVP_md5(), nullptr);
    char szHex[33];
    for (int i = 0; i < 16; ++i) snprintf(szHex + i * 2, 3, "%02x", digest[i]);
    EXPECT_EQ(szHex, upgrade::FileMD5Hex(strFile));
    EXPECT_EQ("", upgrade::FileMD5Hex(dir / "tmp/none"));
}

}  // namespace
