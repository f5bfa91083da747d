// The user identity: user folders, the zxg.blk form of the self-selected
// list written and read back, and the user settings over their file.
#include <gtest/gtest.h>

#include "app_info.h"
#include "custom_setting.h"
#include "log/system_log.h"
#include "market_tables.h"
#include "pack_fixture.h"
#include "plist/property_list.h"
#include "user_info.h"
#include "zxg_manager.h"

namespace {

using core::MakeSecurity;
using platform::Value;

TEST(ZxgBlk, LinesOfTheListAndBack) {
    platform::Array list = {Value(MakeSecurity("999999", "上证指数", 1, 0)),
                            Value(MakeSecurity("399001", "深证成指", 0, 0))};
    EXPECT_EQ(core::MakeZxgBlk(list), "1999999\r\n0399001\r\n");
    EXPECT_EQ(core::MakeZxgBlk({}), "");
    platform::Array target = {Value(MakeSecurity("ABC", "", 12, 1))};
    EXPECT_EQ(core::MakeZxgBlk(target), "12#ABC\r\n");
    platform::Array back = core::ParseZxgBlk("12#ABC\r\n1999999\r\n\r\n0399001\r\n");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0]["ZQSETCODE"].IntegerValue(), 12);
    EXPECT_EQ(back[0]["TARGET"].IntegerValue(), 1);
    EXPECT_EQ(back[1]["ZQCODE"].String(), "999999");
    EXPECT_EQ(back[1]["TARGET"].IntegerValue(), 0);
    EXPECT_FALSE(back[2].Dict().Contains("ZQNAME"));
    // A lone LF separates nothing; two "#" make a line of the other form.
    EXPECT_EQ(core::ParseZxgBlk("1600000\n0000001").size(), 1u);
    EXPECT_EQ(core::ParseZxgBlk("1#2#3")[0]["ZQCODE"].String(), "#2#3");
}

TEST(ZxgBlk, EntriesTheFormCannotCarryAreLeftOutAndLogged) {
    platform::LogCapture log;
    platform::Array list = {
        Value(MakeSecurity("00700", "", 31, 0)), Value(MakeSecurity("X", "", -1, 0)),
        Value(MakeSecurity("00700", "", 31, 1)), Value(MakeSecurity("A#B", "", 1, 0)),
        Value(MakeSecurity("C\r\n1D", "", 1, 1))};
    EXPECT_EQ(core::MakeZxgBlk(list), "31#00700\r\n");
    EXPECT_TRUE(log.Contains("00700"));
}

using UserIdentityTest = PackTest;

TEST_F(UserIdentityTest, SyncFilesThroughTheUserFolder) {
    core::ZavUserInfo user;
    EXPECT_EQ(user.m_home, m_caches + "/home");
    user.m_zavid = "../../escape";
    EXPECT_FALSE(user.CreateUserDir());
    EXPECT_FALSE(user.FlushUserZxgBlk());
    user.m_zavid = "guest";
    EXPECT_FALSE(user.FlushUserZxgBlk());  // no folder yet
    EXPECT_TRUE(user.CreateUserDir());
    EXPECT_FALSE(user.CreateUserDir());
    EXPECT_TRUE(user.FlushUserZxgBlk());  // no stored list: an empty file
    EXPECT_EQ(ReadAt(Home("user/user_guest/zxg.blk")), "");

    core::ZAVZXGMgr zxg;  // stores the pack's seed list
    ASSERT_TRUE(user.FlushUserZxgBlk());
    EXPECT_EQ(ReadAt(Home("user/user_guest/zxg.blk")),
              "1999999\r\n0399001\r\n0399006\r\n1600901\r\n0002902\r\n");

    WriteHome("user/user_guest/zxg.blk", "0000001\r\n1#600000\r\n");
    EXPECT_TRUE(user.FlushUserZxgPlist(zxg));
    ASSERT_EQ(zxg.GetAllZXG().size(), 2u);
    EXPECT_EQ(zxg.GetAllZXG()[1]["ZQCODE"].String(), "600000");

    WriteHome("user/user_guest/zxg.blk", "");
    EXPECT_FALSE(user.FlushUserZxgPlist(zxg));
    EXPECT_EQ(zxg.GetAllZXG().size(), 2u);
    std::string many;
    for (int i = 0; i < 301; ++i) many += "1" + std::to_string(600000 + i) + "\r\n";
    WriteHome("user/user_guest/zxg.blk", many);
    EXPECT_FALSE(user.FlushUserZxgPlist(zxg));
    EXPECT_EQ(zxg.GetAllZXG().size(), 2u);
}

// The per-user folder of the quote side and the session bridge's user folder
// follow one rule, so that zxg.blk lies where the session layer looks.
TEST_F(UserIdentityTest, UserFolderIsTheSessionBridgesOne) {
    const std::string guest = m_caches + "/home/user/user_guest/";
    const struct {
        std::string id;
        bool bFolder;
    } cases[] = {
        {"guest", true},
        {"8800", true},
        {"a.b", true},
        {"名字", true},
        {"x y", true},
        {".", true},
        {std::string(512, '9'), true},
        {std::string(513, '9'), false},
        {"", false},
        {"../../escape", false},
        {"a/b", false},
        {"/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        core::ZavUserInfo user;
        user.m_zavid = c.id;
        CAppInfo info;
        info.SetUserPath(c.id.c_str());
        std::optional<std::string> dir = user.UserDir();
        ASSERT_EQ(dir.has_value(), c.bFolder);
        EXPECT_EQ(info.GetUserPath(), c.bFolder ? *dir + "/" : guest);
    }
    // A NUL byte would end the folder's path early.
    EXPECT_FALSE(IsValidUserFolderId(std::string_view("a\0b", 3)));
    core::ZavUserInfo user;
    user.m_zavid = std::string("a\0b", 3);
    EXPECT_FALSE(user.UserDir());
}

// Entries that zxg.blk cannot hold never travel; reading the list back
// keeps them from the local list, after the entries read back.
TEST_F(UserIdentityTest, ReadingBackKeepsWhatZxgBlkCannotHold) {
    core::ZavUserInfo user;
    user.m_zavid = "guest";
    ASSERT_TRUE(user.CreateUserDir());
    core::ZAVZXGMgr zxg;
    const platform::Array local = {
        Value(MakeSecurity("600000", "样本", 1, 0)), Value(MakeSecurity("00700", "港股", 31, 0)),
        Value(MakeSecurity("A#B", "", 1, 0)), Value(MakeSecurity("00700", "", 31, 1)),
        Value(MakeSecurity("X", "", -1, 0))};
    ASSERT_TRUE(zxg.ReplaceZXG(local));
    ASSERT_TRUE(user.FlushUserZxgBlk());
    EXPECT_EQ(ReadAt(Home("user/user_guest/zxg.blk")), "1600000\r\n31#00700\r\n");

    // The merged list from the server.
    WriteHome("user/user_guest/zxg.blk", "0000001\r\n31#00700\r\n");
    ASSERT_TRUE(user.FlushUserZxgPlist(zxg));
    // 00700 of market 31 came back (by the other quote route): it stays one
    // entry, the local one is not added beside it.
    const platform::Array& back = zxg.GetAllZXG();
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0]["ZQCODE"].String(), "000001");
    EXPECT_EQ(back[1]["ZQSETCODE"].IntegerValue(), 31);
    EXPECT_TRUE(core::IsSameSecurity(back[1], local[1]));
    EXPECT_TRUE(core::IsSameSecurity(back[2], local[2]));
    EXPECT_TRUE(core::IsSameSecurity(back[3], local[4]));

    // A full list read back has no room for them.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "1" + std::to_string(600000 + i) + "\r\n";
    WriteHome("user/user_guest/zxg.blk", many);
    platform::LogCapture log;
    ASSERT_TRUE(user.FlushUserZxgPlist(zxg));
    EXPECT_EQ(zxg.GetAllZXG().size(), 300u);
    EXPECT_TRUE(log.Contains("dropped"));
}

using CustomSettingTest = PackTest;

TEST_F(CustomSettingTest, DefaultsWithoutAFileAndThePackFile) {
    for (bool bFile : {true, false}) {
        if (!bFile) RemoveHome("user/customsetting.plist");
        core::CustomSetting s;
        EXPECT_EQ(s.nHQReflushTime, 5u);
        EXPECT_EQ(s.nJYLockTime, 5u);
        EXPECT_EQ(s.nGGReflushTime, 5u);
        EXPECT_EQ(s.bshowab, 2u);
        EXPECT_EQ(s.bshowgg + s.bshowqh + s.bshowus + s.bshownum, 4u);
        EXPECT_EQ(s.nxgnum, -1);
        EXPECT_EQ(s.zxgzslist, "1,999999,0,0,399001,0,0,399006,0");
        EXPECT_EQ(s.productName, "ZavIPhone客户端");
        EXPECT_TRUE(s.m_bhavehqbk);
    }
}

TEST_F(CustomSettingTest, ValuesOfTheFileAndOfTheWrongType) {
    WriteHome("user/customsetting.plist", R"(<plist><dict>
        <key>JYLockTime</key><integer>10</integer>
        <key>bL2zjzh</key><integer>7</integer>
        <key>HQReflushTime</key><string>8</string>
        <key>GGReflushTime</key><integer>-1</integer>
        <key>Title</key><integer>3</integer>
        <key>XGNUM</key><array/>
        <key>showAB</key><string>many</string>
        <key>TODAY</key><real>20261214.9</real>
        <key>Unknown</key><integer>1</integer></dict></plist>)");
    platform::LogCapture log;
    core::CustomSetting s;
    EXPECT_EQ(s.nJYLockTime, 10u);
    EXPECT_TRUE(s.bL2zjzh);
    EXPECT_EQ(s.nHQReflushTime, 8u);
    EXPECT_EQ(s.nGGReflushTime, UINT64_MAX);  // sign-extended
    EXPECT_EQ(s.title, "Zav");
    EXPECT_EQ(s.nxgnum, -1);
    EXPECT_EQ(s.bshowab, 2u);
    EXPECT_EQ(s.ntoday, 20261214);
    EXPECT_TRUE(log.Contains("\"Title\""));
    EXPECT_TRUE(log.Contains("\"XGNUM\""));
    EXPECT_TRUE(log.Contains("\"showAB\""));

    s.flush();
    auto stored = platform::ReadPropertyListFile(Home("user/customsetting.plist"));
    ASSERT_TRUE(stored && stored->IsDictionary());
    EXPECT_EQ(stored->Dict().Size(), 24u);
    EXPECT_EQ((*stored)["bL2zjzh"].IntegerValue(), 1);
    EXPECT_EQ((*stored)["GGReflushTime"].IntegerValue(), 4294967295);
    s.nfqflag = 2;  // not flushed: forgotten
    core::CustomSetting again;
    EXPECT_EQ(again.nfqflag, 0);
    EXPECT_EQ(again.nJYLockTime, 10u);
}

}  // namespace
