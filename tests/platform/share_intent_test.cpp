// The share recorder: intents kept in order and handed to the watchers,
// empty intents refused, watchers removed by id, and the text shown to the
// user naming every field that is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "share_intent.h"

namespace {

using platform::ShareIntent;
using platform::ShareRecorder;

TEST(ShareRecorder, RecordsIntentsInOrderAndTellsEveryWatcher) {
    ShareRecorder recorder;
    std::vector<std::string> seen;
    recorder.AddWatcher([&](const ShareIntent& i) { seen.push_back("a:" + i.target); });
    const uint64_t b =
        recorder.AddWatcher([&](const ShareIntent& i) { seen.push_back("b:" + i.url); });

    EXPECT_TRUE(recorder.Share({"wechat", "Title", "Abstract", "http://x/1", "", {}}));
    recorder.RemoveWatcher(b);
    EXPECT_TRUE(recorder.Share({"weibo", "", "", "", "text alone", {}}));

    ASSERT_EQ(recorder.intents().size(), 2u);
    EXPECT_EQ(recorder.intents()[0].title, "Title");
    EXPECT_EQ(recorder.last()->text, "text alone");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:wechat", "b:http://x/1", "a:weibo"}));
    recorder.Clear();
    EXPECT_EQ(recorder.last(), nullptr);
}

TEST(ShareRecorder, RefusesIntentsWithoutTargetOrContent) {
    ShareRecorder recorder;
    int told = 0;
    recorder.AddWatcher([&](const ShareIntent&) { ++told; });
    EXPECT_FALSE(recorder.Share({"", "Title", "", "", "", {}}));
    EXPECT_FALSE(recorder.Share({"qq", "", "", "", "", {}}));
    EXPECT_TRUE(recorder.Share({"qq", "", "", "", "", {0x89, 0x50}}));
    EXPECT_EQ(recorder.intents().size(), 1u);
    EXPECT_EQ(told, 1);
}

TEST(ShareRecorder, AWatcherMayClearTheRecordOrRemoveItself) {
    ShareRecorder recorder;
    uint64_t self = 0;
    int calls = 0;
    self = recorder.AddWatcher([&](const ShareIntent&) {
        ++calls;
        recorder.RemoveWatcher(self);
        recorder.Clear();
    });
    EXPECT_TRUE(recorder.Share({"qq", "T", "", "", "", {}}));
    EXPECT_TRUE(recorder.Share({"qq", "U", "", "", "", {}}));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(recorder.intents().size(), 1u);
    EXPECT_EQ(recorder.last()->title, "U");
}

TEST(ShareRecorder, DescriptionNamesTheFieldsThatAreSet) {
    const struct {
        ShareIntent intent;
        std::string text;
    } cases[] = {
        {{"wechat", "T", "D", "http://u", "", {}}, "wechat\nT\nD\nhttp://u"},
        {{"weibo", "", "", "", "words", {}}, "weibo\nwords"},
        {{"qq", "T", "", "", "", {1, 2, 3}}, "qq\nT\n[image 3 bytes]"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::DescribeShareIntent(c.intent), c.text);
}

}  // namespace
