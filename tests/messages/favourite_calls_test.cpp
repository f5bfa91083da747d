// The favourites calls: their bodies byte for byte (through the JSON
// writer, GBK where the calls convert), the answer readers on short and
// malformed tables, and add, look up, list and delete against the loopback
// server through the real bridge and session stack.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../shell_screens/screen_fixture.h"
#include "fake_session_mgr.h"
#include "favourite_calls.h"
#include "favourite_state.h"
#include "json/value_json.h"
#include "market_client_rig.h"

namespace {

using messages::FavouriteCalls;
using messages::FavouriteItem;

platform::Value Answer(const std::string& keyData, int code = 0) {
    platform::Dictionary d;
    d.Set("ERR_CODE", platform::Value(int64_t(code)));
    d.Set("KEY_DATA", platform::Value(keyData));
    return platform::Value(std::move(d));
}

TEST(FavouriteBodies, AreTheTemplatesKeysInOrderWithValuesEscaped) {
    FakeSessionMgr mgr;
    FavouriteCalls calls(mgr, 6, "zav-7");
    auto cb = std::make_shared<SessionCallParam>(nullptr, platform::Operation2());
    FavouriteItem item{"1",
                       "http://news/a?x=1&y=\"2\"",
                       "2026-12-16 09:30",
                       "标题 \"quoted\" \\",
                       std::string(98, 'a') + "一二三",
                       "2026-12-15 08:00:00"};
    ASSERT_NE(calls.Add(item, cb), 0);
    ASSERT_NE(calls.Query(40, cb), 0);
    ASSERT_NE(calls.Delete({"11", "12", "13"}, cb), 0);
    ASSERT_NE(calls.IsExist("2", "msg-9", cb), 0);

    const auto& c = mgr.Calls();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].op, "CallKwLGBK");
    EXPECT_EQ(c[0].name, "ZXG.CLOUD_COLLECT_ADD");
    EXPECT_EQ(c[0].sessionType, 6);
    // The abstract is cut to 100 characters: the third Chinese character
    // goes.
    EXPECT_EQ(c[0].body,
              R"([{"ZAVID":"zav-7","CollectType":"1","Collect":"http://news/a?x=1&y=\"2\"",)"
              R"("CollectTime":"2026-12-16 09:30","Title":"标题 \"quoted\" \\","Abstract":")" +
                  std::string(98, 'a') + R"(一二","ReleaseTime":"2026-12-15 08:00:00"}])");
    std::optional<platform::Value> parsed = platform::ReadJson(c[0].body);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)[0]["Title"].String(), item.title);

    EXPECT_EQ(c[1].op, "CallKwLGBK");
    EXPECT_EQ(c[1].name, "ZXG.CLOUD_COLLECT_QUERY");
    EXPECT_EQ(c[1].body, R"([{"ZAVID":"zav-7","Pos":"40","Count":"20"}])");
    // The delete goes in UTF-8, all IDs in one object.
    EXPECT_EQ(c[2].op, "CallKwL");
    EXPECT_EQ(c[2].name, "ZXG.CLOUD_COLLECT_DELETE");
    EXPECT_EQ(c[2].body, R"([{"CollectID":"11,12,13"}])");
    EXPECT_EQ(c[3].name, "ZXG.CLOUD_COLLECT_ISEXIST");
    EXPECT_EQ(c[3].body, R"([{"ZAVID":"zav-7","CollectType":"2","Collect":"msg-9"}])");
}

TEST(FavouriteBodies, InvalidUtf8SendsNothing) {
    FakeSessionMgr mgr;
    FavouriteCalls calls(mgr, 6, "zav-7");
    auto cb = std::make_shared<SessionCallParam>(nullptr, platform::Operation2());
    EXPECT_EQ(calls.IsExist("1", std::string("\xff\xfe", 2), cb), 0);
    EXPECT_TRUE(mgr.Calls().empty());
    EXPECT_EQ(messages::CollectDeleteBody({}), R"([{"CollectID":""}])");
}

TEST(FavouriteBodies, FirstCharactersCountsWholeCharacters) {
    EXPECT_EQ(messages::FirstCharacters("", 100), "");
    EXPECT_EQ(messages::FirstCharacters("abc", 3), "abc");
    EXPECT_EQ(messages::FirstCharacters("abcd", 3), "abc");
    EXPECT_EQ(messages::FirstCharacters("一二三四", 2), "一二");
    EXPECT_EQ(messages::FirstCharacters("a一b", 2), "a一");
}

TEST(FavouriteAnswers, QueryReadsRowsOfEightItemsAndRefusesShortTables) {
    const std::string row8 = R"(["7","zav","1","http://a","2026-12-16 09:30:00","T","Ab","R"])";
    const struct {
        const char* name;
        std::string data;
        bool usable;
        size_t rows;
    } cases[] = {
        {"empty", "", false, 0},
        {"not JSON", "[[0]", false, 0},
        {"object", R"({"a":1})", false, 0},
        {"two elements", "[[0],[]]", false, 0},
        {"three elements", "[[0],[],[]]", true, 0},
        {"one row", "[[0],[],[]," + row8 + "]", true, 1},
        {"short row skipped", R"([[0],[],[],["7","zav","1","u","t","T","A"],)" + row8 + "]", true,
         1},
        {"numbers as items", R"([[0],[],[],[7,0,2,"m1","2026-12-16 09:30:00","T","A",0]])", true,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = messages::ReadCollectQuery(Answer(c.data));
        ASSERT_EQ(rows.has_value(), c.usable);
        if (rows) {
            EXPECT_EQ(rows->size(), c.rows);
        }
    }
    auto rows = messages::ReadCollectQuery(Answer("[[0],[],[]," + row8 + "]"));
    ASSERT_TRUE(rows && rows->size() == 1);
    const messages::FavouriteRow& r = (*rows)[0];
    EXPECT_EQ(r.collectID, "7");
    EXPECT_EQ(r.collectType, "1");
    EXPECT_EQ(r.collect, "http://a");
    EXPECT_EQ(r.time, "2026-12-16 09:30:00");
    EXPECT_EQ(r.title, "T");
    EXPECT_EQ(r.abstract, "Ab");
    auto numbers = messages::ReadCollectQuery(
        Answer(R"([[0],[],[],[7,0,2,"m1","2026-12-16 09:30:00","T","A",0]])"));
    EXPECT_EQ((*numbers)[0].collectID, "7");
    EXPECT_EQ((*numbers)[0].collectType, "2");
}

TEST(FavouriteAnswers, AddDeleteAndExistenceOnShortAndMalformedTables) {
    struct AddCase {
        std::string data;
        bool usable, added;
        std::string id;
    };
    const AddCase adds[] = {
        {"[[0],[]]", false, false, ""},
        {"[[],[],[]]", false, false, ""},
        {"[[\"0\"],[],[]]", true, true, ""},  // added, no record ID known
        {"[[0],[],[],[\"55\"]]", true, true, "55"},
        {"[[0],[],[],[]]", true, true, ""},
        {"[[\"-1\",\"full\"],[],[],[\"55\"]]", true, false, ""},
        {"[[\"x\"],[],[]]", true, false, ""},
    };
    for (const AddCase& c : adds) {
        SCOPED_TRACE(c.data);
        auto r = messages::ReadCollectAdd(Answer(c.data));
        ASSERT_EQ(r.has_value(), c.usable);
        if (!r) continue;
        EXPECT_EQ(r->added, c.added);
        EXPECT_EQ(r->collectID, c.id);
    }

    EXPECT_FALSE(messages::ReadCollectDelete(Answer("[]")));
    EXPECT_FALSE(messages::ReadCollectDelete(Answer("[[]]")));
    EXPECT_EQ(messages::ReadCollectDelete(Answer("[[0]]")), true);
    EXPECT_EQ(messages::ReadCollectDelete(Answer("[[\"3\"]]")), false);

    const struct {
        std::string data;
        bool usable, exists;
        std::string id;
    } checks[] = {
        {"[[0],[],[]]", false, false, ""},          // three elements
        {"[[0],[],[],[\"1\"]]", false, false, ""},  // element 3 of one item
        {"[[0],[],[],[\"1\",\"9\"]]", true, true, "9"},
        {"[[0],[],[],[\" +001\",\"9\"]]", true, true, "9"},
        {"[[0],[],[],[\"0\",\"\"]]", true, false, ""},
        {"[[0],[],[],[\"true\",\"4\"]]", true, true, "4"},
        {"[[0],[],[],[\"no\",\"4\"]]", true, false, "4"},
        {"[[0],[],[],[1,4]]", true, true, "4"},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.data);
        auto r = messages::ReadCollectIsExist(Answer(c.data));
        ASSERT_EQ(r.has_value(), c.usable);
        if (!r) continue;
        EXPECT_EQ(r->exists, c.exists);
        EXPECT_EQ(r->collectID, c.id);
    }
}

// One page's favourite through a run of answers: each answer's reply (the
// notice, the alert, the reload) and the state after it. A failed call or
// an unusable answer leaves the state as it was.
TEST(FavouriteState, AnswersMoveTheStateAndSayWhatThePageShows) {
    using messages::NotAddedAlert;
    enum Kind { kExist, kAdd, kDelete };
    const struct {
        Kind kind;
        std::string data;
        int code;
        NotAddedAlert notAdded;
        std::optional<std::string> notice;
        std::string alert;
        bool reload, fav;
        std::string id;
    } steps[] = {
        {kExist, "[[0],[],[]]", 0, {}, {}, "", false, false, ""},
        {kExist, "[[0],[],[],[\"1\",\"\"]]", 0, {}, {}, "", true, true, ""},
        {kExist, "", 7, {}, "busy", "", false, true, ""},
        {kExist, "[[0],[],[],[\"0\",\"\"]]", 0, {}, {}, "", true, false, ""},
        {kAdd, "", 0, NotAddedAlert::kFailed, {}, "", true, false, ""},
        {kAdd, "[[]]", 0, NotAddedAlert::kAlreadyThere, {}, "收藏失败，请重试!", false, false, ""},
        {kAdd,
         "[[1],[],[]]",
         0,
         NotAddedAlert::kAlreadyThere,
         {},
         "已收藏过该文章!",
         false,
         false,
         ""},
        {kAdd, "[[1],[],[]]", 0, NotAddedAlert::kFailed, {}, "收藏失败，请重试!", false, false, ""},
        {kAdd, "[[0],[],[],[\"c-9\"]]", 0, NotAddedAlert::kFailed, "收藏成功", "", true, true,
         "c-9"},
        {kDelete, "", 5, {}, "", "", false, true, "c-9"},
        {kDelete, "[[\"2\"]]", 0, {}, {}, "", false, true, "c-9"},
        {kDelete, "[[0]]", 0, {}, "已取消收藏", "", true, false, ""},
    };
    messages::FavouriteState state;
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(int(s.kind)) + " " + s.data + " " + std::to_string(s.code));
        platform::Dictionary d;
        d.Set("ERR_CODE", platform::Value(int64_t(s.code)));
        d.Set("ERR_INFO", platform::Value(s.code == 7 ? "busy" : ""));
        d.Set("KEY_DATA", platform::Value(s.data));
        const platform::Value answer(std::move(d));
        const messages::FavouriteReply r = s.kind == kExist ? state.OnExist(answer)
                                           : s.kind == kAdd ? state.OnAdd(answer, s.notAdded)
                                                            : state.OnDelete(answer);
        EXPECT_EQ(r.notice, s.notice);
        EXPECT_EQ(r.alert, s.alert);
        EXPECT_EQ(r.reload, s.reload);
        EXPECT_EQ(state.isFav(), s.fav);
        EXPECT_EQ(state.collectID(), s.id);
        EXPECT_EQ(state.CanDelete(), s.fav && !s.id.empty());
    }

    // Data that is a number, not a table's text: a failed add.
    platform::Dictionary d;
    d.Set("ERR_CODE", platform::Value(int64_t(0)));
    d.Set("KEY_DATA", platform::Value(int64_t(5)));
    messages::FavouriteState fresh;
    const messages::FavouriteReply r =
        fresh.OnAdd(platform::Value(std::move(d)), messages::NotAddedAlert::kFailed);
    EXPECT_EQ(r.alert, "收藏失败，请重试!");
    EXPECT_FALSE(fresh.isFav());
}

// Against the loopback server: add two favourites, look one up, page the
// list newest first, delete both in one call, and see the list empty.
class FavouriteCallsMilestone : public ScreenTest {};

TEST_F(FavouriteCallsMilestone, AddLookUpListAndDeleteOnTheServer) {
    auto market = marketrig::ConnectMarket(m_root.Path());
    ASSERT_TRUE(market);
    auto& bridge = *market->client->bridge;
    // The favourites are those of the user logged in on the session.
    std::string zavid;
    ASSERT_TRUE(market->client->LogIn("loopback", "loopback", &zavid));
    FavouriteCalls calls(bridge, 0, zavid);
    auto answers = std::make_shared<bridgetest::Requester>();
    auto cb = std::make_shared<SessionCallParam>(
        answers, platform::Operation2(&bridgetest::Requester::OnAnswer, "OnAnswer"));
    auto send = [&](auto call) -> platform::Value {
        answers->answers.clear();
        if (call() == 0) return platform::Value();
        if (!marketrig::Client::RunUntil([&] { return !answers->answers.empty(); }))
            return platform::Value();
        return answers->answers[0];
    };

    const FavouriteItem first{"1",
                              "http://127.0.0.1/news/1.html",
                              "2026-12-16 09:30",
                              "市场 \"早报\"",
                              "摘要",
                              "2026-12-16 08:00"};
    const FavouriteItem second{"2", "msg-5", "2026-12-16 09:31", "消息", "内容", ""};
    auto added = messages::ReadCollectAdd(send([&] { return calls.Add(first, cb); }));
    ASSERT_TRUE(added && added->added);
    EXPECT_FALSE(added->collectID.empty());
    auto addedToo = messages::ReadCollectAdd(send([&] { return calls.Add(second, cb); }));
    ASSERT_TRUE(addedToo && addedToo->added);

    auto found =
        messages::ReadCollectIsExist(send([&] { return calls.IsExist("1", first.collect, cb); }));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->exists);
    EXPECT_EQ(found->collectID, added->collectID);
    auto missing =
        messages::ReadCollectIsExist(send([&] { return calls.IsExist("2", "msg-6", cb); }));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->exists);

    auto list = messages::ReadCollectQuery(send([&] { return calls.Query(0, cb); }));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].collect, "msg-5");
    EXPECT_EQ((*list)[1].title, first.title);
    EXPECT_EQ((*list)[1].time, "2026-12-16 09:30:00");
    auto page2 = messages::ReadCollectQuery(send([&] { return calls.Query(20, cb); }));
    ASSERT_TRUE(page2);
    EXPECT_TRUE(page2->empty());

    auto deleted = messages::ReadCollectDelete(send([&] {
        return calls.Delete({added->collectID, addedToo->collectID}, cb);
    }));
    EXPECT_EQ(deleted, true);
    auto after = messages::ReadCollectQuery(send([&] { return calls.Query(0, cb); }));
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->empty());
}

}  // namespace
