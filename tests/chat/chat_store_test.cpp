// The chat message store on real SQLite files: the table exactly as every
// build creates it, conversation pages of 15 newest first across a reopen
// (also after new messages arrive between pages), a batch kept whole or
// not at all, read flags, the delete of
// one message of a second that holds two, values that look like SQL kept
// verbatim, a user change, and the pictures of a conversation.
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "chat_file_names.h"
#include "chat_test_folders.h"
#include "loopback/shell_services.h"

namespace {

using chat::DBManager;
using chat::KwMsgList;
using chat::KwMsgStruct;

KwMsgStruct Message(const std::string& from, const std::string& to, int64_t time,
                    const std::string& text) {
    KwMsgStruct m;
    m.sendMsgID = from;
    m.receiveMsgID = to;
    m.msgTime = std::to_string(time);
    m.textContent = text;
    m.msgFrom = from == "me" ? "0" : "1";
    m.isRead = from == "me" ? "0" : "1";
    return m;
}

std::vector<std::string> Texts(const KwMsgList& list) {
    std::vector<std::string> texts;
    for (const auto& m : list) texts.push_back(m->textContent);
    return texts;
}

// The schema text SQLite keeps for the table, read with SQLite itself.
std::string TableSql(const std::string& path) {
    sqlite3* db = nullptr;
    std::string sql;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'MsgStructInfo'", -1,
                           &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return sql;
}

class ChatStore : public chattest::ChatFolders {};

TEST_F(ChatStore, TableIsCreatedExactlyAndAnotherBuildsFileReadsBack) {
    const std::string folder = LogIn("u1");
    DBManager& store = DBManager::getSharedInstance();
    KwMsgStruct m = Message("a1", "u1", 1700000000, "hello");
    store.saveData(m);
    EXPECT_GT(m.rowId, 0);
    EXPECT_EQ(store.databasePath(), folder + "/MsgStructInfo.sqlite");
    EXPECT_EQ(TableSql(store.databasePath()),
              "CREATE TABLE MsgStructInfo (id integer PRIMARY KEY AUTOINCREMENT,sendMsgID "
              "TEXT,receiveMsgID TEXT, textContent TEXT, imageContent TEXT, voiceContent TEXT, "
              "strVoiceTime TEXT, msgTime TEXT, msgType TEXT, isRead TEXT, msgFrom TEXT)");

    // A file another build wrote: the bare table and one row, no indexes.
    store.Close();
    std::filesystem::remove(store.databasePath());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/MsgStructInfo.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE MsgStructInfo (id integer PRIMARY KEY AUTOINCREMENT,"
                           "sendMsgID TEXT,receiveMsgID TEXT, textContent TEXT, imageContent "
                           "TEXT, voiceContent TEXT, strVoiceTime TEXT, msgTime TEXT, msgType "
                           "TEXT, isRead TEXT, msgFrom TEXT);"
                           "INSERT INTO MsgStructInfo (sendMsgID,receiveMsgID,textContent,"
                           "msgTime,msgType,isRead,msgFrom) VALUES "
                           "('a1','u1','old',1600000000,0,1,1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    KwMsgList page;
    store.findBySendMsgID("a1", page, 15, 0);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->textContent, "old");
    EXPECT_EQ(page[0]->msgTime, "1600000000");
    EXPECT_EQ(page[0]->isRead, "1");
}

TEST_F(ChatStore, PagesOfFifteenNewestFirstAcrossAReopen) {
    LogIn("u1");
    DBManager& store = DBManager::getSharedInstance();
    // 40 messages with a1, both ways, some sharing a second; others between.
    for (int i = 0; i < 40; ++i) {
        KwMsgStruct m = i % 2 ? Message("a1", "u1", 1700000000 + i / 3, "m" + std::to_string(i))
                              : Message("u1", "a1", 1700000000 + i / 3, "m" + std::to_string(i));
        store.saveData(m);
        KwMsgStruct other = Message("b2", "u1", 1700000000 + i, "other");
        store.saveData(other);
    }
    store.Close();  // a new launch

    std::vector<std::string> seen;
    for (int32_t offset = 0;; offset += 15) {
        KwMsgList page;
        store.findBySendMsgID("a1", page, 15, offset);
        if (page.empty()) break;
        for (size_t i = 1; i < page.size(); ++i)
            EXPECT_GE(page[i - 1]->msgTime, page[i]->msgTime) << "newest first";
        for (const auto& m : page) seen.push_back(m->textContent);
        EXPECT_LE(page.size(), 15u);
    }
    ASSERT_EQ(seen.size(), 40u);
    std::set<std::string> unique(seen.begin(), seen.end());
    EXPECT_EQ(unique.size(), 40u) << "no message twice, none left out";
    EXPECT_EQ(seen.front(), "m39");
    EXPECT_EQ(seen.back(), "m0");

    // Past the oldest message: no rows.
    KwMsgList past;
    store.findBySendMsgID("a1", past, 15, 40);
    EXPECT_TRUE(past.empty());
}

TEST_F(ChatStore, OlderPagesStayRightWhenMessagesArriveBetweenPages) {
    LogIn("u1");
    DBManager& store = DBManager::getSharedInstance();
    for (int i = 0; i < 30; ++i) {
        KwMsgStruct m = Message("a1", "u1", 1700000000 + i, "m" + std::to_string(i));
        store.saveData(m);
    }
    KwMsgList first;
    store.findBySendMsgID("a1", first, 15, 0);
    ASSERT_EQ(first.size(), 15u);
    // A new message arrives and is shown: the next page starts one later,
    // as the number of rows shown says.
    KwMsgStruct fresh = Message("a1", "u1", 1700000100, "new");
    store.saveData(fresh);
    KwMsgList second;
    store.findBySendMsgID("a1", second, 15, 16);
    EXPECT_EQ(Texts(second).front(), "m14");
    EXPECT_EQ(Texts(second).back(), "m0");
    // An older message stored behind the pages read: found by its offset.
    KwMsgStruct late = Message("a1", "u1", 1600000000, "late");
    store.saveData(late);
    KwMsgList last;
    store.findBySendMsgID("a1", last, 15, 31);
    EXPECT_EQ(Texts(last), std::vector<std::string>{"late"});
}

TEST_F(ChatStore, ABatchIsKeptWholeOrNotAtAll) {
    LogIn("u1");
    DBManager& store = DBManager::getSharedInstance();
    std::vector<KwMsgStruct> batch;
    for (int i = 0; i < 20; ++i)
        batch.push_back(Message("a1", "u1", 1700000000 + i, "m" + std::to_string(i)));
    ASSERT_TRUE(store.saveData(batch));
    for (size_t i = 1; i < batch.size(); ++i) EXPECT_GT(batch[i].rowId, batch[i - 1].rowId);
    KwMsgList page;
    store.findBySendMsgID("a1", page, 15, 0);
    ASSERT_EQ(page.size(), 15u);
    EXPECT_EQ(page.front()->textContent, "m19");
    EXPECT_EQ(page.front()->rowId, batch.back().rowId);

    // A row the file refuses in the middle of a batch: none of it is kept,
    // and the pages already read go on where they were.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.databasePath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON MsgStructInfo WHEN "
                               "NEW.textContent = 'bad' BEGIN SELECT RAISE(ABORT, 'no'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::vector<KwMsgStruct> refused{Message("a1", "u1", 1700000100, "ok"),
                                     Message("a1", "u1", 1700000101, "bad")};
    EXPECT_FALSE(store.saveData(refused));
    KwMsgList rest;
    store.findBySendMsgID("a1", rest, 15, 15);
    EXPECT_EQ(Texts(rest), (std::vector<std::string>{"m4", "m3", "m2", "m1", "m0"}));
    KwMsgList newest;
    store.findBySendMsgID("a1", newest, 1, 0);
    EXPECT_EQ(Texts(newest), std::vector<std::string>{"m19"});
}

TEST_F(ChatStore, ReadFlagsAndUnreadCounts) {
    LogIn("u1");
    DBManager& store = DBManager::getSharedInstance();
    for (int i = 0; i < 3; ++i) {
        KwMsgStruct m = Message("a1", "u1", 1700000000 + i, "in");
        store.saveData(m);
    }
    KwMsgStruct mine = Message("me", "a1", 1700000009, "out");
    store.saveData(mine);
    KwMsgList list;
    std::map<std::string, std::string> unread;
    store.getDisplayViewData(list, unread);
    EXPECT_EQ(unread["a1"], "3");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->msgTime, "1700000002");

    store.updateData("a1");
    list.clear();
    store.getDisplayViewData(list, unread);
    EXPECT_EQ(unread["a1"], "0");
    std::map<std::string, std::shared_ptr<KwMsgStruct>> sent;
    store.getDisplayDataFromMyself(sent);
    ASSERT_TRUE(sent.count("a1"));
    EXPECT_EQ(sent["a1"]->textContent, "out");
}

TEST_F(ChatStore, DeletingOneMessageKeepsTheOtherOfTheSameSecond) {
    LogIn("u1");
    DBManager& store = DBManager::getSharedInstance();
    KwMsgStruct a = Message("a1", "u1", 1700000000, "first");
    KwMsgStruct b = Message("u1", "a1", 1700000000, "second");
    KwMsgStruct c = Message("b2", "u1", 1700000000, "elsewhere");
    store.saveData(a);
    store.saveData(b);
    store.saveData(c);
    KwMsgList page;
    store.findBySendMsgID("a1", page, 15, 0);
    ASSERT_EQ(page.size(), 2u);
    store.removeACellData(page[0]->rowId);
    KwMsgList after;
    store.findBySendMsgID("a1", after, 15, 0);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0]->textContent, page[0]->textContent);
    KwMsgList other;
    store.findBySendMsgID("b2", other, 15, 0);
    EXPECT_EQ(Texts(other), std::vector<std::string>{"elsewhere"});

    store.removeData("a1");
    after.clear();
    store.findBySendMsgID("a1", after, 15, 0);
    EXPECT_TRUE(after.empty());
}

TEST_F(ChatStore, TextsThatLookLikeSqlAreStoredVerbatim) {
    LogIn("u1");
    DBManager& store = DBManager::getSharedInstance();
    const std::vector<std::string> texts = {"'; DROP TABLE MsgStructInfo; --", "a' OR '1'='1",
                                            "\"quoted\" \\ %_ ?", "多行\n文本 <b>&amp;"};
    for (size_t i = 0; i < texts.size(); ++i) {
        KwMsgStruct m = Message("x' OR 1=1 --", "u1", 1700000000 + int64_t(i), texts[i]);
        store.saveData(m);
    }
    KwMsgList page;
    store.findBySendMsgID("x' OR 1=1 --", page, 15, 0);
    ASSERT_EQ(page.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(page[texts.size() - 1 - i]->textContent, texts[i]);
    KwMsgList none;
    store.findBySendMsgID("' OR ''='", none, 15, 0);
    EXPECT_TRUE(none.empty());
}

TEST_F(ChatStore, AnotherUserWritesIntoTheirOwnFile) {
    const std::string first = LogIn("u1");
    DBManager& store = DBManager::getSharedInstance();
    KwMsgStruct m = Message("a1", "u1", 1700000000, "for u1");
    store.saveData(m);
    const std::string second = LogIn("u2");
    KwMsgStruct n = Message("a1", "u2", 1700000001, "for u2");
    store.saveData(n);
    EXPECT_EQ(store.databasePath(), second + "/MsgStructInfo.sqlite");
    // Each user's history is the owner's alone (also a file left from
    // before with wider bits), in a folder only the owner enters.
    ASSERT_EQ(chmod((first + "/MsgStructInfo.sqlite").c_str(), 0644), 0);
    LogIn("u1");
    KwMsgList opened;
    store.findBySendMsgID("a1", opened, 15, 0);
    for (const std::string& folder : {first, second}) {
        struct stat info;
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
        ASSERT_EQ(stat((folder + "/MsgStructInfo.sqlite").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << folder;
    }
    LogIn("u2");
    KwMsgList page;
    store.findBySendMsgID("a1", page, 15, 0);
    EXPECT_EQ(Texts(page), std::vector<std::string>{"for u2"});
    LogIn("u1");
    page.clear();
    store.findBySendMsgID("a1", page, 15, 0);
    EXPECT_EQ(Texts(page), std::vector<std::string>{"for u1"});

    // A chat ID that cannot name a folder stores nothing anywhere.
    chat::KwSharePublicData::shareDataModle().kwid = "../u1";
    KwMsgStruct bad = Message("a1", "../u1", 1700000002, "lost");
    store.saveData(bad);
    EXPECT_FALSE(std::filesystem::exists(Root() + "/Documents/MsgStructInfo.sqlite"));
}

TEST_F(ChatStore, PicturesOfAConversationSkipUnreadableAndForeignFiles) {
    const std::string folder = LogIn("u1");
    DBManager& store = DBManager::getSharedInstance();
    const std::string good = chat::NewChatPictureName();
    const std::string broken = chat::NewChatPictureName();
    const loopback::Bytes png = loopback::SolidPng(4, 4, 200, 10, 10);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + good, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream(folder + "/" + broken) << "not a picture";
    std::ofstream(Root() + "/outside.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    int64_t t = 1700000000;
    for (const std::string& name : {good, broken, std::string("../../outside.jpg"),
                                    std::string("{NOFILEXXXXXXXXXXXXXXXXXXXXXXXXXX}.jpg")}) {
        KwMsgStruct m = Message("a1", "u1", ++t, "");
        m.msgType = "1";
        m.imageContent = name;
        store.saveData(m);
    }
    std::vector<std::shared_ptr<const ui::Image>> pictures;
    store.getAllPhotoName("a1", pictures);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->PixelWidth(), 4);
}

}  // namespace
