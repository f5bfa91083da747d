// The time settings: the list reached from the settings tab shows both
// intervals, the input page refuses what is not a whole number within the
// interval's limits with a message on the field and stores nothing, stores
// a good value and shows it on the list, and the list's closing steps raise
// values below the minimums and write the settings file whole, telling the
// user when the write fails.
#include <filesystem>

#include "custom_setting.h"
#include "pack_paths.h"
#include "plist/property_list.h"
#include "setting_input_controller.h"
#include "settings_fixture.h"
#include "time_setting_controller.h"

namespace settingstest {
namespace {

using settings::IntervalCheck;
using settings::SettingInputController;
using settings::TimeSettingController;

TEST(IntervalChecks, WholeNumbersWithinTheLimitsPassEverythingElseSaysWhy) {
    struct Case {
        uint32_t type;
        const char* text;
        int64_t stored;  // -1: refused
        const char* message;
    } cases[] = {
        {0, "3", 3, ""},
        {0, " 15 ", 15, ""},
        {0, "0007", 7, ""},
        {0, "999999", 999999, ""},
        {0, "2", -1, "请输入大于2的数字"},
        {0, "", -1, "请输入大于2的数字"},
        {0, "abc", -1, "请输入大于2的数字"},
        {0, "12abc", -1, "请输入大于2的数字"},
        {0, "-5", -1, "请输入大于2的数字"},
        {0, "1234567", -1, "请输入不大于999999的数字"},
        {0, "99999999999999999999", -1, "请输入不大于999999的数字"},
        {1, "1", 1, ""},
        {1, "0", -1, "请输入大于0的数字"},
        {1, "", -1, "请输入大于0的数字"},
        {1, "1000000", -1, "请输入不大于999999的数字"},
    };
    for (const Case& c : cases) {
        const IntervalCheck check = SettingInputController::Check(c.type, c.text);
        EXPECT_EQ(check.value ? int64_t(*check.value) : -1, c.stored) << c.type << " " << c.text;
        EXPECT_EQ(check.message, c.message) << c.type << " " << c.text;
    }
}

class TimeSettingsTest : public SettingsTest {
protected:
    core::CustomSetting& Settings() { return *locator().GetCustomSetting(); }
    platform::Value SettingsFile() {
        std::optional<platform::Value> file =
            platform::ReadPropertyListFile(core::CachesPath("home/user/customsetting.plist"));
        return file ? *file : platform::Value();
    }
    TimeSettingController* OpenList() {
        OpenFromMoreTab("刷新与锁定时间");
        return TopAs<TimeSettingController>();
    }
    std::string DetailOfRow(TimeSettingController& list, int row) {
        ui::TableViewCell* cell = list.table()->cellForRowAtIndexPath({0, row});
        return cell ? cell->detailTextLabel().text() : std::string("(no cell)");
    }
    SettingInputController* OpenInput(const std::string& rowTitle) {
        TapText(rowTitle);
        return TopAs<SettingInputController>();
    }
    void Retype(SettingInputController& input, const std::string& text) {
        input.textField()->setText(text);
    }
};

TEST_F(TimeSettingsTest, ListShowsBothIntervalsAndAGoodValueReachesItAndTheFile) {
    Settings().nHQReflushTime = 5;
    Settings().nGGReflushTime = 7;
    Settings().nJYLockTime = 10;
    TimeSettingController* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "时间设置");
    EXPECT_EQ(DetailOfRow(*list, 0), "5");
    EXPECT_EQ(DetailOfRow(*list, 1), "10");

    SettingInputController* input = OpenInput("行情刷新间隔（秒）");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->type(), SettingInputController::kQuoteRefresh);
    EXPECT_EQ(input->textField()->text(), "5");
    Retype(*input, "12");
    Back();
    // Stored in memory for both refreshes and shown on the list at once; the
    // file waits for the list to go.
    EXPECT_EQ(TopAs<TimeSettingController>(), list);
    EXPECT_EQ(Settings().nHQReflushTime, 12u);
    EXPECT_EQ(Settings().nGGReflushTime, 12u);
    EXPECT_EQ(DetailOfRow(*list, 0), "12");
    EXPECT_NE(SettingsFile()["HQReflushTime"].IntegerValue(), 12);

    input = OpenInput("交易锁屏间隔（分）");
    ASSERT_NE(input, nullptr);
    Retype(*input, "1");
    Back();
    EXPECT_EQ(Settings().nJYLockTime, 1u);
    Back();
    Settle();
    const platform::Value file = SettingsFile();
    EXPECT_EQ(file["HQReflushTime"].IntegerValue(), 12);
    EXPECT_EQ(file["GGReflushTime"].IntegerValue(), 12);
    EXPECT_EQ(file["JYLockTime"].IntegerValue(), 1);
    // Every other setting is written back with it.
    EXPECT_EQ(file["ProductName"].StringValue(), Settings().productName);
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(TimeSettingsTest, BadTextsGetAMessageOnTheFieldAndNothingIsStored) {
    Settings().nHQReflushTime = 5;
    Settings().nGGReflushTime = 5;
    Settings().nJYLockTime = 5;
    ASSERT_NE(OpenList(), nullptr);
    const struct {
        const char* row;
        const char* text;
        const char* message;
    } cases[] = {
        {"行情刷新间隔（秒）", "2", "请输入大于2的数字"},
        {"行情刷新间隔（秒）", "4x", "请输入大于2的数字"},
        {"行情刷新间隔（秒）", "1234567", "请输入不大于999999的数字"},
        {"交易锁屏间隔（分）", "0", "请输入大于0的数字"},
        {"交易锁屏间隔（分）", "", "请输入大于0的数字"},
    };
    for (const auto& c : cases) {
        SettingInputController* input = OpenInput(c.row);
        ASSERT_NE(input, nullptr) << c.text;
        Retype(*input, c.text);
        Back();
        // The page stays with the message; nothing stored.
        EXPECT_EQ(TopAs<SettingInputController>(), input) << c.text;
        EXPECT_EQ(input->message(), c.message) << c.text;
        EXPECT_NE(m_driver.FindByText(c.message), nullptr) << c.text;
        EXPECT_EQ(Settings().nHQReflushTime, 5u) << c.text;
        EXPECT_EQ(Settings().nGGReflushTime, 5u) << c.text;
        EXPECT_EQ(Settings().nJYLockTime, 5u) << c.text;
        // Taken away otherwise (the tab back at its root), still nothing.
        currentTab()->popViewControllerAnimated(false);
        Settle();
        EXPECT_EQ(Settings().nHQReflushTime, 5u) << c.text;
        EXPECT_EQ(Settings().nJYLockTime, 5u) << c.text;
    }
}

TEST_F(TimeSettingsTest, TypingStopsAtSixCharacters) {
    ASSERT_NE(OpenList(), nullptr);
    SettingInputController* input = OpenInput("交易锁屏间隔（分）");
    ASSERT_NE(input, nullptr);
    ui::TextField& field = *input->textField();
    EXPECT_TRUE(input->shouldChangeCharactersInRange(field, 0, 1, "9"));
    EXPECT_TRUE(input->shouldChangeCharactersInRange(field, 5, 0, "9"));
    EXPECT_FALSE(input->shouldChangeCharactersInRange(field, 6, 0, "9"));
    // A paste at a position up to five is taken whole.
    EXPECT_TRUE(input->shouldChangeCharactersInRange(field, 0, 0, "1234567"));
}

TEST_F(TimeSettingsTest, ClosingRaisesValuesBelowTheMinimumsAndWritesTheFile) {
    Settings().nHQReflushTime = 1;
    Settings().nGGReflushTime = 2;
    Settings().nJYLockTime = 0;
    TimeSettingController* list = OpenList();
    ASSERT_NE(list, nullptr);
    // Shown as stored until the list goes.
    EXPECT_EQ(DetailOfRow(*list, 0), "1");
    EXPECT_EQ(DetailOfRow(*list, 1), "0");
    Back();
    Settle();
    EXPECT_EQ(Settings().nHQReflushTime, 3u);
    EXPECT_EQ(Settings().nGGReflushTime, 3u);
    EXPECT_EQ(Settings().nJYLockTime, 1u);
    const platform::Value file = SettingsFile();
    EXPECT_EQ(file["HQReflushTime"].IntegerValue(), 3);
    EXPECT_EQ(file["JYLockTime"].IntegerValue(), 1);
}

TEST_F(TimeSettingsTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
    const std::string path = core::CachesPath("home/user/customsetting.plist");
    // A folder in the file's place: the replacing rename fails.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path + "/kept");
    ASSERT_NE(OpenList(), nullptr);
    Back();
    Settle();
    EXPECT_TRUE(std::filesystem::is_directory(path + "/kept"));
    EXPECT_EQ(m_notices, std::vector<std::string>{"设置保存失败"});
    // No temporary file is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(core::CachesPath("home/user")))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace settingstest
