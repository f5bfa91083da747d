// The read-only pages: the network status page shows the rows its opener
// built in their order (an empty value or label where a row lacks one), and
// the version page its version line and the broker's version information or
// the developer line.
#include <fstream>
#include <iterator>

#include "about_view_controller.h"
#include "pack_paths.h"
#include "settings_fixture.h"
#include "version_controller.h"

namespace settingstest {
namespace {

using settings::AboutViewController;
using settings::VersionController;

class InfoPagesTest : public SettingsTest {
protected:
    std::vector<std::pair<std::string, std::string>> Rows(AboutViewController& page) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (int r = 0; r < page.table()->numberOfRowsInSection(0); ++r)
            if (ui::TableViewCell* cell = page.table()->cellForRowAtIndexPath({0, r}))
                rows.emplace_back(cell->textLabel().text(), cell->detailTextLabel().text());
        return rows;
    }
};

TEST_F(InfoPagesTest, NetworkStatusOpensFromTheSettingsTabWithTheRoutersRows) {
    OpenFromMoreTab("网络状态");
    auto* page = TopAs<AboutViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "网络状态");
    // This frame gives the router no connection rows: an empty list.
    EXPECT_EQ(page->table()->numberOfRowsInSection(0), 0);
    // The rows a request names, in their order.
    shell::ScreenRequest request;
    request.key = AboutViewController::kClassName;
    request.params.Set("title", "网络状态");
    request.params.Set(
        "infos",
        platform::Array{platform::Dictionary{{"text", "当前网络类型"}, {"detail", "WIFI"}},
                        platform::Dictionary{{"text", "行情服务器名称"}, {"detail", "server-2"}}});
    auto made = std::dynamic_pointer_cast<AboutViewController>(m_client->screens().Make(request));
    ASSERT_NE(made, nullptr);
    currentTab()->pushViewController(made, false);
    Settle();
    EXPECT_EQ(Rows(*made), (std::vector<std::pair<std::string, std::string>>{
                               {"当前网络类型", "WIFI"}, {"行情服务器名称", "server-2"}}));
}

TEST_F(InfoPagesTest, RowsWithoutTextOrDetailShowEmptyAndAnEmptyListShowsNothing) {
    auto page = std::make_shared<AboutViewController>(locator());
    page->setInfos({platform::Dictionary{{"text", "甲"}}, platform::Dictionary{{"detail", "乙"}},
                    platform::Dictionary{{"text", "丙"}, {"detail", "丁"}}});
    currentTab()->pushViewController(page, false);
    Settle();
    EXPECT_EQ(Rows(*page), (std::vector<std::pair<std::string, std::string>>{
                               {"甲", ""}, {"", "乙"}, {"丙", "丁"}}));
    auto empty = std::make_shared<AboutViewController>(locator());
    currentTab()->pushViewController(empty, false);
    Settle();
    EXPECT_EQ(empty->table()->numberOfRowsInSection(0), 0);
}

TEST(VersionLines, MinorVersionInTwoDigits) {
    EXPECT_EQ(VersionController::VersionLine("样例", 2, 3, "20261216"),
              "样例 v2.03 build:20261216");
    EXPECT_EQ(VersionController::VersionLine("样例", 2, 10, "7"), "样例 v2.10 build:7");
    EXPECT_EQ(VersionController::VersionLine("", 1, 5, ""), " v1.05 build:");
}

TEST_F(InfoPagesTest, VersionPageShowsTheVersionAndTheBrokersLineOrTheDevelopers) {
    OpenFromMoreTab("关于");
    auto* page = TopAs<VersionController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "关于");
    const std::string product = locator().GetCustomSetting()->productName;
    EXPECT_EQ(page->versionLabel()->text(), product + " v2.03 build:20261216");
    // The pack's broker settings give no version information.
    EXPECT_EQ(page->brokerLabel()->text(), VersionController::kDeveloperLine);
    const ui::Rect root = page->view()->bounds();
    EXPECT_DOUBLE_EQ(page->brokerLabel()->frame().y(), root.height() - 144);
}

TEST_F(InfoPagesTest, VersionPageShowsTheBrokersOwnLineUnconverted) {
    // A broker that gives version information: its text as it stands, also
    // under the traditional display.
    const std::string path = core::CachesPath("home/syscfg/qscfg.ini");
    std::string ini;
    {
        std::ifstream in(path, std::ios::binary);
        ini.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t frameAt = ini.find("[Frame]\r\n");
    ASSERT_NE(frameAt, std::string::npos);
    ini.insert(frameAt + 9, "VERSIONINFO=sample 2026\r\n");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << ini;
    core::ZavUtil::SetFTFlag(true);
    OpenFromMoreTab("關於");
    auto* page = TopAs<VersionController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->brokerLabel()->text(), "sample 2026");
    EXPECT_EQ(page->versionLabel()->text().find(" v2.03 build:20261216") != std::string::npos,
              true);
}

}  // namespace
}  // namespace settingstest
