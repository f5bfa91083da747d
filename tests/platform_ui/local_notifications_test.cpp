// Local notifications: firing at exactly their date on the clock seam, the
// badge number, delivery to the delegate when active and through a banner
// in the window when not, and cancelling.
#include <gtest/gtest.h>

#include "date/calendar.h"
#include "ui/local_notifications.h"
#include "ui/status_banner.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

struct Receiver : ApplicationDelegate {
    std::vector<std::string> received;
    std::vector<Application::State> states;
    void didReceiveLocalNotification(Application& app, const LocalNotification& n) override {
        received.push_back(n.alertBody + "|" + n.userInfo["MSGTYPE"].StringValue());
        states.push_back(app.applicationState());
    }
};

class LocalNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver.setRootView(MakeView<View>());
        app.cancelAllLocalNotifications();
        app.setApplicationIconBadgeNumber(0);
        app.setApplicationState(Application::State::kActive);
        app.setDelegate(&receiver);
        driver.RunTurn();
    }
    void TearDown() override {
        app.cancelAllLocalNotifications();
        app.setDelegate(nullptr);
        app.setApplicationState(Application::State::kActive);
    }
    LocalNotification Notice(const std::string& body, double inSeconds, int badge = 0) {
        LocalNotification n;
        n.fireDate = platform::DateNow() + inSeconds;
        n.alertBody = body;
        n.applicationIconBadgeNumber = badge;
        n.userInfo = platform::Dictionary{{"MSGTYPE", "NOTICE"}, {"ID", 7}};
        return n;
    }

    TestDriver driver;
    Application& app = Application::Shared();
    Receiver receiver;
};

TEST_F(LocalNotificationTest, FiresAtItsDateAndSetsTheBadge) {
    std::vector<int> badges;
    app.setBadgeHandler([&](int n) { badges.push_back(n); });
    app.scheduleLocalNotification(Notice("新公告", 60, 3));
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 1u);
    driver.AdvanceClock(59999);
    EXPECT_TRUE(receiver.received.empty());
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    driver.AdvanceClock(1);
    EXPECT_EQ(receiver.received, (std::vector<std::string>{"新公告|NOTICE"}));
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
    // Active: no banner.
    EXPECT_TRUE(driver.FindByClass("StatusBarBanner").empty());
    // The client lowers the badge itself; it never goes below zero.
    app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() - 1);
    app.setApplicationIconBadgeNumber(-5);
    EXPECT_EQ(badges, (std::vector<int>{3, 2, 0}));
    app.setBadgeHandler({});
}

TEST_F(LocalNotificationTest, InTheBackgroundABannerShowsAndATapOpensIt) {
    app.setApplicationState(Application::State::kBackground);
    app.scheduleLocalNotification(Notice("委托已成交", 1.0));
    driver.AdvanceClock(1000);
    EXPECT_TRUE(receiver.received.empty());
    auto banners = driver.FindByClass("StatusBarBanner");
    ASSERT_EQ(banners.size(), 1u);
    View* text = driver.FindByText("委托已成交");
    ASSERT_NE(text, nullptr);
    driver.Tap(*text);
    EXPECT_EQ(receiver.received, (std::vector<std::string>{"委托已成交|NOTICE"}));
    // Heard while still inactive, as an opened notification is; active after.
    EXPECT_EQ(receiver.states, (std::vector<Application::State>{Application::State::kInactive}));
    EXPECT_EQ(app.applicationState(), Application::State::kActive);
    EXPECT_TRUE(driver.FindByClass("StatusBarBanner").empty());

    // Left alone, a banner goes after its time without opening anything.
    app.setApplicationState(Application::State::kInactive);
    app.presentLocalNotificationNow(Notice("行情提醒", 0));
    ASSERT_EQ(driver.FindByClass("StatusBarBanner").size(), 1u);
    driver.AdvanceClock(int64_t(Application::kBannerSeconds * 1000));
    EXPECT_TRUE(driver.FindByClass("StatusBarBanner").empty());
    EXPECT_EQ(receiver.received.size(), 1u);
}

TEST_F(LocalNotificationTest, CancelledNotificationsNeverFire) {
    LocalNotification first = Notice("一", 5);
    app.scheduleLocalNotification(first);
    app.scheduleLocalNotification(Notice("二", 10));
    app.scheduleLocalNotification(Notice("三", 15));
    app.cancelLocalNotification(first);
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 2u);
    EXPECT_EQ(app.scheduledLocalNotifications()[0].alertBody, "二");
    driver.AdvanceClock(10000);
    EXPECT_EQ(receiver.received, (std::vector<std::string>{"二|NOTICE"}));
    app.cancelAllLocalNotifications();
    driver.AdvanceClock(60000);
    EXPECT_EQ(receiver.received.size(), 1u);
    // A date already past fires on the next turn.
    app.scheduleLocalNotification(Notice("过去", -30));
    driver.RunTurn();
    EXPECT_EQ(receiver.received.back(), "过去|NOTICE");
}

}  // namespace
