// The account side's answer readers on any text: the first byte picks the
// reader (the one-account answer table, the Hong Kong quote login, the
// check-user answer with the login identity read from it, the text of a
// message push), the rest is the answer's "KEY_DATA" or the push text.
#include <cstdint>
#include <memory>
#include <string>

#include "ix_common.h"
#include "level2_login_answer.h"
#include "one_account_calls.h"
#include "one_account_requests.h"
#include "push_messages.h"
#include "session_answer.h"
#include "user_info.h"

using fuzzanswers::Answer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            if (std::optional<platform::Array> table = account::ReadAnswerTable(Answer(text)))
                for (size_t row = 0; row < table->size() && row < 8; ++row)
                    for (size_t column = 0; column < 8; ++column)
                        (void)account::Cell(*table, row, column);
            break;
        case 1:
            (void)account::ReadHKLoginAnswer(Answer(text)).realTime();
            break;
        case 2: {
            const shell::ServiceContext context;
            if (std::shared_ptr<IXCommon> reader =
                    shell::ReadCheckUserAnswer(context, Answer(std::move(text)))) {
                core::ZavUserInfo user;
                shell::ApplyLoginIdentity(user, *reader);
            }
            break;
        }
        default:
            (void)shell::ReadMessagePushText(text);
            break;
    }
    return 0;
}
