// The chat message store: "MsgStructInfo.sqlite" in the chat user's folder,
// one row per message the user sent to a person or received from one.
//
// The store works on the file of the chat user logged in now (made on the
// first insert when missing). The table is created exactly as every build of the client creates it,
// so a file written by one build reads in another; two indexes beside it serve the conversation
// pages. The store keeps one connection open to its file. Pages of a conversation come newest
// first, count rows from an offset; the store remembers where the last page of each conversation
// ended, so that the next older page starts from that row's key instead of stepping over every
// newer row again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kw_msg_struct.h"
#include "sqlite_db.h"

namespace ui {
class Image;
}

namespace chat {

using KwMsgList = std::vector<std::shared_ptr<KwMsgStruct>>;

class DBManager {
public:
    static DBManager& getSharedInstance();
    DBManager();

    // The file of the current user: made with the table when missing; an
    // existing file is kept.
    void createDB();
    // Runs createDB when the current user's file is missing.
    void testDBExist();
    // Inserts the message (after testDBExist); its rowId is set.
    void saveData(KwMsgStruct& msg);
    // Inserts the messages in one transaction, so that the file is synced
    // once for all of them; each rowId is set. On a failure none is kept
    // and false is returned.
    bool saveData(std::vector<KwMsgStruct>& msgs);
    // A page of the conversation with the partner: count rows from offset,
    // newest first, appended to out.
    void findBySendMsgID(const std::string& partner, KwMsgList& out, int32_t count, int32_t offset);
    // The newest message from the sender whose picture or recording is the
    // file of that name; null when none is stored.
    std::shared_ptr<KwMsgStruct> findByFileName(const std::string& sender,
                                                const std::string& fileName);
    // Marks everything received from the sender as read.
    void updateData(const std::string& senderID);
    // Deletes the one message with that row number.
    void removeACellData(int64_t rowId);
    // Deletes every message from or to the chat ID.
    void removeData(const std::string& kwid);
    // The pictures of the conversation, newest first; files that do not
    // load are left out.
    void getAllPhotoName(const std::string& partner,
                         std::vector<std::shared_ptr<const ui::Image>>& out);
    // The paths of those pictures in the user's folder, newest first, for
    // a reader that decodes them elsewhere (names that are no chat picture
    // name left out).
    std::vector<std::string> getAllPhotoPaths(const std::string& partner);
    // The newest received message of each sender, and each sender's unread
    // count (as text) under the sender's ID.
    void getDisplayViewData(KwMsgList& out, std::map<std::string, std::string>& unread);
    // The newest sent message to each receiver, under the receiver's ID.
    void getDisplayDataFromMyself(std::map<std::string, std::shared_ptr<KwMsgStruct>>& out);
    // Every row (sendMsgID, receiveMsgID, textContent, imageContent,
    // voiceContent, msgTime and msgType filled); nothing when the file
    // cannot be opened.
    std::unique_ptr<KwMsgList> getAllData();

    const std::string& databasePath() const { return m_databasePath; }
    // Closes the connection (the next operation opens it again).
    void Close();

private:
    struct Cursor {
        int32_t nextOffset = 0;
        std::string msgTime;
        int64_t rowId = 0;
    };
    // The open connection to databasePath; null when it cannot be opened.
    SqliteDb* Db();
    void EnsureIndexes();
    void ForgetCursors() { m_cursors.clear(); }
    void NoteInsert(const KwMsgStruct& msg);
    bool InsertRow(SqliteDb& db, KwMsgStruct& msg);

    std::string m_databasePath;
    SqliteDb m_db;
    bool m_indexed = false;
    std::map<std::string, Cursor> m_cursors;
};

}  // namespace chat
