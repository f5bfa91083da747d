// Installing the configuration pack under a caches folder: first start,
// same version, new version (user state kept, files the archive lacks
// kept), the second pack once per version, and damaged or hostile archives
// refused with the previous pack left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_pack.h"
#include "files/atomic_file.h"
#include "pack_zip_builder.h"
#include "plist/property_list.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using shell::PackResult;

class ConfigPackTest : public ::testing::Test {
protected:
    std::string Caches() const { return m_temp / "caches"; }
    std::string Read(const std::string& relative) const {
        return platform::ReadWholeFile(Caches() + "/" + relative).value_or("<missing>");
    }
    void Put(const std::string& relative, const std::string& text) const {
        fs::create_directories(fs::path(Caches() + "/" + relative).parent_path());
        ASSERT_TRUE(platform::WriteFileAtomically(Caches() + "/" + relative, text));
    }
    platform::Value Record() const {
        // Built in place: gcc's uninitialised-use check misreads a Value
        // moved out of an optional temporary.
        platform::Value record;
        if (auto read = platform::ReadPropertyListFile(shell::PackVersionRecordPath(Caches())))
            record = std::move(*read);
        return record;
    }
    std::string Zip(const std::string& name, const PackZipBuilder& zip) const {
        const std::string path = m_temp / name;
        zip.WriteTo(path);
        return path;
    }
    // Names in the caches folder other than home/: scratch folders left over.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Caches()))
            if (e.path().filename() != "home") names.push_back(e.path().filename().string());
        return names;
    }

    // Version 1.0: configuration, seeds of user state and a file that a
    // later version no longer ships; folders by a final '/' or by their mode.
    PackZipBuilder Version1() const {
        PackZipBuilder zip;
        zip.Folder("home/")
            .Folder("home/syscfg")
            .File("home/syscfg/qscfg.ini", "v1 config")
            .File("home/syscfg/old-only.ini", "dropped later")
            .File("home/controllercustomsetting.plist", "seed settings v1")
            .File("home/user/zxg.plist", "seed list v1");
        return zip;
    }

    TempFolder m_temp;
};

TEST_F(ConfigPackTest, FirstStartSameVersionAndUpgrade) {
    const std::string v1 = Zip("home.zip", Version1());
    const std::string second =
        Zip("home2.zip", PackZipBuilder().File("home/misc/FT2JT.dat", "table"));

    // First start: installed, the record holds the version only, then the
    // second pack adds "UnZip2".
    std::string error;
    ASSERT_EQ(shell::InstallFirstPack(Caches(), v1, "1.0", &error), PackResult::kInstalled)
        << error;
    EXPECT_EQ(Read("home/syscfg/qscfg.ini"), "v1 config");
    EXPECT_EQ(Read("home/user/zxg.plist"), "seed list v1");
    EXPECT_EQ(Record(),
              platform::Value(platform::Dictionary{{"CFBundleShortVersionString", "1.0"}}));
    EXPECT_FALSE(shell::IsSecondPackInstalled(Caches()));
    ASSERT_EQ(shell::InstallSecondPack(Caches(), second, &error), PackResult::kInstalled) << error;
    EXPECT_EQ(Read("home/misc/FT2JT.dat"), "table");
    EXPECT_EQ(Record()["UnZip2"].String(), "1");
    EXPECT_TRUE(Leftovers().empty());

    // Same version: nothing is unpacked again, by either pack.
    Put("home/syscfg/qscfg.ini", "edited in place");
    Put("home/misc/FT2JT.dat", "edited table");
    EXPECT_EQ(shell::InstallFirstPack(Caches(), v1, "1.0"), PackResult::kCurrent);
    EXPECT_EQ(shell::InstallSecondPack(Caches(), second), PackResult::kCurrent);
    EXPECT_EQ(Read("home/syscfg/qscfg.ini"), "edited in place");
    EXPECT_EQ(Read("home/misc/FT2JT.dat"), "edited table");

    // The user changes their state; then version 1.1 comes.
    Put("home/controllercustomsetting.plist", "user settings");
    Put("home/user/zxg.plist", "user list");
    Put("home/tmp/head.png", "photo");
    PackZipBuilder next;
    next.File("home/syscfg/qscfg.ini", "v1.1 config")
        .File("home/controllercustomsetting.plist", "seed settings v1.1")
        .File("home/user/zxg.plist", "seed list v1.1")
        .File("home/user/new-seed.plist", "new seed");
    ASSERT_EQ(shell::InstallFirstPack(Caches(), Zip("home-1.1.zip", next), "1.1", &error),
              PackResult::kInstalled)
        << error;
    EXPECT_EQ(Read("home/syscfg/qscfg.ini"), "v1.1 config");
    EXPECT_EQ(Read("home/syscfg/old-only.ini"), "dropped later");  // not in the archive: kept
    EXPECT_EQ(Read("home/tmp/head.png"), "photo");
    EXPECT_EQ(Read("home/controllercustomsetting.plist"), "user settings");
    EXPECT_EQ(Read("home/user/zxg.plist"), "user list");
    EXPECT_EQ(Read("home/user/new-seed.plist"), "new seed");  // absent before: seeded
    EXPECT_EQ(Record(),
              platform::Value(platform::Dictionary{{"CFBundleShortVersionString", "1.1"}}));
    // The second pack follows again for the new version.
    EXPECT_EQ(shell::InstallSecondPack(Caches(), second), PackResult::kInstalled);
    EXPECT_EQ(Read("home/misc/FT2JT.dat"), "table");
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ConfigPackTest, RecordMustHoldTheVersionExactly) {
    ASSERT_EQ(shell::InstallFirstPack(Caches(), Zip("home.zip", Version1()), "1.0"),
              PackResult::kInstalled);
    for (const char* other : {"1.0 ", "1.00", "1", " 1.0", ""})
        EXPECT_FALSE(shell::IsPackCurrent(Caches(), other)) << '"' << other << '"';
    EXPECT_TRUE(shell::IsPackCurrent(Caches(), "1.0"));

    // An unreadable record counts as another version.
    Put("home/syscfg/version.plist", "not a property list");
    EXPECT_FALSE(shell::IsPackCurrent(Caches(), "1.0"));
    EXPECT_EQ(shell::InstallFirstPack(Caches(), Zip("home.zip", Version1()), "1.0"),
              PackResult::kInstalled);
    EXPECT_TRUE(shell::IsPackCurrent(Caches(), "1.0"));
}

TEST_F(ConfigPackTest, HostileOrDamagedArchivesInstallNothing) {
    ASSERT_EQ(shell::InstallFirstPack(Caches(), Zip("home.zip", Version1()), "1.0"),
              PackResult::kInstalled);
    ASSERT_EQ(shell::InstallSecondPack(
                  Caches(), Zip("home2.zip", PackZipBuilder().File("home/misc/t", "table"))),
              PackResult::kInstalled);

    struct Case {
        const char* what;
        PackZipBuilder zip;
        const char* why;  // in the error text
    };
    // Every archive starts with a good entry, so a refusal must undo it.
    auto good = [] { return PackZipBuilder().File("home/syscfg/qscfg.ini", "hostile config"); };
    Case cases[] = {
        {"parent folder", good().File("../escaped", "x"), "outside home/"},
        {"parent inside home", good().File("home/../../escaped", "x"), "outside home/"},
        {"absolute name", good().File("/tmp/escaped-absolute", "x"), "outside home/"},
        {"backslash parent", good().File("home\\..\\..\\escaped", "x"), "outside home/"},
        {"outside home", good().File("other/file", "x"), "outside home/"},
        {"dot part", good().File("home/./syscfg/x", "x"), "outside home/"},
        {"empty part", good().File("home//x", "x"), "outside home/"},
        {"symbolic link", good().Link("home/syscfg/link", "/etc/passwd"), "link"},
        {"link then write through it", good().Link("home/l", "..").File("home/l/escaped", "x"),
         "link"},
        {"bad checksum", good().BadCrc().File("home/syscfg/other.ini", "x"), "cannot extract"},
        {"no entries", PackZipBuilder(), "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const std::string archive = Zip("hostile.zip", c.zip);
        EXPECT_EQ(shell::InstallFirstPack(Caches(), archive, "2.0", &error), PackResult::kFailed);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(Read("home/syscfg/qscfg.ini"), "v1 config");
        EXPECT_TRUE(shell::IsPackCurrent(Caches(), "1.0"));
        EXPECT_TRUE(shell::IsSecondPackInstalled(Caches()));

        // The second pack is refused the same way; "UnZip2" is not set.
        ASSERT_TRUE(platform::WritePropertyListFile(
            shell::PackVersionRecordPath(Caches()),
            platform::Value(platform::Dictionary{{"CFBundleShortVersionString", "1.0"}})));
        error.clear();
        EXPECT_EQ(shell::InstallSecondPack(Caches(), archive, &error), PackResult::kFailed);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_FALSE(shell::IsSecondPackInstalled(Caches()));
        EXPECT_EQ(Read("home/syscfg/qscfg.ini"), "v1 config");

        EXPECT_FALSE(fs::exists(m_temp / "escaped"));
        EXPECT_FALSE(fs::exists("/tmp/escaped-absolute"));
        EXPECT_TRUE(Leftovers().empty());
        ASSERT_TRUE(platform::WritePropertyListFile(
            shell::PackVersionRecordPath(Caches()),
            platform::Value(
                platform::Dictionary{{"CFBundleShortVersionString", "1.0"}, {"UnZip2", "1"}})));
    }

    // Not a zip at all, and no archive.
    const std::string junk = m_temp.Write("junk.zip", "PK but not really");
    EXPECT_EQ(shell::InstallFirstPack(Caches(), junk, "2.0"), PackResult::kFailed);
    EXPECT_EQ(shell::InstallFirstPack(Caches(), m_temp / "none.zip", "2.0"), PackResult::kFailed);
    EXPECT_EQ(shell::InstallSecondPack(Caches(), m_temp / "none.zip"), PackResult::kMissing);
    EXPECT_TRUE(shell::IsPackCurrent(Caches(), "1.0"));
}

// An archive past the extraction limits is refused, with the limit it
// passed in the error, before the entry past it is written: a small entry
// of zeros does not fill the disk.
TEST_F(ConfigPackTest, ArchivesPastTheLimitsAreRefusedBeforeTheEntryIsWritten) {
    ASSERT_EQ(shell::InstallFirstPack(Caches(), Zip("home.zip", Version1()), "1.0"),
              PackResult::kInstalled);
    std::string error;
    const std::string bomb =
        Zip("bomb.zip", PackZipBuilder().File("home/a", "a").Zeros("home/zeros", 300u << 20));
    EXPECT_LT(fs::file_size(bomb), 1u << 20);
    EXPECT_EQ(shell::InstallFirstPack(Caches(), bomb, "2.0", &error), PackResult::kFailed);
    EXPECT_NE(error.find("\"home/zeros\" unpacks to 314572800 bytes, more than the 67108864"),
              std::string::npos)
        << error;
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(shell::IsPackCurrent(Caches(), "1.0"));

    struct Case {
        const char* what;
        PackZipBuilder zip;
        const char* why;  // empty: extracted
    };
    UnzipLimits limits;
    limits.nEntryBytes = 100;
    limits.nTotalBytes = 250;
    limits.nEntries = 3;
    const std::string hundred(100, 'h');
    const Case cases[] = {
        {"an entry at the limit", PackZipBuilder().File("home/a", hundred), ""},
        {"an entry past it", PackZipBuilder().File("home/a", hundred + "!"),
         "\"home/a\" unpacks to 101 bytes, more than the 100 an entry may hold"},
        {"a deflated entry past it", PackZipBuilder().Zeros("home/z", 101), "unpacks to 101 bytes"},
        {"the total at the limit",
         PackZipBuilder()
             .File("home/a", hundred)
             .File("home/b", hundred)
             .File("home/c", hundred.substr(50)),
         ""},
        {"the total past it",
         PackZipBuilder()
             .File("home/a", hundred)
             .File("home/b", hundred)
             .File("home/c", hundred.substr(49)),
         "\"home/c\" takes the archive past 250 bytes unpacked"},
        {"entries past the count",
         PackZipBuilder()
             .Folder("home/")
             .File("home/a", "a")
             .File("home/b", "b")
             .File("home/c", "c"),
         "more than 3 entries"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = m_temp / ("limits-" + std::to_string(++n));
        fs::create_directories(folder);
        error.clear();
        const bool done =
            shell::ExtractPackArchive(Zip("limits.zip", c.zip), folder.string(), &error, limits);
        EXPECT_EQ(done, *c.why == '\0') << error;
        if (!done) {
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
        }
        uintmax_t written = 0;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file()) written += e.file_size();
        EXPECT_LE(written, limits.nTotalBytes);
    }
}

TEST_F(ConfigPackTest, FirstStartWithAFailedArchiveLeavesNoTree) {
    EXPECT_EQ(shell::InstallFirstPack(Caches(), Zip("home.zip", PackZipBuilder().File("../x", "x")),
                                      "1.0"),
              PackResult::kFailed);
    EXPECT_FALSE(fs::exists(Caches() + "/home"));
    EXPECT_FALSE(shell::HasInstalledPack(Caches()));
    // The second pack needs a record to add to.
    EXPECT_EQ(shell::InstallSecondPack(Caches(),
                                       Zip("home2.zip", PackZipBuilder().File("home/misc/t", "t"))),
              PackResult::kFailed);
}

// The pack the build generates installs whole.
TEST_F(ConfigPackTest, GeneratedPackInstalls) {
    const std::string pack = CLIENT_PACK_DIR;
    std::string error;
    ASSERT_EQ(shell::InstallFirstPack(Caches(), pack + "/home.zip", "1.0", &error),
              PackResult::kInstalled)
        << error;
    ASSERT_EQ(shell::InstallSecondPack(Caches(), pack + "/home2.zip", &error),
              PackResult::kInstalled)
        << error;
    for (const char* file :
         {"home/syscfg/UIConfig.xml", "home/syscfg/qscfg.ini", "home/controllercustomsetting.plist",
          "home/config/colorset.xml", "home/skin/white/NavBar/back.png", "home/user/zxg.plist",
          "home/webApp/app/index.html", "home/misc/FT2JT.dat"})
        EXPECT_TRUE(fs::is_regular_file(Caches() + "/" + file)) << file;
}

}  // namespace
