// The message centre's and the news page's answer readers on any bytes:
// the first byte picks the reader, the rest is the answer (the "KEY_DATA"
// text of a JSON answer table, or the bytes of a binary answer). The
// message and notice pages, a message's content (as the lists take it) and
// its picture names, a share's page link, the four favourite answers, the
// news page's file and information block answers, and the centre's column
// list (with the categories its numbers name) and column order.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "favourite_calls.h"
#include "json/value_json.h"
#include "message_columns.h"
#include "news_bridge_answers.h"
#include "session_answer.h"
#include "zav_message_content.h"

using fuzzanswers::Answer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const platform::Data bytes(data + 1, data + size);
    switch (data[0] % 7) {
        case 0:
            (void)messages::ReadMessagePage(text);
            break;
        case 1:
            (void)messages::ReadNoticePage(text);
            break;
        case 2: {
            if (std::optional<platform::Value> table = platform::ReadJson(text))
                (void)messages::ReadMessageBody(*table, "1");
            (void)messages::ImageURLs(text);
            // As the message lists take the answer: content only with the
            // message's own id.
            const messages::MessageContentAnswer read =
                messages::ReadMessageContentAnswer(text, "m-1");
            if (read.kind == messages::MessageContentAnswer::Kind::kContent &&
                read.body.messageID != "m-1")
                abort();
            (void)messages::SharedPageLink(Answer(text));
            break;
        }
        case 3: {
            const platform::Value answer = Answer(text);
            (void)messages::ReadCollectQuery(answer);
            (void)messages::ReadCollectAdd(answer);
            (void)messages::ReadCollectDelete(answer);
            (void)messages::ReadCollectIsExist(answer);
            break;
        }
        case 4:
            (void)messages::ReadFileAnswer(bytes);
            break;
        case 5:
            (void)messages::ReadBlockAnswer(bytes);
            break;
        default: {
            const messages::MessageColumns columns = messages::ReadMessageColumns(text);
            if (!columns.rows.empty() && (columns.unreadable || !columns.listed)) abort();
            for (const messages::MessageColumn& column : columns.rows)
                (void)messages::ColumnCategory(column.number);
            (void)messages::ReadMessageSubColumns(text);
            break;
        }
    }
    return 0;
}
