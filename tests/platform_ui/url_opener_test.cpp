// The URL opener: a handler put in place takes every address, a replaced
// one is handed back to be restored, and without one nothing is opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/desktop_urls.h"
#include "ui/url_opener.h"

namespace {

TEST(UrlOpenerTest, HandlerTakesAddressesUntilReplaced) {
    std::vector<std::string> first, second;
    ui::UrlHandler outer = ui::SetUrlHandler([&first](const std::string& url) {
        first.push_back(url);
        return true;
    });
    EXPECT_TRUE(ui::OpenURL("tel:000-0000"));
    ui::UrlHandler previous = ui::SetUrlHandler([&second](const std::string& url) {
        second.push_back(url);
        return false;
    });
    ASSERT_TRUE(previous);
    EXPECT_FALSE(ui::OpenURL("https://example.invalid/")) << "the handler's own answer";
    EXPECT_EQ(first, std::vector<std::string>{"tel:000-0000"});
    EXPECT_EQ(second, std::vector<std::string>{"https://example.invalid/"});

    // Restored: the first handler again; none: only logged.
    ui::SetUrlHandler(std::move(previous));
    EXPECT_TRUE(ui::OpenURL("tel:1"));
    EXPECT_EQ(first.size(), 2u);
    ui::SetUrlHandler(nullptr);
    EXPECT_FALSE(ui::OpenURL("tel:2"));
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 1u);
    ui::SetUrlHandler(std::move(outer));
}

}  // namespace

namespace {

// The desktop's browser gets web addresses only: no other scheme, nothing
// without a host.
TEST(DesktopUrls, OnlyWebAddressesWithAHostGoToTheBrowser) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/page?q=1", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http:example.com", false},
        {"file:///etc/passwd", false},
        {"tel:10086", false},
        {"javascript:alert(1)", false},
        {"weixin://dl/business", false},
        {"itms-apps://itunes.apple.com/app/1", false},
        {"example.com", false},
        {"", false},
    };
    for (const auto& [url, web] : cases) EXPECT_EQ(ui::IsWebAddress(url), web) << url;
}

}  // namespace
