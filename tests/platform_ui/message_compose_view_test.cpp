// The message composer's alert: it shows the recipients and the text; send
// records the message and reports it sent, cancel (the button or Escape)
// records nothing, and a message the composer refuses is reported failed;
// each only once the alert is gone.
#include <gtest/gtest.h>

#include <optional>

#include "ui/message_compose_view.h"
#include "ui/test_driver.h"

namespace {

using platform::MessageComposeResult;

class MessageComposeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver.setRootView(ui::MakeView<ui::View>());
        driver.RunTurn();
    }
    std::shared_ptr<ui::MessageComposeView> Present(platform::MessageIntent intent) {
        auto view = ui::MessageComposeView::Present(
            std::move(intent), {"一键注册", "取消", "发送"},
            [this](MessageComposeResult r) { result = r; }, composer);
        driver.RunTurn();
        return view;
    }

    ui::TestDriver driver;
    platform::MessageComposer composer;
    std::optional<MessageComposeResult> result;
};

TEST_F(MessageComposeViewTest, SendRecordsTheMessageAndReportsOnceTheAlertIsGone) {
    auto view = Present({{"10690001"}, "SN0001"});
    ASSERT_EQ(ui::AlertView::Showing(), view.get());
    EXPECT_EQ(view->title(), "一键注册");
    EXPECT_NE(driver.FindByText("10690001\nSN0001"), nullptr);
    driver.Tap(*view->buttonAtIndex(view->firstOtherButtonIndex()));
    EXPECT_FALSE(result) << "reported only once the alert is gone";
    driver.AdvanceClock(1000);
    EXPECT_EQ(result, MessageComposeResult::kSent);
    ASSERT_EQ(composer.intents().size(), 1u);
    EXPECT_EQ(composer.last()->body, "SN0001");
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);
}

TEST_F(MessageComposeViewTest, CancelAndRefusalRecordNothing) {
    auto view = Present({{"10690001"}, "SN0001"});
    driver.Tap(*view->buttonAtIndex(view->cancelButtonIndex()));
    driver.AdvanceClock(1000);
    EXPECT_EQ(result, MessageComposeResult::kCancelled);

    result.reset();
    view = Present({{"10690001"}, "SN0001"});
    driver.PressKey(ui::KeyCode::kEscape);
    driver.AdvanceClock(1000);
    EXPECT_EQ(result, MessageComposeResult::kCancelled) << "Escape is the cancel button";

    result.reset();
    composer.SetCanSendText(false);
    view = Present({{"10690001"}, "SN0001"});
    driver.Tap(*view->buttonAtIndex(view->firstOtherButtonIndex()));
    driver.AdvanceClock(1000);
    EXPECT_EQ(result, MessageComposeResult::kFailed);
    EXPECT_TRUE(composer.intents().empty());
}

}  // namespace
