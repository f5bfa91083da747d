// The push parsers over bodies made by the loopback server's own encoder:
// each command with and without its header, the payload of each type, and
// the cases where the header drops the push.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>

#include "loopback/push.h"
#include "tapushparse.h"

namespace {

// A parser whose client has the given client type (0: no identity).
template <class Base>
class TestParse : public Base {
public:
    explicit TestParse(unsigned type) : m_nType(type) {}
    BOOL NeedsHeader(const char*) override { return m_nType == 0 || m_nType >= 99; }
    BOOL HasOriginJob() const override { return TRUE; }
    BOOL Get(const char* lpszName, ...) {
        va_list args;
        va_start(args, lpszName);
        const BOOL b = this->_get(lpszName, args);
        va_end(args);
        return b;
    }

private:
    unsigned m_nType;
};

struct Parsed {
    DWORD type = 0xFFFF, option = 0xFFFF, org = 0, link = 0;
    std::string msg, uid, desc;
    const void* data = nullptr;
    DWORD data_len = 0;
    const void* rest = nullptr;
    DWORD rest_len = 0;
    bool msg_set = false;
};

template <class P>
Parsed Parse(unsigned client_type, const loopback::Bytes& body) {
    auto p = std::make_unique<TestParse<P>>(client_type);
    p->Set(body.data(), (DWORD)body.size());
    Parsed r;
    LPCSTR lpsz = nullptr;
    p->Get("PushType", &r.type);
    p->Get("PushOption", &r.option);
    p->Get("PushOrgID", &r.org);
    if (p->Get("PushMsg", &lpsz) && lpsz != nullptr) {
        r.msg = lpsz;
        r.msg_set = true;
    }
    lpsz = nullptr;
    if (p->Get("PushUID", &lpsz) && lpsz != nullptr) r.uid = lpsz;
    lpsz = nullptr;
    if (p->Get("PushCmdDesc", &lpsz) && lpsz != nullptr) r.desc = lpsz;
    p->Get("PushKwL", &r.data, &r.data_len);
    p->Get("PushBody", &r.rest, &r.rest_len);
    p->Get("PushLinkAsyncID", &r.link);
    return r;
}

Parsed RunCommand(uint16_t command, unsigned client_type, const loopback::Bytes& body) {
    if (command == loopback::kPushRoute) return Parse<CPushParse_X7Route>(client_type, body);
    if (command == loopback::kPushRoam) return Parse<CPushParse_X7Roam>(client_type, body);
    return Parse<CPushParse_X7Chain>(client_type, body);
}

}  // namespace

TEST(PushParse, MessageOfEachCommandForClientsWithAndWithoutHeaders) {
    for (uint16_t command : {loopback::kPushRoute, loopback::kPushRoam, loopback::kPushChain}) {
        for (unsigned client_type : {10u, 120u, 0u}) {
            SCOPED_TRACE("command " + std::to_string(command) + " client type " +
                         std::to_string(client_type));
            loopback::PushMessage message;
            message.command = command;
            message.type = 103;
            message.option = 4;
            message.link = 77;
            message.description = "desc";
            message.payload = loopback::MessagePayload("hello");
            // The server decides by client type; a client without identity
            // is sent the header.
            const auto body = loopback::PushBody(message, client_type == 0 ? 120 : client_type);
            const Parsed r = RunCommand(command, client_type, body);
            EXPECT_EQ(r.type, 103u);
            EXPECT_EQ(r.option, 4u);
            EXPECT_EQ(r.msg, "hello");
            if (command == loopback::kPushChain) {
                EXPECT_EQ(r.link, 77u);
            }
        }
    }
}

TEST(PushParse, MissingOrUnwantedHeaderLeavesThePayloadUnread) {
    loopback::PushMessage message;
    message.type = 103;
    message.payload = loopback::MessagePayload("hello");
    // Client type 120 without a header: the words are read, the message is not.
    message.header = loopback::PushHeader::kWithout;
    Parsed r = Parse<CPushParse_X7Route>(120, loopback::PushBody(message, 120));
    EXPECT_EQ(r.type, 103u);
    EXPECT_EQ(r.option, 0u);
    EXPECT_FALSE(r.msg_set);
}

TEST(PushParse, HeaderCasesThatDropThePush) {
    struct Case {
        uint16_t command;
        uint32_t level;
        std::string uid;
        bool parsed;
    } cases[] = {
        {loopback::kPushRoam, 31, "", true},    {loopback::kPushRoam, 32, "", false},
        {loopback::kPushChain, 31, "", true},   {loopback::kPushChain, 32, "", false},
        {loopback::kPushChain, 0, "u1", false},  // flagged chain header: ids only
        {loopback::kPushRoute, 1000, "", true},  // route levels are not checked
        {loopback::kPushRoute, 0, "u2", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("command " + std::to_string(k.command) + " level " + std::to_string(k.level) +
                     " uid " + k.uid);
        loopback::PushMessage message;
        message.command = k.command;
        message.type = 103;
        message.level = k.level;
        message.uid = k.uid;
        message.org = 9;
        message.payload = loopback::MessagePayload("m");
        const Parsed r = RunCommand(k.command, 120, loopback::PushBody(message, 120));
        EXPECT_EQ(r.type, 103u);
        EXPECT_EQ(r.msg_set, k.parsed);
        if (!k.uid.empty()) {
            EXPECT_EQ(r.uid, k.uid);
            EXPECT_EQ(r.org, 9u);
        }
    }
}

TEST(PushParse, DataTypesAndTypesOutsideThePayloadTable) {
    // A KwL push ending right after its words: no data.
    loopback::PushMessage message;
    message.type = 105;
    Parsed r = Parse<CPushParse_X7Route>(10, loopback::PushBody(message, 10));
    EXPECT_EQ(r.type, 105u);
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.data_len, 0u);
    // With data, the rest of the body.
    message.payload = {'a', 'b', 'c'};
    auto body = loopback::PushBody(message, 10);
    r = Parse<CPushParse_X7Route>(10, body);
    ASSERT_EQ(r.data_len, 3u);
    EXPECT_EQ(memcmp(r.data, "abc", 3), 0);
    // Type 111 keeps the rest (its quote item block first) as the push body.
    message.type = 111;
    message.payload = loopback::QuotePayload({'q', 'i'}, {'z'});
    body = loopback::PushBody(message, 120);
    r = Parse<CPushParse_X7Route>(120, body);
    EXPECT_EQ(r.type, 111u);
    ASSERT_EQ(r.rest_len, 5u);
    EXPECT_EQ(memcmp(r.rest, "\x02\x00qiz", 5), 0);
    // Bodies shorter than the leading words are not parsed.
    const loopback::Bytes shortBody = {103, 0, 0, 0, 0, 0, 0};
    r = Parse<CPushParse_X7Route>(10, shortBody);
    EXPECT_EQ(r.type, 0u);
    const loopback::Bytes shortChain = {1, 0, 0, 0, 103, 0, 0, 0, 0, 0, 0};
    r = Parse<CPushParse_X7Chain>(10, shortChain);
    EXPECT_EQ(r.type, 0u);
}
