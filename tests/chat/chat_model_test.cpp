// The conversation's rows: the display time texts (day, part of the day)
// at their edges on a moved clock in a fixed time zone, the time label's
// 300-second rule, the layout of sent and received rows, history pages of
// fifteen from the store with an unreadable picture left out, the robot's
// rows not stored, and a new message of the user stored with its file.
#include <filesystem>
#include <fstream>

#include "chat_file_names.h"
#include "chat_model.h"
#include "chat_test_folders.h"
#include "clock/clock.h"
#include "device/main_screen.h"
#include "loopback/shell_services.h"
#include "scoped_time_zone.h"

namespace {

using chat::ChatModel;
using chat::UUMessage;

// 2026-06-15 10:00:00 UTC.
constexpr int64_t kNow = 1781517600;

std::string Utc(int64_t seconds) { return chat::TimeFormat(std::to_string(seconds)); }

class ChatModelTest : public chattest::ChatFolders {
protected:
    void SetUp() override {
        ChatFolders::SetUp();
        previous = clib::ClockInstall(&clock);
        clock.SetWall(kNow * 1000);
        ChatModel::LastShownTime().clear();
        platform::MainScreen screen;
        screen.width = 375;
        screen.height = 667;
        platform::SetMainScreen(screen);
    }
    void TearDown() override {
        clib::ClockInstall(previous);
        ChatFolders::TearDown();
    }
    clib::ManualClock clock;
    clib::IClock* previous = nullptr;
    ScopedTimeZone zone{"UTC0"};
};

TEST_F(ChatModelTest, DisplayTimesByDayAndPartOfTheDay) {
    struct Case {
        int64_t at;
        const char* text;
    } cases[] = {
        {kNow - 3600, "今天上午 09:00"},
        {kNow - 10 * 3600 + 59 * 60, "今天凌晨 00:59"},
        {kNow - 5 * 3600, "今天上午 05:00"},
        {kNow + 2 * 3600 + 30 * 60, "今天下午 00:30"},
        {kNow + 9 * 3600, "今天晚上 07:00"},
        {kNow + 13 * 3600 + 59 * 60, "今天晚上 11:59"},
        {kNow - 20 * 3600, "昨天下午 02:00"},
        {kNow - 3 * 86400, "06.12上午 10:00"},
        {kNow - 200 * 86400, "2025-11-27上午 10:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UUMessage::changeTheDateString(Utc(c.at)), c.text) << Utc(c.at);
    EXPECT_EQ(Utc(kNow), "2026-06-15 10:00:00+0000");
}

TEST_F(ChatModelTest, TimesOutsideTheCalendarHaveNoText) {
    // A pushed or stored time the calendar cannot count to shows no time;
    // the first and last second it counts still do.
    const struct {
        const char* seconds;
        const char* text;
    } cases[] = {
        {"253402300799", "9999-12-31 23:59:59+0000"},
        {"-62135596800", "0001-01-01 00:00:00+0000"},
        {"253402300800", ""},
        {"-62135596801", ""},
        {"9223372036854775807", ""},
        {"-9223372036854775808", ""},
        {"99999999999999999999", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chat::TimeFormat(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(UUMessage::changeTheDateString(chat::TimeFormat(c.seconds)).empty(),
                  *c.text == '\0')
            << c.seconds;
    }
}

TEST_F(ChatModelTest, TimeLabelEveryMoreThanFiveMinutes) {
    UUMessage m;
    m.minuteOffSetStart("", Utc(kNow));
    EXPECT_TRUE(m.showDateLabel);
    for (const auto& [delta, shows] : std::vector<std::pair<int, bool>>{
             {300, false}, {301, true}, {-300, false}, {-301, true}, {0, false}}) {
        m.minuteOffSetStart(Utc(kNow), Utc(kNow + delta));
        EXPECT_EQ(m.showDateLabel, shows) << delta;
    }
}

TEST_F(ChatModelTest, SentRowsOnTheRightReceivedOnTheLeft) {
    chat::MessageDict dict;
    dict.type = "0";
    dict.strContent = "hello";
    dict.strTime = Utc(kNow);
    for (const char* from : {"0", "1"}) {
        dict.from = from;
        UUMessage m;
        m.setWithDict(dict);
        chat::UUMessageFrame frame;
        frame.showTime = true;
        frame.setMessage(m);
        EXPECT_GT(frame.timeF.size.height, 10);
        if (std::string(from) == "0") {
            EXPECT_DOUBLE_EQ(frame.iconF.origin.x, 375 - 54);
            EXPECT_DOUBLE_EQ(frame.contentF.MaxX(), frame.iconF.origin.x - 5);
        } else {
            EXPECT_DOUBLE_EQ(frame.iconF.origin.x, 10);
            EXPECT_DOUBLE_EQ(frame.contentF.origin.x, 59);
        }
        EXPECT_DOUBLE_EQ(frame.iconF.origin.y, frame.timeF.MaxY() + 10);
        EXPECT_DOUBLE_EQ(frame.cellHeight,
                         std::max(frame.contentF.MaxY(), frame.nameF.MaxY()) + 10);
    }
    dict.type = "2";
    UUMessage voice;
    voice.setWithDict(dict);
    chat::UUMessageFrame frame;
    frame.setMessage(voice);
    EXPECT_EQ(frame.contentF.size.width, 150);
    EXPECT_EQ(frame.contentF.size.height, 40);
    EXPECT_EQ(frame.timeF.size.height, 0) << "no label: no room for it";
}

TEST_F(ChatModelTest, HistoryPagesOfFifteenSkipUnreadablePictures) {
    const std::string folder = LogIn("kw_88");
    auto& user = chat::KwSharePublicData::shareDataModle();
    user.receiveMsgID = "adv_1";
    ChatModel model;
    model.populateRandomDataSource();
    EXPECT_TRUE(model.dataSource.empty());
    EXPECT_EQ(model.lastPageDisplayInfoNum, 0);

    std::filesystem::create_directories(folder);
    const std::string good = chat::NewChatPictureName(), bad = chat::NewChatPictureName();
    const loopback::Bytes png = loopback::SolidPng(8, 8, 1, 2, 3);
    std::ofstream(folder + "/" + good, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    auto& store = chat::DBManager::getSharedInstance();
    for (int i = 0; i < 20; ++i) {
        chat::KwMsgStruct m;
        m.sendMsgID = i % 2 ? "adv_1" : "kw_88";
        m.receiveMsgID = i % 2 ? "kw_88" : "adv_1";
        m.msgFrom = i % 2 ? "1" : "0";
        m.msgTime = std::to_string(kNow - 3600 + i * 60);
        m.textContent = "m" + std::to_string(i);
        if (i == 18) m.msgType = "1", m.imageContent = good;
        if (i == 17) m.msgType = "1", m.imageContent = bad;  // no such file
        store.saveData(m);
    }
    model.populateRandomDataSource();
    ASSERT_EQ(model.dataSource.size(), 14u) << "15 found, the unreadable picture left out";
    EXPECT_EQ(model.lastPageDisplayInfoNum, 15);
    EXPECT_EQ(model.dataSource.back()->message().strContent, "m19");
    EXPECT_EQ(model.dataSource.back()->message().from, 1);
    EXPECT_EQ(model.dataSource.back()->message().strIcon, "femalehead");
    EXPECT_EQ(model.dataSource[model.dataSource.size() - 2]->message().type, 1);
    EXPECT_TRUE(model.dataSource.front()->showTime) << "the first row of the process";

    model.addRandomItemsToDataSource(15);
    EXPECT_EQ(model.lastPageDisplayInfoNum, 6) << "from offset 14: m5 down to m0";
    ASSERT_EQ(model.dataSource.size(), 20u);
    EXPECT_EQ(model.dataSource.front()->message().strContent, "m0");
}

TEST_F(ChatModelTest, NewMessagesAreStoredUnlessTheRobotAnswers) {
    const std::string folder = LogIn("kw_88");
    auto& user = chat::KwSharePublicData::shareDataModle();
    user.name = "客户甲";
    user.receiveMsgID = "adv_1";
    std::filesystem::create_directories(folder);
    ChatModel model;
    model.setZavid("zav-1");
    EXPECT_EQ(model.headImage(), "default_head_photo");

    chat::MessageDict text;
    text.type = "0";
    text.strContent = "你好[微笑]";
    model.addSpecifiedItem(text);
    chat::MessageDict picture;
    picture.type = "1";
    picture.name = chat::NewChatPictureName();
    const loopback::Bytes png = loopback::SolidPng(4, 4, 9, 9, 9);
    picture.pictureJpeg.assign(png.begin(), png.end());
    model.addSpecifiedItem(picture);
    chat::MessageDict hostile = picture;
    hostile.name = "../../escape.jpg";
    model.addSpecifiedItem(hostile);
    EXPECT_EQ(model.dataSource.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(Root() + "/escape.jpg"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + picture.name));

    chat::KwMsgList stored;
    chat::DBManager::getSharedInstance().findBySendMsgID("adv_1", stored, 15, 0);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1]->textContent, "你好[微笑]");
    EXPECT_EQ(stored[1]->isRead, "0");
    EXPECT_EQ(stored[1]->msgTime, std::to_string(kNow));
    EXPECT_EQ(stored[0]->imageContent, picture.name);

    // The robot: shown, not stored; no older pages.
    user.receiveMsgID = chat::kRobotPartner;
    model.addSpecifiedItem(text);
    chat::KwMsgStruct answer;
    answer.msgFrom = "1";
    answer.msgTime = std::to_string(kNow);
    answer.textContent = "请问有什么可以帮您";
    answer.personType = "2";
    model.addChatWithRobotDataSource(answer);
    EXPECT_EQ(model.dataSource.back()->message().strIcon, "kf");
    const size_t rows = model.dataSource.size();
    model.addRandomItemsToDataSource(15);
    EXPECT_EQ(model.dataSource.size(), rows);
    stored.clear();
    chat::DBManager::getSharedInstance().findBySendMsgID(chat::kRobotPartner, stored, 15, 0);
    EXPECT_TRUE(stored.empty());
}

}  // namespace
