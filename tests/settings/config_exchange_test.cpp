// The server tool's file table copied in and out of the exchange folder in
// real temporary folders: the rows each copy takes, the messages, a copy
// that fails in the middle (injected) leaving its target as it was, and a
// symbolic link in the exchange folder refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "config_exchange.h"
#include "config_pack.h"
#include "files/atomic_file.h"
#include "pack_check.h"

namespace {

namespace fs = std::filesystem;
using settings::ConfigExchange;

class ConfigExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/srvtool-exchange-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_caches = m_root + "/caches";
        m_documents = m_root + "/documents";
        fs::create_directories(m_caches);
        fs::create_directories(m_documents);
    }
    void TearDown() override { fs::remove_all(m_root); }

    void Write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Read(const std::string& path) {
        return platform::ReadWholeFile(path).value_or("<missing>");
    }
    std::string Caches(const std::string& rel) { return m_caches + "/" + rel; }
    std::string Exchange(const std::string& rel) { return m_documents + "/home/" + rel; }
    static std::vector<bool> Rows(std::initializer_list<int> rows) {
        std::vector<bool> checked(settings::kExchangeItemCount, false);
        for (int row : rows) checked[size_t(row)] = true;
        return checked;
    }
    // A working configuration with every item.
    void FillWorking() {
        Write(Caches("home/syscfg/roved.xml"), "<roved/>");
        Write(Caches("home/tabbar.plist"), "tabbar");
        Write(Caches("home/syscfg.json"), "{}");
        Write(Caches("home/user/customsetting.plist"), "custom");
        Write(Caches("home/jycfg/eTrade.xml"), "<trade/>");
        Write(Caches("home/jyhtml/index.html"), "index");
        Write(Caches("home/jyhtml/js/app.js"), "app");
        Write(Caches("home/log/a.log"), "log a");
    }

    std::string m_root, m_caches, m_documents;
};

TEST_F(ConfigExchangeTest, CopiesOutAndBackInTheCheckedRows) {
    FillWorking();
    ConfigExchange exchange(m_caches, m_documents);
    Write(Exchange("stale.txt"), "stale");
    EXPECT_EQ(exchange.CopyOut(Rows({0, 4, 5, 6})),
              std::vector<std::string>{settings::kCopyOutDone});
    EXPECT_FALSE(fs::exists(Exchange("stale.txt")));  // the folder is made anew
    EXPECT_EQ(Read(Exchange("engine.xml")), "<roved/>");
    EXPECT_EQ(Read(Exchange("eTrade.xml")), "<trade/>");
    EXPECT_EQ(Read(Exchange("jyhtml/js/app.js")), "app");
    EXPECT_EQ(Read(Exchange("log/a.log")), "log a");
    EXPECT_FALSE(fs::exists(Exchange("tabbar.plist")));

    // Changed in the exchange folder and copied in: the engine file lands
    // under its own name, the pages folder is replaced whole, log never.
    Write(Exchange("engine.xml"), "<changed/>");
    fs::remove(Exchange("jyhtml/index.html"));
    Write(Exchange("jyhtml/new.html"), "new");
    Write(Exchange("log/a.log"), "forged log");
    EXPECT_EQ(exchange.CopyIn(Rows({0, 5, 6})), std::vector<std::string>{settings::kCopyInDone});
    EXPECT_EQ(Read(Caches("home/syscfg/roved.xml")), "<changed/>");
    EXPECT_EQ(Read(Caches("home/jyhtml/new.html")), "new");
    EXPECT_FALSE(fs::exists(Caches("home/jyhtml/index.html")));
    EXPECT_EQ(Read(Caches("home/log/a.log")), "log a");
    // Nothing is left beside the targets.
    for (const auto& entry : fs::recursive_directory_iterator(m_root)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".new-"), std::string::npos) << entry.path();
        EXPECT_EQ(name.find(".old-"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(m_documents), fs::directory_iterator()), 1);
}

TEST_F(ConfigExchangeTest, ReportsMissingSourcesAndGoesOn) {
    ConfigExchange exchange(m_caches, m_documents);
    EXPECT_EQ(exchange.CopyIn(Rows({0})), std::vector<std::string>{settings::kCopyInSourceMissing});
    Write(Caches("home/tabbar.plist"), "tabbar");
    // Copy out: a missing file is reported, a missing pages folder becomes
    // an empty one.
    EXPECT_EQ(exchange.CopyOut(Rows({0, 1, 5})),
              (std::vector<std::string>{std::string("engine.xml") + settings::kCopyOutItemMissing,
                                        settings::kCopyOutDone}));
    EXPECT_TRUE(fs::is_directory(Exchange("jyhtml")));
    EXPECT_EQ(exchange.CopyIn(Rows({1, 2})),
              (std::vector<std::string>{std::string("syscfg.json") + settings::kCopyInItemMissing,
                                        settings::kCopyInDone}));
    EXPECT_EQ(exchange.CopyIn({}), std::vector<std::string>{settings::kCopyInDone});
}

TEST_F(ConfigExchangeTest, AFailedCopyLeavesEveryTargetAsItWas) {
    FillWorking();
    ConfigExchange exchange(m_caches, m_documents);
    ASSERT_EQ(exchange.CopyOut(Rows({0, 1, 2, 3, 4, 5, 6})).back(), settings::kCopyOutDone);
    Write(Exchange("engine.xml"), "<new engine/>");
    Write(Exchange("customsetting.plist"), "new custom");
    Write(Exchange("eTrade.xml"), "<new trade/>");
    Write(Exchange("jyhtml/index.html"), "new index");

    // Copy in fails on eTrade.xml: the rows before it are in, eTrade.xml and
    // the rows after it are untouched, and the message names the item.
    exchange.failCopy = [](const std::string& source) { return source.ends_with("/eTrade.xml"); };
    EXPECT_EQ(exchange.CopyIn(Rows({0, 3, 4, 5})),
              std::vector<std::string>{std::string(settings::kCopyInFailed) + "（eTrade.xml）"});
    EXPECT_EQ(Read(Caches("home/syscfg/roved.xml")), "<new engine/>");
    EXPECT_EQ(Read(Caches("home/user/customsetting.plist")), "new custom");
    EXPECT_EQ(Read(Caches("home/jycfg/eTrade.xml")), "<trade/>");
    EXPECT_EQ(Read(Caches("home/jyhtml/index.html")), "index");

    // A pages folder failing half-way keeps the whole working folder.
    exchange.failCopy = [](const std::string& source) { return source.ends_with("app.js"); };
    EXPECT_EQ(exchange.CopyIn(Rows({5})),
              std::vector<std::string>{std::string(settings::kCopyInFailed) + "（jyhtml）"});
    EXPECT_EQ(Read(Caches("home/jyhtml/index.html")), "index");
    EXPECT_EQ(Read(Caches("home/jyhtml/js/app.js")), "app");

    // Copy out failing on the log keeps the exchange folder as it was.
    exchange.failCopy = [](const std::string& source) { return source.ends_with("a.log"); };
    EXPECT_EQ(exchange.CopyOut(Rows({0, 6})),
              std::vector<std::string>{std::string(settings::kCopyOutFailed) + "（log）"});
    EXPECT_EQ(Read(Exchange("engine.xml")), "<new engine/>");
    EXPECT_EQ(Read(Exchange("eTrade.xml")), "<new trade/>");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_documents), fs::directory_iterator()), 1);
}

TEST_F(ConfigExchangeTest, RefusesSymbolicLinksInTheExchangeFolder) {
    FillWorking();
    Write(m_root + "/secret", "outside");
    ConfigExchange exchange(m_caches, m_documents);
    fs::create_directories(Exchange(""));
    fs::create_symlink(m_root + "/secret", Exchange("engine.xml"));
    EXPECT_EQ(exchange.CopyIn(Rows({0})),
              std::vector<std::string>{std::string(settings::kCopyInFailed) + "（engine.xml）"});
    EXPECT_EQ(Read(Caches("home/syscfg/roved.xml")), "<roved/>");
    // A link inside the pages folder refuses the folder.
    fs::create_directories(Exchange("jyhtml"));
    fs::create_symlink(m_root + "/secret", Exchange("jyhtml/page.html"));
    EXPECT_EQ(exchange.CopyIn(Rows({5})),
              std::vector<std::string>{std::string(settings::kCopyInFailed) + "（jyhtml）"});
    EXPECT_FALSE(fs::exists(Caches("home/jyhtml/page.html")));
    // The exchange folder itself as a link is neither read nor replaced.
    fs::remove_all(Exchange(""));
    fs::create_directories(m_root + "/elsewhere");
    fs::create_symlink(m_root + "/elsewhere", m_documents + "/home");
    EXPECT_EQ(exchange.CopyIn(Rows({0})), std::vector<std::string>{settings::kCopyInSourceMissing});
    EXPECT_EQ(exchange.CopyOut(Rows({0})),
              std::vector<std::string>{std::string(settings::kCopyOutFailed) + "（home）"});
    EXPECT_TRUE(fs::is_symlink(m_documents + "/home"));
    EXPECT_TRUE(fs::is_empty(m_root + "/elsewhere"));
}

}  // namespace

namespace {

// The files the server tool copies in against the start-up check of the
// installed pack: they are the user's from then on and stay as copied,
// while the pack's files the copy did not bring are still put back.
TEST_F(ConfigExchangeTest, FilesCopiedInStayAsCopiedThroughTheStartUpPackCheck) {
    const std::string pack = CLIENT_PACK_DIR;
    std::string error;
    ASSERT_EQ(shell::InstallFirstPack(m_caches, pack + "/home.zip", "1.0", &error),
              shell::PackResult::kInstalled)
        << error;
    ASSERT_EQ(shell::InstallSecondPack(m_caches, pack + "/home2.zip", &error),
              shell::PackResult::kInstalled)
        << error;
    const std::string page = "home/jyhtml/query/ggcd.html";
    const std::string other = "home/jyhtml/query/ggcc.html";
    ASSERT_TRUE(fs::exists(Caches(page)));
    ASSERT_TRUE(fs::exists(Caches(other)));
    Write(Exchange("eTrade.xml"), "<trade user='mine'/>");
    Write(Exchange("jyhtml/query/ggcd.html"), "<p>my page</p>");
    Write(Exchange("jyhtml/mine.html"), "<p>mine</p>");
    ConfigExchange exchange(m_caches, m_documents);
    ASSERT_EQ(exchange.CopyIn(Rows({4, 5})), std::vector<std::string>{settings::kCopyInDone});
    ASSERT_FALSE(fs::exists(Caches(other))) << "the copy in replaced the folder";

    std::vector<std::string> lines;
    const shell::PackCheckResult result =
        shell::CheckInstalledPack(m_caches, {pack + "/home.zip", pack + "/home2.zip"},
                                  [&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(Read(Caches("home/jycfg/eTrade.xml")), "<trade user='mine'/>");
    EXPECT_EQ(Read(Caches(page)), "<p>my page</p>");
    EXPECT_EQ(Read(Caches("home/jyhtml/mine.html")), "<p>mine</p>");
    for (const std::string& repaired : result.repaired) {
        EXPECT_NE(repaired, "home/jycfg/eTrade.xml");
        EXPECT_NE(repaired, page);
    }
    EXPECT_TRUE(fs::exists(Caches(other))) << "a pack file the copy did not bring comes back";

    // A file copied in and later lost is the pack's to put back.
    fs::remove(Caches("home/jycfg/eTrade.xml"));
    lines.clear();
    shell::CheckInstalledPack(m_caches, {pack + "/home.zip", pack + "/home2.zip"},
                              [&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(fs::exists(Caches("home/jycfg/eTrade.xml")));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("home/jycfg/eTrade.xml was missing"), std::string::npos) << lines[0];
}

}  // namespace
