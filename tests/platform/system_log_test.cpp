// The system log's file: lines appended to it, and a symbolic link put at
// its path replaced by a file of the log's own instead of written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files/atomic_file.h"
#include "log/system_log.h"
#include "temp_folder.h"

namespace {

// Sends the log back to standard error when the test ends.
struct LogFileReset {
    ~LogFileReset() { platform::SetSystemLogFile(""); }
};

TEST(SystemLogFile, AppendsToTheFileAndReplacesALinkAtItsPathInsteadOfFollowingIt) {
    TempFolder temp;
    LogFileReset reset;
    const std::string outside = temp.Write("outside/notes.txt", "someone else's\n");
    const std::string path = temp / "logs/client.log";
    std::filesystem::create_directories(temp / "logs");

    // A plain file: kept, the lines appended.
    ASSERT_TRUE(platform::WriteFileAtomically(path, "earlier\n", 0600));
    ASSERT_TRUE(platform::SetSystemLogFile(path));
    platform::SystemLog("first line");
    ASSERT_TRUE(platform::SetSystemLogFile(""));
    std::string text = platform::ReadWholeFile(path).value_or("");
    EXPECT_EQ(text.rfind("earlier\n", 0), 0u) << text;
    EXPECT_NE(text.find("first line"), std::string::npos);

    // A link to a file elsewhere, and a dangling one: the target is never
    // written, the path becomes the log's own file.
    for (const std::string& target : {outside, temp / "outside/missing.txt"}) {
        SCOPED_TRACE(target);
        std::filesystem::remove(path);
        ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
        ASSERT_TRUE(platform::SetSystemLogFile(path));
        platform::SystemLog("through no link");
        ASSERT_TRUE(platform::SetSystemLogFile(""));
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_NE(platform::ReadWholeFile(path).value_or("").find("through no link"),
                  std::string::npos);
        EXPECT_EQ(platform::ReadWholeFile(outside).value_or(""), "someone else's\n");
        EXPECT_FALSE(std::filesystem::exists(temp / "outside/missing.txt"));
    }
}

}  // namespace
