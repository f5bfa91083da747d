#include "chat_model.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "chat_file_names.h"
#include "clock/clock.h"
#include "db_manager.h"
#include "db_manager_client_info.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "kw_config.h"
#include "log/system_log.h"
#include "ui/image.h"

namespace chat {
namespace {

bool IsRobotPartner() { return KwSharePublicData::shareDataModle().receiveMsgID == kRobotPartner; }

std::optional<platform::Data> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return platform::Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file of a chat file name in the current user's folder; nothing for a
// name of another form.
std::optional<std::string> UserFile(const std::string& name) {
    std::optional<std::string> folder = CurrentChatUserFolder();
    if (!folder || !IsChatFileName(name)) return std::nullopt;
    return *folder + "/" + name;
}

}  // namespace

std::string& ChatModel::LastShownTime() {
    static std::string last;
    return last;
}

void ChatModel::setZavid(const std::string& zavid) {
    m_zavid = zavid;
    const std::string path = platform::Folders::Caches() + "/home/tmp/" + zavid + ".png";
    std::error_code ec;
    const bool plain = zavid.find('/') == std::string::npos && zavid != ".." && !zavid.empty();
    m_head = plain && std::filesystem::is_regular_file(path, ec) ? path : "default_head_photo";
}

std::shared_ptr<UUMessageFrame> ChatModel::MakeRow(const MessageDict& dict, bool movesLastShown) {
    UUMessage message;
    message.setWithDict(dict);
    message.minuteOffSetStart(LastShownTime(), dict.strTime);
    auto frame = std::make_shared<UUMessageFrame>();
    frame->showTime = message.showDateLabel;
    frame->setMessage(message);
    if (movesLastShown && message.showDateLabel) LastShownTime() = dict.strTime;
    return frame;
}

void ChatModel::populateRandomDataSource() {
    lastPageDisplayInfoNum = 0;
    dataSource = additems(kPageSize);
}

void ChatModel::addRandomItemsToDataSource(int64_t n) {
    if (IsRobotPartner()) return;
    std::vector<std::shared_ptr<UUMessageFrame>> older = additems(n);
    dataSource.insert(dataSource.begin(), older.begin(), older.end());
}

void ChatModel::addChatWithOtherDataSource(const KwMsgStruct& record) {
    // The message that arrived, not the newest stored one: a device clock
    // ahead of the server's, or a pushed time of fewer digits, would make
    // that another message.
    if (std::optional<MessageDict> dict = getDic(record))
        dataSource.push_back(MakeRow(*dict, true));
}

void ChatModel::addChatWithRobotDataSource(const KwMsgStruct& record) {
    dataSource.push_back(additemsRobot(record));
}

void ChatModel::addSpecifiedItem(const MessageDict& input) {
    KwSharePublicData& user = KwSharePublicData::shareDataModle();
    MessageDict dict = input;
    dict.from = "0";
    dict.strTimeInterval = std::to_string(clib::ClockWallSeconds());
    dict.strTime = TimeFormat(dict.strTimeInterval);
    dict.strName = user.name;
    dict.strIcon = m_head;
    if (!IsRobotPartner()) {
        KwMsgStruct record;
        record.msgFrom = "0";
        record.msgTime = dict.strTimeInterval;
        record.sendMsgID = user.kwid;
        record.receiveMsgID = user.receiveMsgID;
        record.isRead = "0";
        record.msgType = dict.type;
        bool keep = true;
        if (dict.type == "0") {
            record.textContent = dict.strContent;
        } else if (dict.type == "1" || dict.type == "2") {
            // The file lies in the user's folder under its chat file name.
            std::optional<std::string> path = UserFile(dict.name);
            const platform::Data& bytes = dict.type == "1" ? dict.pictureJpeg : dict.voice;
            keep = path && platform::WriteFileAtomically(
                               *path, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                       bytes.size()));
            if (!keep) platform::SystemLogf("chat: the file %s was not written", dict.name.c_str());
            (dict.type == "1" ? record.imageContent : record.voiceContent) = dict.name;
            if (dict.type == "2") record.strVoiceTime = dict.strVoiceTime;
        }
        if (keep) {
            DBManager::getSharedInstance().saveData(record);
            // The stored row, by which the cell's menu deletes it.
            if (record.rowId > 0) dict.strId = std::to_string(record.rowId);
        }
    }
    dataSource.push_back(MakeRow(dict, true));
}

bool ChatModel::setSendState(const std::string& fileName, SendState state) {
    if (fileName.empty()) return false;
    for (auto it = dataSource.rbegin(); it != dataSource.rend(); ++it)
        if ((*it)->message().from == 0 && (*it)->message().fileName == fileName) {
            (*it)->setSendState(state);
            return true;
        }
    return false;
}

std::vector<std::shared_ptr<UUMessageFrame>> ChatModel::additems(int64_t n) {
    KwMsgList records;
    const std::string& partner = KwSharePublicData::shareDataModle().receiveMsgID;
    if (n < 2) {
        DBManager::getSharedInstance().findBySendMsgID(partner, records, int32_t(n), 0);
    } else {
        DBManager::getSharedInstance().findBySendMsgID(partner, records, int32_t(n),
                                                       int32_t(dataSource.size()));
        lastPageDisplayInfoNum = int32_t(std::min<int64_t>(int64_t(records.size()), n));
    }
    std::vector<std::shared_ptr<UUMessageFrame>> rows;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (std::optional<MessageDict> dict = getDic(**it)) rows.push_back(MakeRow(*dict, true));
    return rows;
}

std::shared_ptr<UUMessageFrame> ChatModel::additemsRobot(const KwMsgStruct& record) {
    return MakeRow(getRobotDic(record), false);
}

std::optional<MessageDict> ChatModel::getDic(const KwMsgStruct& record) const {
    MessageDict dict;
    dict.from = record.msgFrom;
    dict.type = record.msgType;
    dict.strTimeInterval = record.msgTime;
    dict.strTime = TimeFormat(record.msgTime);
    if (record.rowId > 0) dict.strId = std::to_string(record.rowId);
    if (record.msgType == "0") {
        dict.strContent = record.textContent;
    } else if (record.msgType == "1") {
        dict.name = record.imageContent;
        std::optional<std::string> path = UserFile(record.imageContent);
        dict.picture = path ? ui::Image::FromFile(*path) : nullptr;
        if (!dict.picture) return std::nullopt;
    } else if (record.msgType == "3") {
        // Text with a picture: both, the text alone when the picture is gone.
        dict.strContent = record.textContent;
        std::optional<std::string> path = UserFile(record.imageContent);
        dict.picture = path ? ui::Image::FromFile(*path) : nullptr;
    } else if (record.msgType == "2") {
        dict.name = record.voiceContent;
        std::optional<std::string> path = UserFile(record.voiceContent);
        if (path)
            if (std::optional<platform::Data> bytes = ReadBytes(*path))
                dict.voice = std::move(*bytes);
        dict.strVoiceTime = record.strVoiceTime;
    }
    if (record.msgFrom == "0") {
        dict.strIcon = m_head;
    } else {
        std::optional<std::string> gender =
            DBManagerClientInfo::getSharedInstance().findGenderByClientID(record.sendMsgID);
        dict.strIcon = gender && *gender == "0" ? "malehead" : "femalehead";
    }
    return dict;
}

MessageDict ChatModel::getRobotDic(const KwMsgStruct& record) const {
    MessageDict dict;
    if (record.msgType == "0") dict.strContent = record.textContent;
    dict.from = record.msgFrom;
    dict.type = record.msgType;
    dict.strTimeInterval = record.msgTime;
    dict.strTime = TimeFormat(record.msgTime);
    dict.strIcon = record.personType == "2" ? "kf" : "robot";
    return dict;
}

}  // namespace chat
