// The message composer: messages kept in order and handed to the watchers
// (the same recorder the share seam uses), the messages it refuses, the
// device that cannot send text, the text shown to the user; and the
// carrier setting with its "MCC-MNC" form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carrier_info.h"
#include "message_compose.h"

namespace {

using platform::MessageComposer;
using platform::MessageComposeResult;
using platform::MessageIntent;

TEST(MessageComposer, RecordsSentMessagesAndTellsTheWatchers) {
    MessageComposer composer;
    std::vector<std::string> seen;
    const uint64_t id =
        composer.AddWatcher([&](const MessageIntent& m) { seen.push_back(m.body); });
    EXPECT_EQ(composer.Send({{"10690001"}, "SN0001"}), MessageComposeResult::kSent);
    composer.RemoveWatcher(id);
    EXPECT_EQ(composer.Send({{"10690002", "10690003"}, "SN0002"}), MessageComposeResult::kSent);
    ASSERT_EQ(composer.intents().size(), 2u);
    EXPECT_EQ(composer.intents()[0], (MessageIntent{{"10690001"}, "SN0001"}));
    EXPECT_EQ(composer.last()->recipients.size(), 2u);
    EXPECT_EQ(seen, std::vector<std::string>{"SN0001"});
}

TEST(MessageComposer, RefusesWhatCannotBeSentAndRecordsNothing) {
    const struct {
        const char* name;
        MessageIntent intent;
        bool canSend;
    } cases[] = {
        {"no recipient", {{}, "SN"}, true},
        {"an empty recipient", {{"10690001", ""}, "SN"}, true},
        {"an empty message", {{"10690001"}, ""}, true},
        {"a device without text messages", {{"10690001"}, "SN"}, false},
    };
    for (const auto& c : cases) {
        MessageComposer composer;
        composer.SetCanSendText(c.canSend);
        int told = 0;
        composer.AddWatcher([&](const MessageIntent&) { ++told; });
        EXPECT_EQ(composer.Send(c.intent), MessageComposeResult::kFailed) << c.name;
        EXPECT_TRUE(composer.intents().empty()) << c.name;
        EXPECT_EQ(told, 0) << c.name;
    }
}

TEST(MessageComposer, DescriptionShowsRecipientsThenTheMessage) {
    EXPECT_EQ(platform::DescribeMessageIntent({{"10690001"}, "SN0001"}), "10690001\nSN0001");
    EXPECT_EQ(platform::DescribeMessageIntent({{"1", "2"}, "a\"b"}), "1, 2\na\"b");
}

TEST(CarrierInfo, IsNoneUntilSetAndReadsItsTextForm) {
    platform::SetSubscriberCellularProvider(std::nullopt);
    EXPECT_FALSE(platform::SubscriberCellularProvider());
    platform::SetSubscriberCellularProvider(platform::CarrierInfo{"460", "01"});
    EXPECT_EQ(platform::SubscriberCellularProvider(), (platform::CarrierInfo{"460", "01"}));
    platform::SetSubscriberCellularProvider(std::nullopt);

    EXPECT_EQ(platform::ParseCarrierInfo("460-00"), (platform::CarrierInfo{"460", "00"}));
    EXPECT_EQ(platform::ParseCarrierInfo("310-260"), (platform::CarrierInfo{"310", "260"}));
    for (const char* bad : {"", "46000", "460-", "-00", "46-00", "460-0", "460-0000", "4a0-00",
                            "460-00-1", "460 -00"})
        EXPECT_FALSE(platform::ParseCarrierInfo(bad)) << bad;
}

}  // namespace
