// The chat login and the contact chain over the bridge's fake: the
// requests as the service reads them, the user record and folder filled
// from the answer, the chain of team and member requests with its answers
// short, empty or refused, and the adviser team in the contact store.
#include <filesystem>

#include "chat_answers.h"
#include "chat_test_folders.h"
#include "db_manager_client_info.h"
#include "fake_session_mgr.h"
#include "kw_login_server_zs.h"

namespace {

using chattest::Answer;
using chattest::Dataset;

class Receiver : public chat::PassContactDataToChatViewDelegate {
public:
    void passContactData(const chat::KwGroupList* groups) override {
        ++calls;
        tree = groups ? std::optional<chat::KwGroupList>(*groups) : std::nullopt;
    }
    int calls = 0;
    std::optional<chat::KwGroupList> tree;
};

class ChatLogin : public chattest::ChatFolders {
protected:
    std::shared_ptr<chat::KwLoginServerZS> Start(bool isLogin) {
        auto login = std::make_shared<chat::KwLoginServerZS>();
        login->delegate = receiver;
        login->zavid = "zav-0042";
        login->b_isLogin = isLogin;
        login->setSessionMgr(&bridge);
        return login;
    }
    const FakeSessionMgr::Call& Last() const { return bridge.Calls().back(); }
    // The last request's fields as the service reads them.
    loopback::ixtext::Request Sent() const {
        auto request = loopback::ixtext::ParseRequest(Last().body);
        EXPECT_TRUE(request.has_value()) << Last().body;
        return request.value_or(loopback::ixtext::Request());
    }
    bool Reply(const std::string& keyData) {
        return bridge.Answer(Last().jobNumber, Answer(keyData));
    }
    std::string LoginAnswer(const std::string& kwid, const std::string& name) {
        return Dataset("101", 0, {120, 5136, 122, 5088}, {{kwid, "D7", name, "1"}});
    }

    FakeSessionMgr bridge;
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(ChatLogin, LoginRequestAndUserRecord) {
    // The user's folder from an earlier run, with wider bits.
    std::filesystem::create_directories(Root() + "/Documents/kw_88");
    std::filesystem::permissions(Root() + "/Documents/kw_88", std::filesystem::perms(0755));
    auto login = Start(true);
    ASSERT_EQ(bridge.Calls().size(), 1u);
    EXPECT_EQ(Last().op, "CallKwL");
    EXPECT_EQ(Last().name, "IMS.100");
    EXPECT_EQ(Last().sessionType, 6);
    const loopback::ixtext::Request sent = Sent();
    EXPECT_EQ(sent.struct_name, "100");
    EXPECT_EQ(sent.ById(0, 120).value_or(""), "zav-0042");
    EXPECT_EQ(sent.ById(0, 125).value_or(""), "1");
    EXPECT_EQ(sent.ById(0, 1214).value_or(""), "0");
    bool has134 = false;
    for (const auto& c : sent.columns) has134 = has134 || c.id == 134;
    EXPECT_TRUE(has134) << Last().body;

    ASSERT_TRUE(Reply(LoginAnswer("kw_88", "")));
    const auto& user = chat::KwSharePublicData::shareDataModle();
    EXPECT_EQ(user.kwid, "kw_88");
    EXPECT_EQ(user.name, "客户");
    EXPECT_EQ(user.departmentID, "D7");
    EXPECT_EQ(user.gender, "1");
    EXPECT_EQ(login->docPath, Root() + "/Documents/kw_88");
    EXPECT_TRUE(std::filesystem::is_directory(login->docPath));
    // The user's chat folder is the owner's alone.
    EXPECT_EQ(std::filesystem::status(login->docPath).permissions(),
              std::filesystem::perms::owner_all);
    bool reported = false;
    for (const auto& c : bridge.Calls())
        reported = reported || (c.op == "KwLoginSuccess" && c.name == "kw_88");
    EXPECT_TRUE(reported);
    // The contact chain starts with the adviser team.
    EXPECT_EQ(Last().op, "CallKwLGBK");
    EXPECT_EQ(Last().name, "IMS.5728");
}

TEST_F(ChatLogin, WithoutContactsTheDelegateHearsNothingLoaded) {
    Start(false);
    EXPECT_EQ(Sent().ById(0, 125).value_or(""), "11");
    ASSERT_TRUE(Reply(LoginAnswer("kw_1", "王")));
    EXPECT_EQ(chat::KwSharePublicData::shareDataModle().name, "王");
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_FALSE(receiver->tree.has_value());
}

TEST_F(ChatLogin, FailedLoginsChangeNothing) {
    std::vector<std::string> alerts;
    chat::SetChatAlertHook([&alerts](const std::string& title, const std::string& text) {
        alerts.push_back(title + ":" + text);
    });
    const std::vector<platform::Dictionary> answers = {
        {{"CON_ERR", platform::Value(1)}, {"ERR_INFO", platform::Value("no line")}},
        {{"ERR_CODE", platform::Value(-3)}, {"ERR_INFO", platform::Value("busy")}},
        Answer(Dataset("101", -5, {120}, {}, "denied")),
        Answer("garbage"),
        // Chat IDs that would name a folder elsewhere.
        Answer(LoginAnswer("../evil", "x")),
        Answer(LoginAnswer("a/b", "x")),
        Answer(LoginAnswer(std::string(65, 'a'), "x")),
    };
    for (const auto& answer : answers) {
        Start(true);
        ASSERT_TRUE(bridge.Answer(Last().jobNumber, answer));
        EXPECT_TRUE(chat::KwSharePublicData::shareDataModle().kwid.empty());
        EXPECT_EQ(Last().name, "IMS.100") << "no contact request after a failed login";
    }
    chat::SetChatAlertHook(nullptr);
    ASSERT_EQ(alerts.size(), answers.size());
    EXPECT_EQ(alerts[0], "错误:no line");
    EXPECT_EQ(alerts[2], "错误:denied");
    EXPECT_EQ(receiver->calls, 0);
    EXPECT_FALSE(std::filesystem::exists(Root() + "/evil"));
}

TEST_F(ChatLogin, TeamChainLoadsBothTeamsAndStoresTheAdvisers) {
    Start(true);
    ASSERT_TRUE(Reply(LoginAnswer("kw_88", "客户甲")));
    struct Step {
        const char* service;
        std::string function;
        std::string teamType;
        std::string answer;
    };
    const std::vector<Step> steps = {
        {"IMS.5728", "5828", "3",
         Dataset("5829", 0, {5103, 5102, 5107}, {{"T3", "理财顾问团", "S1"}})},
        {"IMS.5720", "5720", "3",
         Dataset("5721", 0, {5146, 5080, 5084, 5083},
                 {{"顾问一", "adv_1", "1", "0"},
                  {"顾问二", "adv_2", "", "1"},
                  {"无号", "", "0", "0"}})},
        {"IMS.5728", "5828", "1", Dataset("5829", 0, {5103, 5102, 5107}, {{"T1", "服务团", "S1"}})},
        {"IMS.5720", "5720", "1",
         Dataset("5721", 0, {5146, 5080, 5084, 5083}, {{"客服", "svc_1", "0", "1"}})},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(Last().name, s.service);
        const auto sent = Sent();
        EXPECT_EQ(sent.struct_name, s.function);
        EXPECT_EQ(sent.ById(0, 120).value_or(""), "kw_88");
        EXPECT_EQ(sent.ById(0, 5124).value_or(""), s.teamType);
        EXPECT_EQ(sent.ById(0, 1207).value_or(""), "0");
        ASSERT_TRUE(Reply(s.answer));
    }
    ASSERT_EQ(receiver->calls, 1);
    ASSERT_TRUE(receiver->tree.has_value());
    const chat::KwGroupList& tree = *receiver->tree;
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0]->groupType, "3");
    EXPECT_EQ(tree[0]->groupName, "理财顾问团");
    ASSERT_EQ(tree[0]->clients.size(), 3u);
    EXPECT_TRUE(tree[0]->clients[0].isOnline);
    EXPECT_TRUE(tree[0]->clients[1].isOnline) << "an empty flag counts as online";
    EXPECT_FALSE(tree[0]->clients[2].isOnline);
    ASSERT_EQ(tree[1]->clients.size(), 1u);
    EXPECT_EQ(tree[1]->clients[0].kwid, "svc_1");

    auto& store = chat::DBManagerClientInfo::getSharedInstance();
    EXPECT_EQ(store.findGenderByClientID("adv_1").value_or("?"), "0");
    EXPECT_EQ(store.findGenderByClientID("adv_2").value_or("?"), "1");
    EXPECT_FALSE(store.findGenderByClientID("svc_1").has_value()) << "only the advisers are kept";
    EXPECT_FALSE(store.findIDByName("无号").has_value()) << "a member without ID is not kept";
    chat::KwGroupList kept;
    store.getTeamAndClientData(kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->groupid, "T3");
    EXPECT_EQ(kept[0]->clients.size(), 2u);

    // A stray answer after the tree was handed over is ignored.
    EXPECT_FALSE(bridge.Answer(Last().jobNumber, Answer("x")));
    EXPECT_EQ(receiver->calls, 1);
}

TEST_F(ChatLogin, ShortOrMalformedContactAnswersStopOrYieldNothing) {
    // A refused or unreadable answer stops the chain: no tree.
    for (const std::string& bad :
         {Dataset("5829", -1, {5103}, {}, "no team"), std::string("IX,garbage"), std::string()}) {
        receiver->calls = 0;
        Start(true);
        ASSERT_TRUE(Reply(LoginAnswer("kw_88", "x")));
        ASSERT_TRUE(Reply(bad));
        EXPECT_EQ(Last().name, "IMS.5728");
        EXPECT_EQ(receiver->calls, 0);
    }
    // Answers without rows: empty teams, and the chain goes on to the end.
    Start(true);
    ASSERT_TRUE(Reply(LoginAnswer("kw_88", "x")));
    for (const char* function : {"5829", "5721", "5829", "5721"})
        ASSERT_TRUE(Reply(Dataset(function, 0, {5103}, {})));
    ASSERT_EQ(receiver->calls, 1);
    ASSERT_EQ(receiver->tree->size(), 2u);
    EXPECT_TRUE((*receiver->tree)[0]->clients.empty());
    EXPECT_EQ((*receiver->tree)[0]->groupType, "3");
}

TEST_F(ChatLogin, DepartmentTreeAsksEachDepartmentsMembersThenHandsItOver) {
    for (size_t departments : {1u, 2u}) {
        auto login = Start(false);
        ASSERT_TRUE(Reply(LoginAnswer("kw_88", "x")));
        receiver->calls = 0;
        login->getDepartmendList();
        ASSERT_EQ(Last().name, "IMS.5718");
        EXPECT_EQ(Sent().ById(0, 5136).value_or(""), "D7");
        EXPECT_EQ(Sent().ById(0, 120).value_or(""), "kw_88");
        std::vector<std::vector<std::string>> rows = {{"D1", "一部", "D0"}, {"D2", "二部", "D0"}};
        rows.resize(departments);
        ASSERT_TRUE(Reply(Dataset("5719", 0, {5136, 5137, 5138}, rows)));
        for (size_t i = 0; i < departments; ++i) {
            ASSERT_EQ(Last().name, "IMS.5830");
            EXPECT_EQ(Sent().ById(0, 5103).value_or(""), rows[i][0]);
            EXPECT_EQ(Sent().ById(0, 5124).value_or(""), "4");
            ASSERT_TRUE(Reply(Dataset("5831", 0, {5087, 5080, 5084, 5088},
                                      {{"成员", "m" + std::to_string(i), "0", "1"}})));
        }
        ASSERT_EQ(receiver->calls, 1) << departments;
        ASSERT_TRUE(receiver->tree.has_value());
        EXPECT_EQ(receiver->tree->size(), departments);
        EXPECT_EQ(receiver->tree->back()->clients.size(), 1u);
    }
    // Departments carry no team type: nothing reaches the contact store.
    EXPECT_FALSE(chat::DBManagerClientInfo::getSharedInstance().findGenderByClientID("m0"));
}

TEST_F(ChatLogin, GroupHelpersStaySafePastTheEnd) {
    chat::KwGroupList groups = {std::make_shared<chat::KwGroupInfo>()};
    chat::KwGroupManage::setGroupOpenFlag(true, 0, groups);
    EXPECT_TRUE(chat::KwGroupManage::isGroupOpen(0, groups));
    chat::KwGroupManage::setGroupOpenFlag(true, 1, groups);
    EXPECT_FALSE(chat::KwGroupManage::isGroupOpen(1, groups));
    EXPECT_EQ(chat::KwGroupManage::GetGroupinfo(1, groups), nullptr);
    EXPECT_EQ(chat::KwGroupManage::GetChatGroupinfo(0, {}), nullptr);
}

}  // namespace
