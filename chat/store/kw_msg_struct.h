// One chat message as the store, the push receiver and the data source pass
// it on. Every number and flag is decimal text: msgType "0" text, "1"
// picture, "2" voice, "3" text with a picture; msgFrom "1" received, "0"
// sent; isRead "1" unread, "0" read.
#pragma once

#include <cstdint>
#include <string>

#include "object/object.h"

namespace chat {

class KwMsgStruct : public platform::Object {
public:
    std::string sendMsgID;
    std::string receiveMsgID;
    std::string textContent;
    std::string imageContent;
    std::string voiceContent;
    std::string strVoiceTime;
    std::string msgTime;
    std::string msgType = "0";
    std::string isRead = "1";
    std::string msgFrom;
    // Kind of the other side of a pushed message: 1 a person, 2 customer
    // service. Not stored.
    std::string personType = "0";
    // The store's row number of a message read from the store (0 for one
    // not read from it): what names the one message to delete.
    int64_t rowId = 0;
};

}  // namespace chat
