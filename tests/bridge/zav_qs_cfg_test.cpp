// The broker settings reader over a qscfg.ini fixture in the caches folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files/folders.h"
#include "temp_folder.h"
#include "zav_qs_cfg.h"

namespace {

class QsCfg : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(dir.Path());
        std::filesystem::create_directories(dir.Path() + "/Caches/home/syscfg");
    }
    void TearDown() override { platform::Folders::SetRoot(""); }
    void Install(const std::string& text) {
        std::ofstream(ZavQsCfg::FilePath(), std::ios::binary | std::ios::trunc) << text;
    }
    void InstallFixture() {
        std::filesystem::copy_file(std::string(CLIENT_TEST_DATA) + "/bridge/qscfg.ini",
                                   ZavQsCfg::FilePath(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    TempFolder dir;
    ZavQsCfg& cfg = ZavQsCfg::SharedInstance();
};

TEST_F(QsCfg, ValuesOfTheBrokerSettingsFile) {
    EXPECT_EQ(dir.Path() + "/Caches/home/syscfg/qscfg.ini", ZavQsCfg::FilePath());
    EXPECT_EQ(&cfg, &ZavQsCfg::SharedInstance());
    EXPECT_FALSE(cfg.GetValue("Public", "AppTitle", IXTextEncoding::kUtf8)) << "no file yet";
    InstallFixture();
    struct Case {
        const char *section, *key;
        IXTextEncoding encoding;
        std::optional<std::string> value;
    };
    const std::vector<Case> cases = {
        {"Public", "AppTitle", IXTextEncoding::kUtf8, "Sample Trader"},
        {"public", "APPTITLE", IXTextEncoding::kUtf8, "Sample Trader"},  // names without case
        {"Public", "AppName", IXTextEncoding::kUtf8, "sampletrader"},
        {"Public", "Quoted", IXTextEncoding::kUtf8, "with blanks "},
        {"HQ", "HQMaintainMode", IXTextEncoding::kUtf8, "0"},
        {"Public", "GbkTitle", IXTextEncoding::kGbk, "样本证券"},
        {"Public", "GbkTitle", IXTextEncoding::kUtf8, std::nullopt},  // does not decode
        {"Public", "Empty", IXTextEncoding::kUtf8, std::nullopt},     // empty, not ""
        {"Public", "Missing", IXTextEncoding::kUtf8, std::nullopt},
        {"Nowhere", "AppTitle", IXTextEncoding::kUtf8, std::nullopt},
        {"", "AppTitle", IXTextEncoding::kUtf8, std::nullopt},
        {"Public", "", IXTextEncoding::kUtf8, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(c.value, cfg.GetValue(c.section, c.key, c.encoding));
    }
}

TEST_F(QsCfg, ALongestValueIsWholeALongerOneIsRefusedNotCut) {
    const std::string longest(ZavQsCfg::kMaxValue, 'v');
    Install("[Public]\r\nLongest=" + longest + "\r\nLonger=" + longest + "w\r\n");
    EXPECT_EQ(longest, cfg.GetValue("Public", "Longest", IXTextEncoding::kUtf8));
    EXPECT_FALSE(cfg.GetValue("Public", "Longer", IXTextEncoding::kUtf8));
}

}  // namespace
