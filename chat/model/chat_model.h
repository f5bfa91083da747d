// The data source of the open conversation: rows of laid-out messages,
// oldest first. It pages the history from the message store, fifteen at a
// time from the newest; appends what the user sends (and stores it, unless
// the partner is the robot), the message a push of the partner brought, and
// the robot's and customer service's answers (not stored);
// and decides which rows show a time label.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kw_msg_struct.h"
#include "uu_message.h"

namespace chat {

class ChatModel {
public:
    static constexpr int64_t kPageSize = 15;

    std::vector<std::shared_ptr<UUMessageFrame>> dataSource;
    bool isGroupChat = false;
    int32_t lastPageDisplayInfoNum = 0;

    // The user's account ID: chooses the user's head picture.
    void setZavid(const std::string& zavid);
    const std::string& zavid() const { return m_zavid; }
    const std::string& headImage() const { return m_head; }

    // The newest page of the conversation.
    void populateRandomDataSource();
    // The next older n rows in front (nothing while the partner is the robot).
    void addRandomItemsToDataSource(int64_t n);
    // A message of the partner that arrived by push (the record as it came
    // and was stored), appended whatever its time.
    void addChatWithOtherDataSource(const KwMsgStruct& record);
    void addChatWithRobotDataSource(const KwMsgStruct& record);
    // The user's new message: stored unless the partner is the robot, then
    // appended.
    void addSpecifiedItem(const MessageDict& input);
    // The user's picture or voice message of that file name was delivered
    // or not: its row shows it. False when no row shows that message.
    bool setSendState(const std::string& fileName, SendState state);

    std::vector<std::shared_ptr<UUMessageFrame>> additems(int64_t n);
    std::shared_ptr<UUMessageFrame> additemsRobot(const KwMsgStruct& record);
    std::optional<MessageDict> getDic(const KwMsgStruct& record) const;
    MessageDict getRobotDic(const KwMsgStruct& record) const;

    // The time label shown last in the process (its "strTime"), shared by
    // every conversation; empty at start.
    static std::string& LastShownTime();

private:
    std::shared_ptr<UUMessageFrame> MakeRow(const MessageDict& dict, bool movesLastShown);

    std::string m_zavid;
    std::string m_head = "default_head_photo";
};

}  // namespace chat
