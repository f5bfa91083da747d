// The start-up check of an installed pack against the pack's list of files:
// the generated pack's list names every file of its archives with its size
// and digest; damaged and missing files are put back from the archive that
// holds them, one log line each, while the client's own changes stay; a
// pack without a usable list, or whose archive disagrees with its list,
// changes nothing it cannot vouch for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "config_pack.h"
#include "files/atomic_file.h"
#include "pack_check.h"
#include "pack_file_list.h"
#include "pack_zip_builder.h"
#include "temp_folder.h"
#include "unzip.h"
#include "upgrade_install.h"

namespace fs = std::filesystem;
using shell::PackResult;

// A named namespace: the tests compile in batches with other files.
namespace packcheck {

const std::string kPack = CLIENT_PACK_DIR;

// The names of the regular files an archive holds.
std::set<std::string> FilesOf(const std::string& archive) {
    std::set<std::string> names;
    CUnzipFile zip;
    if (!zip.OpenArchive(archive.c_str())) return names;
    for (bool more = zip.FirstEntry(); more; more = zip.NextEntry()) {
        char name[1024];
        UnzipEntryInfo info;
        if (!zip.GetEntryInfo(&info, name, sizeof(name), nullptr, 0, nullptr, 0)) break;
        if (info.uncompressedSize > 0 || name[std::strlen(name) - 1] != '/') names.insert(name);
    }
    return names;
}

class PackCheck : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_EQ(shell::InstallFirstPack(Caches(), kPack + "/home.zip", "1.0", &error),
                  PackResult::kInstalled)
            << error;
        ASSERT_EQ(shell::InstallSecondPack(Caches(), kPack + "/home2.zip", &error),
                  PackResult::kInstalled)
            << error;
    }
    std::string Caches() const { return m_temp / "Caches"; }
    std::string Installed(const std::string& relative) const { return Caches() + "/" + relative; }
    std::string Read(const std::string& relative) const {
        return platform::ReadWholeFile(Installed(relative)).value_or("<none>");
    }
    // The file as the pack has it (the generator's output beside the
    // archives).
    std::string Packed(const std::string& relative) const {
        return platform::ReadWholeFile(kPack + "/" + relative).value_or("<none>");
    }
    shell::PackCheckResult Check(std::vector<std::string>* lines,
                                 std::vector<std::string> archives = {}) {
        if (archives.empty()) archives = {kPack + "/home.zip", kPack + "/home2.zip"};
        return shell::CheckInstalledPack(
            Caches(), archives, [lines](const std::string& line) { lines->push_back(line); });
    }
    TempFolder m_temp;
};

TEST_F(PackCheck, TheListNamesEveryFileOfTheArchivesWithItsSizeAndDigest) {
    const auto text = platform::ReadWholeFile(kPack + "/" + core::kPackFileListPath);
    ASSERT_TRUE(text);
    std::string error;
    const auto list = core::ParsePackFileList(*text, &error);
    ASSERT_TRUE(list) << error;
    std::set<std::string> listed;
    for (const core::PackFileEntry& entry : *list) {
        listed.insert(entry.path);
        const std::string bytes = Packed(entry.path);
        EXPECT_EQ(bytes.size(), entry.size) << entry.path;
        EXPECT_EQ(core::PackFileDigest(bytes), entry.md5) << entry.path;
    }
    std::set<std::string> archived = FilesOf(kPack + "/home.zip");
    for (const std::string& name : FilesOf(kPack + "/home2.zip")) archived.insert(name);
    archived.erase(core::kPackFileListPath);
    EXPECT_EQ(listed, archived) << "what the generator wrote is what the archives hold";

    // A sound installed pack: everything compared, nothing touched.
    std::vector<std::string> lines;
    const shell::PackCheckResult result = Check(&lines);
    EXPECT_TRUE(result.listed);
    EXPECT_EQ(result.checked, listed.size());
    EXPECT_TRUE(result.repaired.empty());
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(PackCheck, DamagedAndMissingFilesArePutBackWithOneLineEach) {
    struct Case {
        const char* file;
        std::function<void(const std::string&)> damage;
        const char* line;  // what its log line says; empty: left as it is
    };
    const auto truncate = [](const std::string& path) {
        ASSERT_TRUE(platform::WriteFileAtomically(path, "<?xml"));
    };
    const auto scramble = [](const std::string& path) {
        std::string bytes = platform::ReadWholeFile(path).value();
        bytes[bytes.size() / 2] ^= 0x20;
        ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));
    };
    const auto remove = [](const std::string& path) { fs::remove(path); };
    const auto folder = [](const std::string& path) {
        fs::remove(path);
        fs::create_directories(path + "/inside");
    };
    const Case cases[] = {
        {"home/syscfg/UIConfig.xml", truncate, "was damaged (5 bytes, the pack's"},
        {"home/syscfg/size_set.xml", scramble, "was damaged (its digest differs from the pack's)"},
        {"home/jycfg/eTrade.xml", remove, "was missing"},
        {"home/syscfg/timecfg.ini", folder, "was not a regular file"},
        {"home/misc/FT2JT.dat", truncate, "was damaged"},
        // The client's own files: a change stays, a missing one comes back.
        {"home/syscfg/roved.xml", truncate, ""},
        {"home/controllercustomsetting.plist", scramble, ""},
        {"home/user/customsetting.plist", remove, "was missing"},
    };
    for (const Case& c : cases) c.damage(Installed(c.file));
    const std::string changedSettings = Read("home/syscfg/roved.xml");

    std::vector<std::string> lines;
    const shell::PackCheckResult result = Check(&lines);
    EXPECT_TRUE(result.failed.empty());
    size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (*c.line == '\0') {
            EXPECT_NE(Read(c.file), Packed(c.file));
            continue;
        }
        ++expected;
        EXPECT_EQ(Read(c.file), Packed(c.file));
        size_t said = 0;
        for (const std::string& line : lines)
            if (line.find(c.file) != std::string::npos) {
                ++said;
                EXPECT_NE(line.find(c.line), std::string::npos) << line;
                EXPECT_NE(line.find("put back from home"), std::string::npos) << line;
            }
        EXPECT_EQ(said, 1u);
    }
    EXPECT_EQ(result.repaired.size(), expected);
    EXPECT_EQ(lines.size(), expected);
    EXPECT_EQ(Read("home/syscfg/roved.xml"), changedSettings);

    // Sound again: the next check has nothing to say.
    lines.clear();
    EXPECT_TRUE(Check(&lines).repaired.empty());
    EXPECT_TRUE(lines.empty());

    // A file an upgrade package installed over the pack stays as it is.
    const std::string upgraded = Installed("home/config/zbparam.xml");
    ASSERT_TRUE(platform::WriteFileAtomically(upgraded, "<upgraded/>"));
    ASSERT_TRUE(zav::mobile::upgrade::RecordUpgradedFiles(Caches() + "/home/", {upgraded}));
    EXPECT_TRUE(Check(&lines).repaired.empty());
    EXPECT_EQ(Read("home/config/zbparam.xml"), "<upgraded/>");
}

TEST_F(PackCheck, WhatThePackCannotVouchForIsLeftAndSaid) {
    fs::remove(Installed("home/syscfg/UIConfig.xml"));

    // An archive without a list: one line, nothing touched.
    std::vector<std::string> lines;
    const std::string bare = m_temp / "bare.zip";
    PackZipBuilder().File("home/syscfg/UIConfig.xml", "<x/>").WriteTo(bare);
    const shell::PackCheckResult unlisted = Check(&lines, {bare});
    EXPECT_FALSE(unlisted.listed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the installed files are not checked"), std::string::npos);
    EXPECT_FALSE(fs::exists(Installed("home/syscfg/UIConfig.xml")));

    // An archive whose file differs from its list: not put back.
    const std::string list = "1\t" + core::PackFileDigest("A") + "\thome/syscfg/UIConfig.xml\n";
    const std::string lying = m_temp / "lying.zip";
    PackZipBuilder()
        .File(core::kPackFileListPath, list)
        .File("home/syscfg/UIConfig.xml", "B")
        .WriteTo(lying);
    lines.clear();
    const shell::PackCheckResult refused = Check(&lines, {lying});
    EXPECT_EQ(refused.failed, std::vector<std::string>{"home/syscfg/UIConfig.xml"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot be put back: its entry in lying.zip differs from the list"),
              std::string::npos)
        << lines[0];
    EXPECT_FALSE(fs::exists(Installed("home/syscfg/UIConfig.xml")));

    // A list line of another form, or a path out of home/: the list is
    // not used.
    for (const char* bad :
         {"12\tnot-a-digest\thome/a\n", "1\t0cc175b9c0f1b6a831c399e269772661\thome/../a\n"}) {
        SCOPED_TRACE(bad);
        std::string why;
        EXPECT_FALSE(core::ParsePackFileList(bad, &why));
        EXPECT_NE(why.find("line 1"), std::string::npos);
    }
}

TEST_F(PackCheck, AnUnreadableFileAndALinkedFolderAreMendedInPlaceNotFollowed) {
    // A pack file of mode 000, and the trade settings' folder replaced by a
    // link to a folder outside the home.
    const std::string locked = "home/syscfg/UIConfig.xml";
    ASSERT_EQ(chmod(Installed(locked).c_str(), 0), 0);
    const std::string outside = m_temp / "outside";
    fs::create_directories(outside);
    ASSERT_TRUE(platform::WriteFileAtomically(outside + "/theirs.txt", "theirs"));
    fs::remove_all(Installed("home/jycfg"));
    fs::create_directory_symlink(outside, Installed("home/jycfg"));

    std::vector<std::string> lines;
    const shell::PackCheckResult result = Check(&lines);
    EXPECT_TRUE(result.failed.empty()) << result.failed.front();
    struct stat st;
    ASSERT_EQ(stat(Installed(locked).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, shell::kPackFileMode);
    EXPECT_EQ(Read(locked), Packed(locked));
    ASSERT_EQ(lstat(Installed("home/jycfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << "the link is replaced by a folder";
    EXPECT_EQ(Read("home/jycfg/eTrade.xml"), Packed("home/jycfg/eTrade.xml"));
    // Nothing was written through the link.
    std::set<std::string> there;
    for (const auto& entry : fs::directory_iterator(outside))
        there.insert(entry.path().filename().string());
    EXPECT_EQ(there, std::set<std::string>{"theirs.txt"});
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) {
                                return line.find(locked + " was unreadable") != std::string::npos;
                            }),
              1);
    size_t underLink = 0;
    for (const std::string& line : lines)
        if (line.find("lay under home/jycfg, which was no folder") != std::string::npos)
            ++underLink;
    EXPECT_EQ(underLink, 1u) << "the first file names the link; the rest were missing";

    // Mended for good: the next start has nothing to say.
    lines.clear();
    EXPECT_TRUE(Check(&lines).repaired.empty());
    EXPECT_TRUE(lines.empty()) << lines.front();
}

}  // namespace packcheck
