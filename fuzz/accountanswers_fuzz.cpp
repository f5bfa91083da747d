// The account side's answer readers on any text: the first byte picks the
// reader (the one-account answer table, read cell by cell, as the account
// screens take it and as an unread message count; the Hong Kong quote
// login; the check-user answer with the login identity read from it; the
// text of a message push; the bound trade accounts; the head photo; the
// Hong Kong quote login by token as its manager takes the answer: the token
// kept or dropped and written to the manager's account file), the rest is
// the answer's "KEY_DATA" or the push text.
#include <cstdint>
#include <memory>
#include <string>

#include "ix_common.h"
#include "level2_connect_mgr.h"
#include "level2_login_answer.h"
#include "one_account_calls.h"
#include "one_account_requests.h"
#include "profile_calls.h"
#include "push_messages.h"
#include "scratch_folder.h"
#include "session_answer.h"
#include "social_text.h"
#include "trade_account_record.h"
#include "user_info.h"

using fuzzanswers::Answer;

namespace {

// The Hong Kong quote login's manager with its stored token, over no
// locator: only the answer and the account file are its.
void TokenLogin(const std::string& text) {
    static const std::shared_ptr<account::Level2ConnectMgr> manager = [] {
        account::Level2ConnectMgr::Options options;
        options.accountPath = fuzzscratch::Folder() + "realGG.plist";
        options.alert = [](const std::string&) {};
        return std::make_shared<account::Level2ConnectMgr>(options);
    }();
    manager->setInputZH("30001");
    manager->setToken("tok-1");
    manager->OnTokenLogin(Answer(text), platform::Value());
    if (manager->isTokenLogining()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 7) {
        case 0: {
            const platform::Value answer = Answer(text);
            if (std::optional<platform::Array> table = account::ReadAnswerTable(answer))
                for (size_t row = 0; row < table->size() && row < 8; ++row)
                    for (size_t column = 0; column < 8; ++column)
                        (void)account::Cell(*table, row, column);
            // The answer as the account screens take it: a table only from
            // data, bound accounts only from its data rows, and an unread
            // count only where the first data row has its second value.
            const account::OneAccountAnswer read = account::ReadOneAccountAnswer(answer);
            if (read.readable != account::ReadAnswerTable(answer).has_value()) abort();
            if (read.readable && !read.hasData) abort();
            if (read.bound.size() > (read.rows > 3 ? read.rows - 3 : 0)) abort();
            if (shell::UnreadMessageCount(answer) && read.first.cells < 2) abort();
            break;
        }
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
        case 3:
            (void)shell::ReadMessagePushText(text);
            break;
        case 4:
            if (auto accounts = account::BoundTradeAccounts(Answer(text)))
                for (const account::ZavAccountInfoStruct& a : *accounts)
                    (void)account::HostTypeBadge(account::LeadingInt(a.hostType));
            break;
        case 5:
            (void)account::PhotoText(Answer(text));
            break;
        default:
            TokenLogin(text);
            break;
    }
    return 0;
}
