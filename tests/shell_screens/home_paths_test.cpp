// The files a server's answer or the pack may name: read only from inside
// the pack's home folder, however the name is written and wherever a link on
// its way leads.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files/folders.h"
#include "home_paths.h"
#include "log/system_log.h"
#include "temp_folder.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

TEST(HomePathsTest, NamesStayInsideTheHomeFolder) {
    TempFolder root;
    ASSERT_FALSE(root.Path().empty());
    platform::Folders::SetRoot(root.Path());
    const std::string caches = platform::Folders::Caches();
    const std::string app = caches + "/home/webApp/app";
    fs::create_directories(app + "/news");
    // A sibling whose name starts with "home", and links out of home/, to
    // it and to a place inside it.
    fs::create_directories(caches + "/home-other");
    fs::create_directory_symlink(caches + "/home-other", app + "/other");
    fs::create_directory_symlink(caches, app + "/up");
    fs::create_directory_symlink(app + "/news", app + "/inside");

    const struct {
        std::string relative;
        bool read;
    } cases[] = {
        {"news/list.html", true},
        {"news/./list.html", true},
        {"missing/page.html", true},
        {"inside/list.html", true},
        {".", true},
        {"", false},
        {"..", false},
        {"news/../list.html", false},  // ".." is refused even where it stays inside
        {"../../Documents/a.txt", false},
        {"/etc/passwd", false},
        {"other/x.html", false},                      // "home-other" is not home/
        {"up/home/webApp/app/news/list.html", true},  // out and back in
        {"up/elsewhere.html", false},
        {std::string("news/list.html\0/../../../x", 26), false},
    };
    const platform::LogCapture log;
    for (const auto& c : cases) {
        const std::optional<std::string> path = PathInsideHome(app, c.relative, "test file");
        EXPECT_EQ(path.has_value(), c.read) << c.relative;
        if (path) {
            EXPECT_EQ(*path, app + "/" + c.relative);
        }
    }
    // Each refusal is logged with what asked for the file.
    EXPECT_TRUE(log.Contains("pages: test file \"other/x.html\" leads outside home/"));
    platform::Folders::SetRoot("");
}

}  // namespace
}  // namespace shell
