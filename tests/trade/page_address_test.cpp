// The pages' address rule: which addresses a page may hand to a web view,
// in every reading of their escapes, and which origins are the client's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "page_address.h"

namespace trade {
namespace {

namespace fs = std::filesystem;

class PageAddressTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pageaddress.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_root = (m_dir / "webApp" / "app").string();
        fs::create_directories(m_root + "/news");
        std::ofstream(m_root + "/news/list.html") << "<p>";
        std::ofstream(m_dir / "secret.html") << "<p>";
        fs::create_symlink(m_dir / "secret.html", m_root + "/news/link.html");
        fs::create_symlink(m_dir, m_root + "/up");
        m_rule = {m_root, {"https://news.example:443", "http://127.0.0.1:8080"}};
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    std::string m_root;
    PageAddressRule m_rule;
};

TEST_F(PageAddressTest, AddressesByForm) {
    const std::string app = m_root;
    const std::vector<std::string> allowed{
        app + "/news/list.html",
        app + "/news/list.html?id=3#top",
        app + "/news/new page.html",
        app + "/news/%E4%B8%AD.html",
        app + "/news/a%252e%252e/x.html",  // "%2e%2e" then "..": still inside
        "file://" + app + "/news/list.html?color=white",
        "FILE://" + app + "/news/list.html",
        "https://news.example/a/b.html?x=1",
        "HTTPS://NEWS.EXAMPLE:443/a",
        "http://127.0.0.1:8080/news/detail.html",
    };
    for (const std::string& address : allowed)
        EXPECT_EQ(ConfinePageAddress(address, m_rule), address) << address;

    const std::vector<std::string> refused{
        "",
        "/etc/passwd",
        app,                                               // the folder itself is no page
        app + "/../../secret.html",                        // climbs out
        app + "/news/../../../secret.html",                //
        app + "/news/%2e%2e/%2e%2e/../secret.html",        // escaped ".."
        app + "/news/%252e%252e/%252e%252e/%252e%252e/x",  // escaped twice
        app + "/news/a%2Fb/../../../x",                    // decoding adds a level
        app + "/news/link.html",                           // a link out
        app + "/up/secret.html",                           // a folder link out
        app + "/news/..\\..\\..\\secret.html",             // a backslash reads as "/"
        app + "/news/.\t./.\n./x",                         // tabs and breaks are dropped
        app + "/news/%0a",                                 //
        app + "/news/100%.html",                           // a broken escape
        app + "x/a.html",                                  // a sibling folder
        "file:///etc/passwd",
        "file://host" + app + "/news/list.html",
        "file:" + app + "/news/list.html",
        "news/list.html",  // relative: nothing to resolve against
        "../../etc/passwd",
        "https://evil.example/",
        "https://news.example:8443/",
        "http://news.example/",  // one of ours by another scheme
        "https://news.example@evil.example/",
        "https://evil.example\\@news.example/",
        "https://news.example%2eevil/",
        "https://news.example/a b",
        "javascript:alert(1)",
        "data:text/html,<script>x</script>",
        "about:blank",
        "ftp://news.example/",
        "tel:95555",
    };
    for (const std::string& address : refused)
        EXPECT_FALSE(ConfinePageAddress(address, m_rule)) << address;
}

TEST_F(PageAddressTest, PagePathsAndFileAddressesShareTheRule) {
    EXPECT_EQ(ConfinePagePath(m_root, "news/list.html?x=1"), m_root + "/news/list.html?x=1");
    EXPECT_EQ(ConfinePagePath(m_root, "news/../news/new.html"), m_root + "/news/new.html");
    for (const char* path : {"", "/etc/passwd", "../x", "news/../..", "news/link.html",
                             "%2e%2e/%2e%2e/etc/passwd", "%252e%252e/%252e%252e/x", "..%2F..%2Fx",
                             "news\\..\\..\\x", "up/secret.html", "%2Fetc%2Fpasswd"})
        EXPECT_FALSE(ConfinePagePath(m_root, path)) << path;

    EXPECT_TRUE(IsFileUrlUnder("file://" + m_root + "/news/list.html", m_root));
    EXPECT_FALSE(IsFileUrlUnder("file://" + m_root + "/news/%2E%2E/%2E%2E/x", m_root));
    EXPECT_FALSE(IsFileUrlUnder("file://" + m_root + "/news/list.html", ""));
}

// A name the file system cannot take is refused however it is reached:
// written directly, behind a missing folder and "..", escaped, in a page
// path or in an absolute or file address; a path too long as a whole too.
// A name of exactly the longest length is a page like any other.
TEST_F(PageAddressTest, NamesTheFileSystemCannotTakeAreRefusedEveryWay) {
    const std::string longest(NAME_MAX, 'x');
    const std::string tooLong(NAME_MAX + 1, 'x');
    const std::string x300(300, 'x');
    std::string deep;
    while (deep.size() < PATH_MAX) deep += std::string(200, 'd') + "/";
    deep += "p.html";
    const struct {
        std::string path;
        bool allowed;
    } cases[] = {
        {longest, true},
        {"a/../" + longest, true},
        {"news/" + longest + "?q#f", true},
        {x300, false},
        {"a/../" + x300, false},
        {"news/../" + x300, false},
        {"a/b/../../" + tooLong, false},
        {"news/" + tooLong + "/..", false},
        {"a/../" + std::string(100, 'x') + "%78" + std::string(200, 'x'), false},
        {"a/../" + deep, false},
        {deep, false},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> confined = ConfinePagePath(m_root, c.path);
        EXPECT_EQ(confined.has_value(), c.allowed) << c.path;
        const std::string absolute = m_root + "/" + c.path;
        EXPECT_EQ(ConfinePageAddress(absolute, m_rule).has_value(), c.allowed) << c.path;
        EXPECT_EQ(ConfinePageAddress("file://" + absolute, m_rule).has_value(), c.allowed)
            << c.path;
    }
}

TEST(WebOriginTest, SchemeHostAndPort) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"https://A.Example/x", "https://a.example:443"},
        {"http://a.example?x", "http://a.example:80"},
        {"http://a.example:8080#f", "http://a.example:8080"},
        {"https://[::1]/", "https://[::1]:443"},
        {"https://[::1]:8443/", "https://[::1]:8443"},
        {"https://u@a.example/", ""},
        {"https:///x", ""},
        {"wss://a.example/", ""},
        {"a.example", ""},
        {"https://a.example/\n", ""},
    };
    for (const auto& [url, origin] : cases) EXPECT_EQ(WebOrigin(url), origin) << url;
    EXPECT_TRUE(IsConfiguredHostAddress("https://a.example/p", {"https://a.example:443"}));
    EXPECT_FALSE(IsConfiguredHostAddress("https://a.example/p", {}));
}

}  // namespace
}  // namespace trade
