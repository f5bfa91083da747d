// Atomic writes: a writer killed between writing and renaming leaves the old
// file, a writer killed at any moment leaves the old or the new file and
// never a mix; failures leave the target alone. Folders under a set root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "atomic_file.h"
#include "folders.h"
#include "temp_folder.h"

namespace {

void StopBeforeRename() { raise(SIGSTOP); }

TEST(AtomicFile, WriterKilledBeforeRenameLeavesTheOldFile) {
    TempFolder folder;
    const std::string path = folder / "state.plist";
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old content"));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::SetAtomicWriteBeforeRenameHook(&StopBeforeRename);
        platform::WriteFileAtomically(path, std::string(100000, 'n'));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child stops with its new file written and flushed";
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    EXPECT_EQ(platform::ReadWholeFile(path).value_or(""), "old content");
}

TEST(AtomicFile, WriterKilledAtAnyMomentLeavesOldOrNewNeverAMix) {
    TempFolder folder;
    const std::string path = folder / "list.blk";
    const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
    ASSERT_TRUE(platform::WriteFileAtomically(path, a));
    for (int round = 0; round < 20; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            for (int i = 0;; ++i) {
                platform::WriteFileAtomically(path, i % 2 == 0 ? b : a);
                if (i == round % 3) (void)!write(ready[1], "r", 1);  // kills land at varied points
            }
        }
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        kill(child, SIGKILL);
        int status;
        waitpid(child, &status, 0);
        const std::string content = platform::ReadWholeFile(path).value_or("");
        ASSERT_TRUE(content == a || content == b)
            << "round " << round << ": " << content.size() << " bytes";
    }
}

TEST(AtomicFile, FailuresLeaveTheTargetAndNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder / "kept.json";
    ASSERT_TRUE(platform::WriteFileAtomically(path, "{}", 0600));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Replacing keeps the file's permission bits.
    ASSERT_TRUE(platform::WriteFileAtomically(path, "{\"a\":1}", 0644));
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_FALSE(platform::WriteFileAtomically(folder / "missing/x.json", "{}"));
    EXPECT_FALSE(platform::WriteFileAtomically(folder.Path() + "/", "{}"));
    // A folder in the way of the rename.
    std::filesystem::create_directory(folder / "dir");
    EXPECT_FALSE(platform::WriteFileAtomically(folder / "dir", "{}"));

    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u) << "only kept.json and dir: no temporary file left behind";
    EXPECT_EQ(platform::ReadWholeFile(path).value_or(""), "{\"a\":1}");
    EXPECT_FALSE(platform::ReadWholeFile(folder / "none").has_value());
}

// Files that hold account data: the owner's alone in a folder only the
// owner enters, whether file and folder are new or were there with wider
// bits, and whatever the umask.
TEST(AtomicFile, PrivateFilesAreTheOwnersAloneInFoldersOnlyTheOwnerEnters) {
    TempFolder folder;
    const std::string old = folder / "old";
    ASSERT_TRUE(platform::MakeFolders(old, 0755));
    ASSERT_EQ(chmod(old.c_str(), 0755), 0);
    ASSERT_TRUE(platform::WriteFileAtomically(old + "/data.plist", "old", 0644));
    ASSERT_EQ(chmod((old + "/data.plist").c_str(), 0644), 0);
    const mode_t mask = umask(0);
    const std::string paths[] = {old + "/data.plist", folder / "new/deeper/data.plist"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(platform::WritePrivateFile(path, "account data"));
        struct stat file, parent;
        ASSERT_EQ(stat(path.c_str(), &file), 0);
        ASSERT_EQ(stat(path.substr(0, path.rfind('/')).c_str(), &parent), 0);
        EXPECT_EQ(file.st_mode & 0777, 0600u);
        EXPECT_EQ(parent.st_mode & 0777, 0700u);
        EXPECT_EQ(platform::ReadWholeFile(path).value_or(""), "account data");
    }
    umask(mask);
    EXPECT_FALSE(platform::WritePrivateFile(folder / "new/deeper/data.plist/x", "x"));
}

TEST(Folders, CachesAndDocumentsUnderTheRootOrTheXdgFolders) {
    TempFolder folder;
    platform::Folders::SetRoot(folder.Path() + "/");
    EXPECT_EQ(platform::Folders::Caches(), folder / "Caches");
    EXPECT_EQ(platform::Folders::Documents(), folder / "Documents");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Caches"));
    struct stat info;
    ASSERT_EQ(stat((folder / "Caches").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u) << "the client's folders are the owner's only";

    platform::Folders::SetRoot("");
    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("XDG_CACHE_HOME", (folder / "xdg-cache").c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", (folder / "home").c_str(), 1);
    EXPECT_EQ(platform::Folders::Caches(), folder / "xdg-cache/securities-client");
    EXPECT_EQ(platform::Folders::Documents(),
              folder / "home/.local/share/securities-client/Documents");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.c_str(), 1);

    EXPECT_EQ(platform::Folders::ShortVersion(), "1.0");
    platform::Folders::SetShortVersion("3.21");
    EXPECT_EQ(platform::Folders::ShortVersion(), "3.21");
    EXPECT_EQ(platform::Folders::Resources().substr(platform::Folders::Resources().rfind('/')),
              "/resources");
}

}  // namespace
