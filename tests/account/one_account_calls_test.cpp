// The one-account calls: request bodies with hostile values, the check-user
// dataset of each login type, the session type rules, the answer table
// readers on short and malformed tables, and the remembered account file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "account_file.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "ix_common.h"
#include "json/value_json.h"
#include "one_account_calls.h"
#include "remembered_account.h"
#include "temp_folder.h"
#include "user_info.h"

namespace {

using namespace account;

// The one object of a body, read back by the JSON reader.
platform::Value ObjectOf(const std::optional<std::string>& body) {
    EXPECT_TRUE(body.has_value());
    std::optional<platform::Value> parsed = platform::ReadJson(body.value_or(""));
    EXPECT_TRUE(parsed && parsed->IsArray() && parsed->Count() == 1) << body.value_or("");
    return parsed && parsed->IsArray() && parsed->Count() == 1 ? (*parsed)[0] : platform::Value();
}

TEST(OneAccountBodies, HostileValuesStayInsideTheirStrings) {
    const char* values[] = {"",   "pa\"ss", "back\\slash",    "\",\"AUTOLOGIN\":\"1",
                            "}]", "张三丰", "line\nend\ttab", "\\\"\\\\"};
    for (const char* v : values) {
        const std::string value = v;
        platform::Value reg = ObjectOf(RegisterBody(value, value, value, value, false));
        EXPECT_EQ(reg["AID"].StringValue(), value);
        EXPECT_EQ(reg["APASD"].StringValue(), value);
        EXPECT_EQ(reg["YZM"].StringValue(), value);
        EXPECT_EQ(reg["MACHINEID"].StringValue(), value);
        // An injected member never replaces the body's own.
        EXPECT_EQ(reg["AUTOLOGIN"].StringValue(), "0") << value;
        EXPECT_EQ(reg.Count(), 7u) << value;

        platform::Value code = ObjectOf(NewCodeBody(value, "PUL.login_by_yzm"));
        EXPECT_EQ(code["PHONE"].StringValue(), value);
        EXPECT_EQ(code["FUNCID"].StringValue(), "PUL.login_by_yzm");

        platform::Value bind = ObjectOf(ConnectAccountBody(value, 1, 320, value));
        EXPECT_EQ(bind["BD_AID"].StringValue(), value);
        EXPECT_EQ(bind["BD_SID"].StringValue(), value);
        EXPECT_EQ(bind["OPT"].StringValue(), "1");
        EXPECT_EQ(bind["BD_ATYPE"].StringValue(), "320");

        EXPECT_EQ(ObjectOf(ApplySsoBody(value))["ZAVID"].StringValue(), value);
        EXPECT_EQ(ObjectOf(BoundAccountsBody("340", value))["AID"].StringValue(), value);
        EXPECT_EQ(ObjectOf(DeviceOfflineBody(value))["DEVICE_TOKEN"].StringValue(), value);
    }
    // Bytes that are no UTF-8 make no body at all.
    EXPECT_FALSE(RegisterBody("\xff\xfe", "x", "", "", false).has_value());
}

TEST(OneAccountBodies, FixedMembersInTheirOrder) {
    EXPECT_EQ(*RegisterBody("13800000000", "pw", "123456", "M", true),
              "[{\"BTYPE\":\"300\",\"ATYPE\":\"340\",\"AID\":\"13800000000\",\"APASD\":\"pw\","
              "\"YZM\":\"123456\",\"MACHINEID\":\"M\",\"AUTOLOGIN\":\"1\"}]");
    EXPECT_EQ(*QueryMsgCountBody(), "[{\"r_account\":\"\",\"category\":\"0\"}]");
    EXPECT_EQ(*BoundAccountsBody("340", "1"),
              "[{\"BTYPE\":\"300\",\"ATYPE\":\"340\",\"AID\":\"1\",\"REALYYB\":\"9000\","
              "\"LOGINYYB\":\"9000\"}]");
}

TEST(OneAccountSessions, LoginStateAndTokenRules) {
    struct Case {
        int32_t configured;
        int64_t loginType;
        const char* token;
        int32_t byLoginState;
        int32_t byToken;
    } cases[] = {
        {6, 0, "", 7, 7}, {6, 1, "t", 7, 6}, {6, 2, "t", 6, 6},
        {6, 2, "", 6, 7}, {0, 0, "", 0, 0},  {3, 1, "", 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoginStateSessionType(c.configured, c.loginType), c.byLoginState)
            << c.configured << "/" << c.loginType;
        EXPECT_EQ(TokenSessionType(c.configured, c.token), c.byToken)
            << c.configured << "/" << c.token;
    }
}

// The keys of a request dataset's first row, in order, with their values.
std::vector<std::pair<std::string, std::string>> Fields(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    IXCommon reader;
    EXPECT_TRUE(reader.ReadInitIXStr("ACL.checkuser", text)) << text;
    for (const char* key : {"LoginType", "Token", "EncryptType", "InputZH", "InputZHLB", "InPutYYB",
                            "SSOMode", "MobileMachineInfo", "OID", "PTYPE", "PTOKEN", "CHANNEL"}) {
        std::optional<std::string> v = reader.GetItemValue(key, false, IXTextEncoding::kUtf8, 1024);
        if (v) out.emplace_back(key, *v);
    }
    return out;
}

TEST(OneAccountLogin, EachLoginTypeSendsItsFields) {
    struct Case {
        LoginKind kind;
        int32_t session;
        const char* push;
        std::vector<std::pair<std::string, std::string>> want;
    };
    const Case cases[] = {
        {LoginKind::kPassword,
         6,
         "",
         {{"LoginType", "1"},
          {"Token", "pa\"ss"},
          {"EncryptType", "1"},
          {"InputZH", "13800000001"},
          {"InputZHLB", "340"},
          {"InPutYYB", ""},
          {"SSOMode", "2"},
          {"MobileMachineInfo", "MI"},
          {"OID", "O1"},
          {"PTYPE", "-1"},
          {"PTOKEN", ""},
          {"CHANNEL", "2"}}},
        {LoginKind::kSmsCode,
         0,
         "abc123",
         {{"LoginType", "3"},
          {"Token", "pa\"ss"},
          {"InputZH", "13800000001"},
          {"InputZHLB", "340"},
          {"InPutYYB", ""},
          {"SSOMode", "2"},
          {"MobileMachineInfo", "MI"},
          {"OID", "O1"},
          {"PTYPE", "2"},
          {"PTOKEN", "abc123"},
          {"CHANNEL", "1"}}},
        {LoginKind::kToken,
         3,
         "",
         {{"LoginType", "2"},
          {"Token", "pa\"ss"},
          {"MobileMachineInfo", "MI"},
          {"OID", "O1"},
          {"PTYPE", "-1"},
          {"PTOKEN", ""},
          {"CHANNEL", "0"}}},
        {LoginKind::kSignOn,
         6,
         "",
         {{"LoginType", "5"},
          {"Token", "pa\"ss"},
          {"MobileMachineInfo", "MI"},
          {"OID", "O1"},
          {"PTYPE", "-1"},
          {"PTOKEN", ""},
          {"CHANNEL", "2"}}},
    };
    for (const Case& c : cases) {
        LoginInput in;
        in.kind = c.kind;
        in.credential = "pa\"ss";
        in.account = "13800000001";
        in.machineInfo = "MI";
        in.oid = "O1";
        in.pushToken = c.push;
        in.configuredSessionType = c.session;
        std::optional<std::string> text = LoginRequest(in);
        ASSERT_TRUE(text.has_value());
        // The reader reports fields with a value; every field of the type
        // is written, empty ones too, and no other.
        std::vector<std::pair<std::string, std::string>> valued;
        for (const auto& f : c.want)
            if (!f.second.empty()) valued.push_back(f);
        EXPECT_EQ(Fields(*text), valued) << int(c.kind);
        for (const char* absent : {"EncryptType", "InputZH", "InPutYYB"}) {
            bool wanted = false;
            for (const auto& f : c.want) wanted = wanted || f.first == absent;
            EXPECT_EQ(text->find(absent) != std::string::npos, wanted) << absent;
        }
        // The fields go in the order of the request.
        size_t at = 0;
        for (const auto& [key, value] : c.want) {
            const size_t found = text->find(key, at);
            EXPECT_NE(found, std::string::npos) << key;
            at = found;
        }
    }
}

TEST(OneAccountAnswers, TablesShortAndMalformed) {
    auto answer = [](const std::string& data) {
        return platform::Value(platform::Dictionary{{"ERR_CODE", "0"}, {"KEY_DATA", data}});
    };
    EXPECT_FALSE(ReadAnswerTable(answer("")));
    EXPECT_FALSE(ReadAnswerTable(answer("not json")));
    EXPECT_FALSE(ReadAnswerTable(answer("{\"a\":1}")));
    EXPECT_FALSE(ReadAnswerTable(answer("[[0,\"\"")));
    EXPECT_TRUE(EmptyKeyData(answer("")));
    EXPECT_TRUE(EmptyKeyData(platform::Value(platform::Dictionary{{"ERR_CODE", 0}})));

    std::optional<platform::Array> t =
        ReadAnswerTable(answer("[[0,\"ok\",1],[],\"x\",[\"7\",12]]"));
    ASSERT_TRUE(t);
    EXPECT_EQ(CellInt(*t, 0, 0), 0);
    EXPECT_EQ(Cell(*t, 0, 1), "ok");
    EXPECT_EQ(Cell(*t, 0, 9), "");
    EXPECT_EQ(RowSize(*t, 1), 0u);
    EXPECT_EQ(RowSize(*t, 2), 0u) << "a row that is not an array";
    EXPECT_EQ(Cell(*t, 3, 1), "12") << "numbers read with their integer value";
    EXPECT_EQ(CellInt(*t, 3, 0), 7);
    EXPECT_EQ(RowSize(*t, 4), 0u);
    EXPECT_EQ(Cell(*t, 9, 0), "");

    EXPECT_EQ(ErrCode(platform::Value(platform::Dictionary{{"ERR_CODE", "-3"}})), -3);
    EXPECT_EQ(ErrCode(platform::Value(platform::Dictionary{{"ERR_CODE", 5}})), 5);
    EXPECT_EQ(ErrCode(platform::Value(platform::Dictionary{})), 0);
}

class RememberedAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        ASSERT_TRUE(platform::MakeFolders(platform::Folders::Documents()));
        m_path = shell::AccountFilePath();
        m_user.m_uid = "13800000002";
        m_user.m_token = "tok:en";
        m_user.m_data.Set("OID", platform::Value("O9"));
    }
    void TearDown() override { platform::Folders::SetRoot(""); }
    static unsigned Mode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0;
    }
    std::string Text() const { return platform::ReadWholeFile(m_path).value_or("<none>"); }

    TempFolder m_root;
    std::string m_path;
    core::ZavUserInfo m_user;
};

TEST_F(RememberedAccountTest, LoggedInFormRoundTripsOwnerOnly) {
    m_user.m_token = "token-1";
    ASSERT_TRUE(RememberAccount(m_user));
    std::optional<std::vector<std::string>> parts = shell::ReadAccountFile();
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, (std::vector<std::string>{"13800000002", "token-1", "O9"}));
    EXPECT_EQ(Text().find("token-1"), std::string::npos) << "never in the clear";
    EXPECT_EQ(Mode(m_path), 0600u);
    // A token holding ":" would split the fields: not written, the old file
    // stays.
    m_user.m_token = "tok:en";
    EXPECT_FALSE(RememberAccount(m_user));
    EXPECT_EQ((*shell::ReadAccountFile())[1], "token-1");
}

TEST_F(RememberedAccountTest, LoggedOutAndRegisteredForms) {
    // No file yet: the user id alone; then over a file: the id and ":".
    ASSERT_TRUE(RememberLoggedOut("13800000002"));
    EXPECT_EQ(Text(), "13800000002");
    EXPECT_EQ(Mode(m_path), 0600u);
    ASSERT_TRUE(RememberLoggedOut("13800000002"));
    EXPECT_EQ(Text(), "13800000002:");
    EXPECT_EQ((*shell::ReadAccountFile())[0], "13800000002");
    EXPECT_FALSE(RememberLoggedOut("用户"));
    EXPECT_FALSE(RememberLoggedOut("a\nb"));
    EXPECT_EQ(Text(), "13800000002:");

    ASSERT_TRUE(RememberAccountWithString("13800000003", m_user));
    EXPECT_EQ(Text(), "13800000003::O9");
    m_user.m_data = platform::Dictionary();
    ASSERT_TRUE(RememberAccountWithString("13800000003", m_user));
    EXPECT_EQ(Text(), "13800000003::");
}

}  // namespace
