// The shell's settings: defaults without files, what the files give and
// what flush writes back.
#include "client_ui_settings.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "log/system_log.h"
#include "plist/property_list.h"
#include "service_context.h"
#include "shell_folders.h"

namespace {

using shell::ControllerCustomSetting;

class ClientUiSettingsTest : public ShellFoldersTest {
protected:
    std::string SettingsPath() const { return Caches("home/controllercustomsetting.plist"); }
    std::string UserDataPath() const {
        return m_documents + "/controllercustomsetting_userdata.plist";
    }
    platform::Dictionary Written() const {
        return platform::ReadPropertyListFile(SettingsPath())->Dict();
    }
};

TEST_F(ClientUiSettingsTest, DefaultsWithoutFiles) {
    ControllerCustomSetting s;
    EXPECT_EQ(s.schemeType, 1u);
    EXPECT_EQ(s.sessionType, 6);
    EXPECT_EQ(s.clusterID, "200");
    EXPECT_EQ(s.waityzmSec, 180u);
    EXPECT_EQ(s.guideViewCount, 0);
    EXPECT_EQ(s.haveSyncZXG, 0);
    EXPECT_FALSE(s.bQueryNotice);
    EXPECT_FALSE(s.showBigSize);
    EXPECT_FALSE(s.bHidePUL);
    EXPECT_FALSE(s.bLimitPUL);
    EXPECT_FALSE(s.bHidePULInAccountManager);
    EXPECT_EQ(s.feedbackPhone, shell::kDefaultFeedbackPhone);
    EXPECT_TRUE(s.zxgSyncTime.empty());
    EXPECT_TRUE(s.ZAVID.empty());
    EXPECT_TRUE(s.bindphone.empty());
}

// Damaged files keep the defaults and say so, one line each; the user's
// data, which appears only with its first change, says nothing while absent.
TEST_F(ClientUiSettingsTest, DamagedFilesKeepTheDefaultsAndSayIt) {
    {
        platform::LogCapture capture;
        std::filesystem::remove(SettingsPath());
        ControllerCustomSetting missing;
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].find("controllercustomsetting.plist is missing"),
                  std::string::npos);
    }
    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    std::filesystem::create_directories(std::filesystem::path(UserDataPath()).parent_path());
    std::ofstream(SettingsPath()) << "<plist><dict><key>schemeType</key>";
    std::ofstream(UserDataPath()) << "<plist><array/></plist>";
    platform::LogCapture capture;
    ControllerCustomSetting s;
    EXPECT_EQ(s.schemeType, 1u);
    EXPECT_TRUE(s.bindphone.empty());
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("home/controllercustomsetting.plist is missing or not a dictionary"),
              std::string::npos);
    EXPECT_NE(lines[1].find("controllercustomsetting_userdata.plist is not a dictionary"),
              std::string::npos);
}

// The vendor identifier is kept; a damaged one is replaced with a line.
TEST_F(ClientUiSettingsTest, DamagedVendorIdentifierIsReplacedAndSaid) {
    const std::string path = m_documents + "/prefs/vendor-identifier";
    platform::LogCapture capture;
    const std::string made = shell::KeptVendorIdentifier(path);
    EXPECT_EQ(made.size(), 36u);
    EXPECT_EQ(shell::KeptVendorIdentifier(path), made);
    EXPECT_TRUE(capture.Lines().empty());
    std::ofstream(path, std::ios::trunc) << made.substr(0, 35) << "!";
    const std::string replaced = shell::KeptVendorIdentifier(path);
    EXPECT_NE(replaced, made);
    EXPECT_EQ(shell::KeptVendorIdentifier(path), replaced);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("vendor-identifier is not an identifier"), std::string::npos);
}

TEST_F(ClientUiSettingsTest, StoredValuesAreReadThroughTheirConversions) {
    WriteAt(SettingsPath(),
            *platform::WritePropertyList(platform::Dictionary{{"schemeType", 0},
                                                              {"haveSyncZXG", 2},
                                                              {"showBigSize", true},
                                                              {"bHidePUL", 2},
                                                              {"bLimitPUL", "1"},
                                                              {"bHidePULInAccountManager", 0},
                                                              {"clusterID", "300"},
                                                              {"ZAVID", "u1"},
                                                              {"waityzmSec", 60},
                                                              {"bQueryNotice", true},
                                                              {"guideViewCount", 3},
                                                              {"sessionType", 0},
                                                              {"unknown", "kept out"}},
                                         platform::PlistFormat::kXml));
    WriteAt(UserDataPath(),
            *platform::WritePropertyList(platform::Dictionary{{"bindphone", "13800000000"}},
                                         platform::PlistFormat::kXml));
    ControllerCustomSetting s;
    EXPECT_EQ(s.schemeType, 0u);
    EXPECT_EQ(s.haveSyncZXG, 2);
    EXPECT_TRUE(s.showBigSize);
    EXPECT_TRUE(s.bHidePUL);   // any number above 0
    EXPECT_TRUE(s.bLimitPUL);  // a text "1" counts too
    EXPECT_FALSE(s.bHidePULInAccountManager);
    EXPECT_EQ(s.clusterID, "300");
    EXPECT_EQ(s.ZAVID, "u1");
    EXPECT_EQ(s.waityzmSec, 60u);
    EXPECT_TRUE(s.bQueryNotice);
    EXPECT_EQ(s.guideViewCount, 3);
    EXPECT_EQ(s.sessionType, 0);                               // a firm's own session type
    EXPECT_EQ(s.feedbackPhone, shell::kDefaultFeedbackPhone);  // absent: default
    EXPECT_EQ(s.bindphone, "13800000000");

    // Flush writes the known keys only, switches as 1 or 0.
    s.flush();
    platform::Dictionary written = Written();
    EXPECT_FALSE(written.Contains("unknown"));
    EXPECT_EQ(written["bHidePUL"].IntegerValue(), 1);
    EXPECT_EQ(written["sessionType"].IntegerValue(), 0);
    EXPECT_EQ(written["schemeType"], platform::Value(0));
    EXPECT_EQ(written["showBigSize"], platform::Value(true));

    ControllerCustomSetting again;
    EXPECT_EQ(again.haveSyncZXG, 2);
    EXPECT_EQ(again.clusterID, "300");
    EXPECT_EQ(again.sessionType, 0);
    EXPECT_EQ(again.bindphone, "13800000000");
    // The bound phone's file is the owner's alone, in a folder only the
    // owner enters.
    struct stat info;
    ASSERT_EQ(stat(UserDataPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(m_documents.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ClientUiSettingsTest, EmptyTextsAreNotWrittenAndComeBackAsDefaults) {
    ControllerCustomSetting s;
    s.clusterID.clear();
    s.feedbackPhone.clear();
    s.schemeType = 2;
    s.zxgSyncTime = "2026-12-15 08:00";
    s.flush();
    platform::Dictionary written = Written();
    EXPECT_FALSE(written.Contains("clusterID"));
    EXPECT_FALSE(written.Contains("feedbackPhone"));
    EXPECT_FALSE(written.Contains("ZAVID"));
    EXPECT_FALSE(written.Contains("sessionType"));  // the default is not written
    // The user-data file holds an empty dictionary.
    auto userData = platform::ReadPropertyListFile(UserDataPath());
    ASSERT_TRUE(userData && userData->IsDictionary());
    EXPECT_TRUE(userData->Dict().Empty());

    ControllerCustomSetting again;
    EXPECT_EQ(again.clusterID, "200");
    EXPECT_EQ(again.feedbackPhone, shell::kDefaultFeedbackPhone);
    EXPECT_EQ(again.schemeType, 2u);
    EXPECT_EQ(again.zxgSyncTime, "2026-12-15 08:00");
    EXPECT_EQ(again.sessionType, 6);
}

}  // namespace
